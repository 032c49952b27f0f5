#include "GainMeter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int frames = 20;   // frame k lights the k leftmost of the strip's segments
constexpr int segments = 19; // from -40 dB at the left to +5 dB at the right
} // namespace

GainMeter::GainMeter(EmbeddedArt::Picture strip, const std::atomic<float>& levelLeft,
                     const std::atomic<float>& levelRight, std::atomic<bool>& clipped)
    : ledStrip(std::move(strip))
    , levelSourceLeft(levelLeft)
    , levelSourceRight(levelRight)
    , clippedSource(clipped)
{
    setTitle("Output level");
    setHelpText("The top light stays red after the output clipped; click to clear it.");
}

void GainMeter::mouseDown(const juce::MouseEvent&)
{
    clippedSource.store(false, std::memory_order_relaxed);
    repaint();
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

    const int frameHeight = ledStrip.getHeight() / frames;
    paintChannel(g, shownLeft, 0);
    paintChannel(g, shownRight, frameHeight / 2);
    if (showsClipping())
    {
        paintClipLight(g, 0);
        paintClipLight(g, frameHeight / 2);
    }
}

void GainMeter::paintClipLight(juce::Graphics& g, int y)
{
    // The top segment as the last frame (every segment lit) draws it: from its left edge on.
    const int width = ledStrip.getWidth();
    const int frameHeight = ledStrip.getHeight() / frames;
    const int left = ((segments - 1) * width * 2 + segments) / (segments * 2);
    ledStrip.draw(g, {left, y, width - left, frameHeight},
                  {left, (frames - 1) * frameHeight, width - left, frameHeight});
}

void GainMeter::paintChannel(juce::Graphics& g, float shown, int y)
{
    const int frame = frameIndexFor(shown);
    if (frame < 0)
        return; // below the strip: looks the same as the transparent frame 0

    const int width = ledStrip.getWidth();
    const int frameHeight = ledStrip.getHeight() / frames;
    ledStrip.draw(g, {0, y, width, frameHeight}, {0, frame * frameHeight, width, frameHeight});
}
