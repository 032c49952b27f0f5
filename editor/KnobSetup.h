#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What every knob and knob label of the panels shares. */
namespace KnobSetup
{
/** A knob turned by dragging up and down, without a text box, drawn by the given style, with
    a value bubble while it is dragged (not on hover; 2000 ms hover time-out). Range, step,
    default and double-click value come from its parameter attachment. */
void knob(juce::Slider& knob, juce::LookAndFeel& style);

/** Makes the knob's value bubble read as KnobText::bubble says for the parameter of that ID:
    the parameter's text, with a unit where it has none. Call after the knob's attachment,
    whose text it reads. */
void bubbleText(juce::Slider& knob, const juce::String& parameterId);

/** The knob labels' light grey, a step softer than white against the dark panels. */
inline constexpr juce::uint32 labelColour = 0xffd2d6dc;

/** A label centred in the panel's label font, using the label's whole width. */
void label(juce::Label& label, const juce::Font& font);
} // namespace KnobSetup
