#pragma once

#include <juce_graphics/juce_graphics.h>

/** The LEDs of the level meter, shared by its strip (lit LEDs) and the background (the same
    LEDs unlit, showing through the strip's transparent frames). Positions are in the meter's
    own pixels: row 0 (left channel) in its upper half, row 1 (right) in its lower half. */
namespace MeterLook
{
inline constexpr int width = 130;
inline constexpr int rowHeight = 15;
inline constexpr int segments = 19;

/** The segment's rectangle; segments run from -40 dB at the left to +5 dB at the right. */
inline juce::Rectangle<int> segment(int index, int row)
{
    const auto edge = [](int i) { return (i * width * 2 + segments) / (segments * 2); };
    const int x0 = edge(index);
    const int x1 = edge(index + 1) - 1;
    return {x0, row * rowHeight + 3, x1 - x0, 9};
}

/** The segment's colour when lit: green up to -9 dB, yellow, orange near 0 dB, red above. */
inline juce::Colour colour(int index)
{
    if (index >= 16)
        return juce::Colour(0xffee3a2e);
    if (index >= 14)
        return juce::Colour(0xfff3912a);
    if (index >= 12)
        return juce::Colour(0xffe9d33b);
    return juce::Colour(0xff37d65a);
}

/** The decibels at which a segment lights: frame k = trunc((dB + 40) / 45 * 19). */
inline float decibelsFor(int index)
{
    return static_cast<float>(index + 1) * 45.0f / segments - 40.0f;
}
} // namespace MeterLook
