#pragma once

#include "RotarySliderStyle.h"

#include "../processor/PluginProcessor.h"
#include "../resources/EmbeddedArt.h"

#include <array>
#include <memory>

/** The knob block of one slot: attack, decay, sustain and release of the envelope on the first
    row; filter, pitch and gain on the second, each with its label. Every knob is bound to the
    slot's parameter ("Attack n" to "Gain n"); the parameter tree is the only state. */
class ADSRSliders : public juce::Component
{
public:
    enum Knob
    {
        attack,
        decay,
        sustain,
        release,
        filter,
        pitch,
        gain,
        knobCount
    };

    /** slot: 1 to 3 for the sample layers, 4 for the combined stage. */
    ADSRSliders(AudioPluginAudioProcessor& processor, int slot);

    void resized() override;

    juce::Slider& getKnob(Knob knob) { return knobs[static_cast<std::size_t>(knob)]; }
    juce::Label& getLabel(Knob knob) { return labels[static_cast<std::size_t>(knob)]; }

    /** The parameter family and label text of each knob, in Knob order. */
    static const std::array<const char*, knobCount> families;
    static const std::array<const char*, knobCount> labelTexts;

private:
    // Destroyed in reverse: the attachments before the knobs, the style after them.
    RotarySliderStyle knobStyle;
    std::array<juce::Slider, knobCount> knobs;
    std::array<juce::Label, knobCount> labels;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, knobCount>
        attachments;
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ADSRSliders)
};
