#include "GainMeter.h"

#include <algorithm>
#include <cmath>

GainMeter::GainMeter(juce::Image strip, const std::atomic<float>& levelLeft,
                     const std::atomic<float>& levelRight)
    : ledStrip(std::move(strip))
    , levelSourceLeft(levelLeft)
    , levelSourceRight(levelRight)
{
}

int GainMeter::frameIndexFor(float shownLevel) noexcept
{
    const float decibels =
        shownLevel > 0.0f ? std::max(20.0f * std::log10(shownLevel), -100.0f) : -100.0f;
    return static_cast<int>((std::min(decibels, 5.0f) + 40.0f) / 45.0f * 19.0f);
}

void GainMeter::paint(juce::Graphics& g)
{
    shownLeft = smoothed(shownLeft, levelSourceLeft.load(std::memory_order_relaxed));
    shownRight = smoothed(shownRight, levelSourceRight.load(std::memory_order_relaxed));

    const int frameHeight = ledStrip.getHeight() / 20;
    paintChannel(g, shownLeft, 0);
    paintChannel(g, shownRight, frameHeight / 2);
}

void GainMeter::paintChannel(juce::Graphics& g, float shown, int y) const
{
    const int frame = frameIndexFor(shown);
    if (frame < 0)
        return; // below the strip: looks the same as the transparent frame 0

    const int width = ledStrip.getWidth();
    const int frameHeight = ledStrip.getHeight() / 20;
    g.drawImage(ledStrip, 0, y, width, frameHeight, 0, frame * frameHeight, width, frameHeight,
                false);
}
