#pragma once

#include <juce_core/juce_core.h>

/** What a knob's value bubble says while the knob is dragged: the parameter's own text as the
    host shows it, with a unit where that text has none. The host's texts stay as they are;
    only the window reads them this way. */
namespace KnobText
{
/** The bubble text of a parameter (its ID) at a plain value in its own range, given the text
    the host shows for it:
    - Sustain n: the level in percent ("60%");
    - Pitch n: semitones with their sign ("+7.68 st", "-3.00 st", "0.00 st");
    - Filter n: the cut-off it sets, low-pass below the middle and high-pass above it
      ("LP 1.30 kHz", "HP 250 Hz"), "Off" in the middle;
    - Master Gain: the level in decibels with its sign ("+2.4dB");
    - every other parameter: the host's text (times in ms, gains in dB). */
juce::String bubble(const juce::String& parameterId, double value, const juce::String& hostText);

/** A frequency as a producer reads it: "850 Hz", "1.30 kHz", "12.5 kHz". */
juce::String frequency(double hertz);
} // namespace KnobText
