#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Keeps an exported sound from clipping: a sound whose true peak (the level a converter or an
    encoder reconstructs between the samples) would exceed full scale is lowered as a whole to
    a true peak of -1 dBTP, the usual headroom for files that are played, converted and encoded
    again. A sound that fits is left exactly as it is. */
namespace ExportLevel
{
/** The level the loud sounds are brought to, in dBTP. */
inline constexpr double ceilingDecibels = -1.0;

struct Adjustment
{
    double truePeakDecibels = 0.0; // the sound's true peak before, in dBTP
    double gainDecibels = 0.0;     // 0 when the sound was left alone, else negative
    bool lowered() const noexcept { return gainDecibels < 0.0; }
};

/** Measures the sound and, when its true peak exceeds 0 dBTP, lowers it to the ceiling. */
Adjustment keepBelowFullScale(juce::AudioBuffer<float>& audio);

/** What the user is told about a lowered sound, e.g. "The hit would have clipped (true peak
    +2.4 dBTP): it was exported 3.4 dB quieter, at -1.0 dBTP." what names the sound. */
juce::String describe(const Adjustment& adjustment, const juce::String& what);
} // namespace ExportLevel
