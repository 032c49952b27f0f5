/*
 * Builds the lock toggle: a parameter attachment ties it to "Lock n", clicks flip its state, and
 * laying it out runs the owner's action again.
 */
#include "LockButton.h"

#include "PellinaxArt.h"

LockButton::LockButton(juce::AudioProcessorValueTreeState& parameters, int number)
    : attachment(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
          parameters, "Lock " + juce::String(number), button))
    , images(EmbeddedArt::twoState(PellinaxArt::lock_button_png, PellinaxArt::lock_button_pngSize))
{
    addAndMakeVisible(button);
    EmbeddedArt::setImages(button, images);
    button.setClickingTogglesState(true);
}

void LockButton::resized()
{
    button.setBounds(getLocalBounds());
    // Runs the action after layout so it applies to the state the attachment restored; with no
    // action set, nothing runs.
    if (button.onClick)
        button.onClick();
}
