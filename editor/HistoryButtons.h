#pragma once

#include "../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Undo, redo and keep, at the right end of the preset bar. Undo and redo are dimmed while
    there is nothing to undo or redo; the owner sets the three actions and calls update when
    the history changes. */
class HistoryButtons : public juce::Component
{
public:
    HistoryButtons();

    void resized() override;

    /** Enables undo and redo as the history allows. */
    void update(bool canUndo, bool canRedo);

    juce::ImageButton undoButton, redoButton, keepButton;

private:
    EmbeddedArt::TwoState undoImages, redoImages, keepImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HistoryButtons)
};
