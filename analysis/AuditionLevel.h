#pragma once

#include "SoundMeasurements.h"

#include <algorithm>
#include <cmath>

/** Matched audition: the gain that brings a sample heard from a browser to one loudness, so
    that a choice is not swayed by level.

    A layer's sample is peak-normalised when it loads (SampleShaping), so it plays at its
    measured loudness minus its measured peak: a dense sound (a long kick, a crash) plays much
    louder than a short, peaky one (a click, a rim). Every sample already peaks at full scale,
    so none can be raised without clipping: the louder ones are lowered to the target, and
    one quieter than the target keeps its level. The target sits where a typical snare or clap
    lands once normalised, so most drum sounds are matched. A sample without a measured
    loudness (silence) keeps its level. */
namespace AuditionLevel
{
inline constexpr double targetLufs = -20.0;

/** The loudness a sample plays at once loaded (peak-normalised). */
inline double playedLoudness(const SoundMeasurements& m)
{
    return m.loudnessLufs - m.peakDecibels;
}

inline float gainFor(const SoundMeasurements& m)
{
    if (!std::isfinite(m.loudnessLufs) || !std::isfinite(m.peakDecibels))
        return 1.0f;
    const double decibels = std::min(0.0, targetLufs - playedLoudness(m));
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}
} // namespace AuditionLevel
