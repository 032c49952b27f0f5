#pragma once

#include "RotarySliderStyle.h"

#include "../processor/PluginProcessor.h"
#include "../resources/EmbeddedArt.h"

#include <memory>

/** The master gain knob ("Master Gain") with its label. */
class MasterSlider : public juce::Component
{
public:
    explicit MasterSlider(AudioPluginAudioProcessor& processor);

    void resized() override;

private:
    // Destroyed in reverse: the attachment before the knob, the style after it.
    RotarySliderStyle knobStyle;

public:
    juce::Slider knob;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

public:
    juce::Label label{"MASTER", "MASTER"};

private:
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MasterSlider)
};
