#pragma once

#include "../resources/EmbeddedArt.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The "Quality" switch beside the master knob: lit ("HQ", high), pitched layers are read
    band-limited, without aliasing; unlit (classic), they are read as older projects were. A
    click flips it inside a parameter gesture, so the host and the undo history see one edit. */
class QualitySwitch : public juce::Component
{
public:
    explicit QualitySwitch(juce::AudioProcessorValueTreeState& parameters);

    void resized() override;

    juce::ImageButton button;

private:
    EmbeddedArt::TwoState images;
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QualitySwitch)
};
