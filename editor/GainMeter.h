#pragma once

#include "../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The output level meter: two rows of LEDs, the left channel above the right, driven by the
    peak levels the audio thread publishes once per block. The editor starts its timer at
    60 Hz; every repaint takes the newest levels, rises to a louder one at once and falls 30 %
    of the way to a quieter one, so the smoothing advances once per repaint.

    Clipping: once the output has gone beyond full scale (the processor's clip flag, which the
    audio thread sets and never clears), the top segment of both rows stays lit red, even
    after the level falls, until the meter is clicked. */
class GainMeter : public juce::Component, public juce::Timer
{
public:
    /** ledStrip: 20 frames top to bottom, frame k lighting k LEDs in its upper half. */
    GainMeter(EmbeddedArt::Picture ledStrip, const std::atomic<float>& levelLeft,
              const std::atomic<float>& levelRight, std::atomic<bool>& clipped);

    void paint(juce::Graphics& g) override;

    /** A click clears the clip light. */
    void mouseDown(const juce::MouseEvent& event) override;

    /** True while the clip light is on. */
    bool showsClipping() const noexcept { return clippedSource.load(std::memory_order_relaxed); }
    void timerCallback() override { repaint(); }

    /** The strip frame for a shown level: trunc((min(dB, 5) + 40) / 45 x 19), with dB
        limited below to -100; negative below about -42.4 dB (nothing is drawn then). */
    static int frameIndexFor(float shownLevel) noexcept;

    /** The smoothing step of one repaint: instant rise, a 30 % fall towards the new level. */
    static float smoothed(float shown, float level) noexcept
    {
        return level > shown ? level : shown + (level - shown) * 0.3f;
    }

    float getShownLeft() const noexcept { return shownLeft; }
    float getShownRight() const noexcept { return shownRight; }

private:
    void paintChannel(juce::Graphics& g, float shown, int y);
    void paintClipLight(juce::Graphics& g, int y);

    EmbeddedArt::Picture ledStrip;
    const std::atomic<float>& levelSourceLeft;
    float shownLeft = 0.0f;
    const std::atomic<float>& levelSourceRight;
    float shownRight = 0.0f;
    std::atomic<bool>& clippedSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GainMeter)
};
