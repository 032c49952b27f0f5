#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "../resources/EmbeddedArt.h"

#include <memory>

/** A two-way switch drawn as two icons side by side, exactly one of them lit: the left icon
    (offImage) while the toggle is off, the right one (onImage) while it is on. A click
    anywhere in the bounds flips the toggle. Each icon holds its unlit state in its top half
    and its lit state in its bottom half. The owner sets the two images and the attachment
    that binds the toggle to a switch parameter. */
class CustomButton : public juce::ToggleButton
{
public:
    CustomButton() = default;

    /** The whole drawing; hover, press and the disabled state change nothing. */
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    // Destroyed in reverse: the attachment first, then the images, then the button itself.
    EmbeddedArt::Picture onImage;
    EmbeddedArt::Picture offImage;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomButton)
};
