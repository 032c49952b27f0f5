#pragma once

#include "SoundMeasurements.h"

#include <algorithm>
#include <cmath>

/** Matched audition: the gain that brings a sample to one loudness when it is heard from a
    browser, so that a choice is not swayed by level. Quiet samples are raised at most
    maxBoostDecibels and never above a peak of peakCeilingDecibels; loud ones are lowered to
    the target. A sample without a measured loudness (silence) keeps its level. */
namespace AuditionLevel
{
inline constexpr double targetLufs = -18.0;
inline constexpr double maxBoostDecibels = 12.0;
inline constexpr double peakCeilingDecibels = -1.0;

inline float gainFor(const SoundMeasurements& m)
{
    if (!std::isfinite(m.loudnessLufs))
        return 1.0f;
    double decibels = std::min(targetLufs - m.loudnessLufs, maxBoostDecibels);
    if (decibels > 0.0 && std::isfinite(m.peakDecibels))
        decibels = std::max(0.0, std::min(decibels, peakCeilingDecibels - m.peakDecibels));
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}
} // namespace AuditionLevel
