#pragma once

#include <juce_graphics/juce_graphics.h>

/** The shape of one knob of a film strip, shared by the strips and by the background, which
    draws each knob's scale around the place the strip's frames will be copied to. */
struct KnobLook
{
    int stripWidth = 0;
    int frameHeight = 0;
    juce::Point<float> centre;
    float ringRadius = 0.0f;
    float ringWidth = 0.0f;
    float bodyRadius = 0.0f;
    juce::Colour ring;

    static KnobLook black();
    static KnobLook red();
    static KnobLook master();
    static KnobLook vary(); // the spin's small amount knobs

    /** The pointer's angle, clockwise from 12 o'clock, for a position from 0 to 1. */
    static float angleFor(float position)
    {
        return startAngle + position * (endAngle - startAngle);
    }

    static constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 0.75f * juce::MathConstants<float>::pi;
};
