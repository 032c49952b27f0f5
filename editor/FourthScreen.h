#pragma once

#include "Screen.h"

/** The combined stage's button row: the row of a Screen for slot 4 ("Phase Invert 4",
    "Reverse 4", "Active 4") with one more switch, pitch tracking ("Pitch Tracking"); the
    middle buttons move left to make room for it. */
class FourthScreen : public Screen
{
public:
    explicit FourthScreen(AudioPluginAudioProcessor& processor);

    void resized() override;

    juce::ImageButton pitchTrackingButton;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> pitchTrackingAttachment;
    EmbeddedArt::TwoState pitchTrackingImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FourthScreen)
};
