#pragma once

#include <juce_core/juce_core.h>

/** The custom value-to-text functions of the parameters: a number with one decimal followed
    directly by its unit. */
namespace ParameterText
{
/** Attack and release: 5001^v - 1 milliseconds for v in 0..1. */
juce::String attackReleaseTime(float value);

/** Decay: 1001^v - 1 milliseconds for v in 0..1. */
juce::String decayTime(float value);

/** The cut lengths "Compress" and "Reverb": 15.625 * 2^step milliseconds. */
juce::String stepTime(int step);

/** Gain n: the value in decibels. */
juce::String decibels(float value);

/** The cut length in milliseconds of a "Compress" or "Reverb" step. */
double stepTimeMs(int step);
} // namespace ParameterText
