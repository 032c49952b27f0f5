/*
 * Builds the undo, redo and keep image buttons with their art, titles and shortcut tooltips, and
 * places them from the HistoryPanel rectangles; update only changes undo and redo.
 */
#include "HistoryButtons.h"

#include "EditorLayout.h"
#include "PellinaxArt.h"

HistoryButtons::HistoryButtons()
    : undoImages(
          EmbeddedArt::twoState(PellinaxArt::undo_button_png, PellinaxArt::undo_button_pngSize))
    , redoImages(
          EmbeddedArt::twoState(PellinaxArt::redo_button_png, PellinaxArt::redo_button_pngSize))
    , keepImages(
          EmbeddedArt::twoState(PellinaxArt::keep_button_png, PellinaxArt::keep_button_pngSize))
{
    for (auto* button : {&undoButton, &redoButton, &keepButton})
        addAndMakeVisible(button);
    EmbeddedArt::setImages(undoButton, undoImages);
    EmbeddedArt::setImages(redoButton, redoImages);
    EmbeddedArt::setImages(keepButton, keepImages);

    // Uses the key's first character with the command modifier and the key press's own
    // description, so the tooltip names the platform's modifier.
    const auto shortcut = [](const char* key)
    { return juce::KeyPress(key[0], juce::ModifierKeys::commandModifier, 0).getTextDescription(); };
    undoButton.setTitle("Undo");
    undoButton.setTooltip("Undo (" + shortcut("z") + ")");
    redoButton.setTitle("Redo");
    redoButton.setTooltip("Redo (" + shortcut("y") + ")");
    keepButton.setTitle("Keep this hit as a preset");
    keepButton.setTooltip("Keep this hit as a new preset");
    // Both start dimmed until the owner reports its history.
    update(false, false);
}

void HistoryButtons::resized()
{
    undoButton.setBounds(EditorLayout::HistoryPanel::undo);
    redoButton.setBounds(EditorLayout::HistoryPanel::redo);
    keepButton.setBounds(EditorLayout::HistoryPanel::keep);
}

void HistoryButtons::update(bool canUndo, bool canRedo)
{
    undoButton.setEnabled(canUndo);
    redoButton.setEnabled(canRedo);
}
