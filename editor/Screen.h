#pragma once

#include "../processor/PluginProcessor.h"
#include "../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The button row under one slot's waveform: play, phase invert, reverse, export and active.
    The three switches are bound to the slot's "Phase Invert n", "Reverse n" and "Active n";
    the panel sets no click action of its own: its owner and the waveform views do. It draws
    nothing itself, and its upper part lies under the slot's waveform view. */
class Screen : public juce::Component
{
public:
    /** slot: 1 to 3 for the sample layers, 4 for the combined stage. */
    Screen(AudioPluginAudioProcessor& processor, int slot);

    void resized() override;

    juce::ImageButton playButton;
    juce::ImageButton phaseInvertButton;
    juce::ImageButton reverseButton;
    juce::ImageButton exportButton;
    /** "More like this" (sample layers only): its owner sets the action. */
    juce::ImageButton similarButton;
    juce::ImageButton activeButton;

private:
    // Declared after the buttons, so destroyed before them.
    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<Attachment> phaseInvertAttachment;
    std::unique_ptr<Attachment> reverseAttachment;
    std::unique_ptr<Attachment> activeAttachment;

    EmbeddedArt::TwoState playImages, phaseInvertImages, reverseImages, exportImages, activeImages,
        similarImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Screen)
};
