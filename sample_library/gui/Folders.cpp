/*
 * Builds a layer's folder panel: it binds the hold button to that layer's "Hold Folder" parameter,
 * gives both buttons their two-state images, and places them at fixed bounds on resize.
 */
#include "Folders.h"

#include "PellinaxArt.h"

Folders::Folders(juce::AudioProcessorValueTreeState& parameters, int layer)
    : holdAttachment(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
          parameters, "Hold Folder " + juce::String(layer), holdButton))
    , holdImages(
          EmbeddedArt::twoState(PellinaxArt::hold_button_png, PellinaxArt::hold_button_pngSize))
    , nudgeImages(
          EmbeddedArt::twoState(PellinaxArt::nudge_button_png, PellinaxArt::nudge_button_pngSize))
{
    addAndMakeVisible(holdButton);
    addAndMakeVisible(nudgeButton);
    EmbeddedArt::setImages(holdButton, holdImages);
    EmbeddedArt::setImages(nudgeButton, nudgeImages);
    // The hold button toggles on each click, so the attachment has a state to pass to the
    // parameter.
    holdButton.setClickingTogglesState(true);
}

void Folders::resized()
{
    holdButton.setBounds(holdBounds);
    nudgeButton.setBounds(nudgeBounds);
}
