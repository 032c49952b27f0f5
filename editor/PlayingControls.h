#pragma once

#include "../resources/EmbeddedArt.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** How notes play, beside the mode switch: "VEL", a bar for "Velocity" (how much a note's
    velocity sets its level, 0 to 100 %), and the "OVERLAP" switch (on: earlier hits ring on
    under a new one; off: a new hit chokes the last). */
class PlayingControls : public juce::Component
{
public:
    explicit PlayingControls(juce::AudioProcessorValueTreeState& parameters);

    void resized() override;

    juce::Slider velocity;
    juce::TextButton overlap{"OVERLAP"};

private:
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Label label{{}, "VEL"};
    juce::AudioProcessorValueTreeState::SliderAttachment velocityAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment overlapAttachment;
};
