#pragma once

#include <juce_core/juce_core.h>

/** The custom texts of the parameters: a number with one decimal followed directly by its
    unit, and the way back from such a text to a value. */
namespace ParameterText
{
/** Attack, decay and release: 1001^v - 1 milliseconds for v in 0..1, the time the engine
    plays. */
juce::String envelopeTime(float value);

/** The value 0..1 whose envelope time is the text's number of milliseconds ("30.6ms", "30.6",
    or seconds with "s": "0.5s"), clamped to the range; what envelopeTime shows reads back as
    the same time. */
float envelopeTimeValue(const juce::String& text);

/** The cut lengths "Compress" and "Reverb": 15.625 * 2^step milliseconds. */
juce::String stepTime(int step);

/** The "Compress" or "Reverb" step (0 to 4) whose cut length is nearest the text's time, in
    milliseconds ("62.5ms", "62.5") or seconds with "s" ("0.125s"), nearest as a ratio, as the
    lengths double from step to step; what stepTime shows reads back as the same step. Text
    that holds no positive time gives step 0. */
int stepTimeValue(const juce::String& text);

/** Gain n: the value in decibels. */
juce::String decibels(float value);

/** "Velocity": a whole percentage, "100%". */
juce::String percent(float value);

/** The cut length in milliseconds of a "Compress" or "Reverb" step. */
double stepTimeMs(int step);
} // namespace ParameterText
