/*
 * Measures a buffer's true peak across all its channels and, only when it exceeds full scale,
 * scales the whole buffer down to the ceiling. describe turns the resulting Adjustment into the
 * message the user sees.
 */
#include "ExportLevel.h"

#include "../measures/TruePeakMeter.h"

#include <cmath>
#include <vector>

namespace
{
juce::String signedDecibels(double decibels)
{
    return (decibels > 0.0 ? "+" : "") + juce::String(decibels, 1);
}
} // namespace

namespace ExportLevel
{
Adjustment keepBelowFullScale(juce::AudioBuffer<float>& audio)
{
    Adjustment adjustment;
    const int frames = audio.getNumSamples();
    if (frames == 0 || audio.getNumChannels() == 0)
        return adjustment;

    std::vector<const float*> channels;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        channels.push_back(audio.getReadPointer(c));
    const double truePeak = TruePeakMeter::of(channels, frames);
    // Silence has no finite level, so -200 dB stands for it.
    adjustment.truePeakDecibels = truePeak > 0.0 ? 20.0 * std::log10(truePeak) : -200.0;
    // Written negated so that a NaN peak also leaves the sound untouched.
    if (!(truePeak > 1.0))
        return adjustment;

    // A hair under the ceiling, so that rounding to float and to the file's integer steps
    // never lands above it.
    const double gain = std::pow(10.0, ceilingDecibels / 20.0) / truePeak * (1.0 - 1e-6);
    audio.applyGain(static_cast<float>(gain));
    // Example: a true peak of 1.3 (+2.3 dBTP) gives a gain of 0.891 / 1.3 ≈ 0.686, recorded as
    // about -3.3 dB.
    adjustment.gainDecibels = 20.0 * std::log10(gain);
    return adjustment;
}

juce::String describe(const Adjustment& adjustment, const juce::String& what)
{
    return what + " would have clipped (true peak " + signedDecibels(adjustment.truePeakDecibels) +
           " dBTP): it was exported " + juce::String(-adjustment.gainDecibels, 1) +
           " dB quieter, at " + juce::String(ceilingDecibels, 1) + " dBTP.";
}
} // namespace ExportLevel
