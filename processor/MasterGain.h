#pragma once

#include <cmath>

/** "Master Gain": its value, 0 to 10, sets the output level linearly in decibels from -12 to
    +12 dB; 5 is 0 dB, a gain of exactly 1. Computed in single precision, as applied. */
namespace MasterGain
{
inline float decibelsFor(float value) noexcept
{
    return value * 0.1f * 24.0f - 12.0f;
}

inline float gainFor(float value) noexcept
{
    const float decibels = decibelsFor(value);
    return decibels > -100.0f ? std::pow(10.0f, 0.05f * decibels) : 0.0f;
}

/** The value that sets a level in decibels (not snapped to the parameter's steps). */
inline float valueFor(float decibels) noexcept
{
    return (decibels + 12.0f) / 2.4f;
}

/** The value that gives 0 dB. */
inline constexpr float unity = 5.0f;
} // namespace MasterGain
