#include "KnobSetup.h"

#include "KnobText.h"

namespace KnobSetup
{
void knob(juce::Slider& knob, juce::LookAndFeel& style)
{
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel(&style);
    knob.setPopupDisplayEnabled(true, false, nullptr, 2000);
}

void bubbleText(juce::Slider& knob, const juce::String& parameterId)
{
    auto hostText = knob.textFromValueFunction; // the parameter's own text, from its attachment
    knob.textFromValueFunction = [hostText = std::move(hostText), parameterId](double value)
    {
        return KnobText::bubble(parameterId, value,
                                hostText != nullptr ? hostText(value) : juce::String(value));
    };
}

void label(juce::Label& label, const juce::Font& font)
{
    label.setJustificationType(juce::Justification::centred);
    label.setFont(font);
    // The whole width is the label's: the longest ones just fit in a condensed face.
    label.setBorderSize({1, 0, 1, 0});
    label.setColour(juce::Label::textColourId, juce::Colour(labelColour));
}
} // namespace KnobSetup
