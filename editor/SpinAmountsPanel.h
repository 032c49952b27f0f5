#pragma once

#include "RotarySliderStyle.h"

#include "../processor/PluginProcessor.h"
#include "../resources/EmbeddedArt.h"

#include <array>

/** The spin's amounts, beside the spin button: for each layer and the hit, how far a spin may
    move the pitch, the decay and release times, the filter and the gain (small knobs, 0 by
    default; a double click sets one back to 0). The amounts are the processor's (see
    SpinAmounts): the panel shows them when built and after refresh, and writes each change
    back at once. Message thread. */
class SpinAmountsPanel : public juce::Component
{
public:
    explicit SpinAmountsPanel(AudioPluginAudioProcessor& processor);
    ~SpinAmountsPanel() override;

    void resized() override;

    /** Shows the processor's amounts again (a state restored while the window is open). */
    void refresh();

    /** The knob of a family (SpinAmounts::Family) and slot (1 to 4). */
    juce::Slider& knob(int family, int slot);

private:
    void write();

    AudioPluginAudioProcessor& processor;
    RotarySliderStyle knobStyle;
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;

    std::array<juce::Slider, SpinAmounts::numFamilies * SpinAmounts::numSlots> knobs;
    juce::Label title;
    std::array<juce::Label, SpinAmounts::numSlots> headings;
    std::array<juce::Label, SpinAmounts::numFamilies> rowLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpinAmountsPanel)
};
