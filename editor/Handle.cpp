#include "Handle.h"

Handle::Handle(juce::Image strip)
    : leverStrip(std::move(strip))
{
}

void Handle::paint(juce::Graphics& g)
{
    const int width = leverStrip.getWidth();
    const int frameHeight = frameHeightOf(leverStrip);
    g.drawImage(leverStrip, 0, 0, width, frameHeight, 0, frameIndex * frameHeight, width,
                frameHeight, false);
}

void Handle::timerCallback()
{
    frameIndex += frameStep;
    if (frameIndex > 127)
    {
        frameIndex = 127;
        frameStep = -frameStep;
    }
    else if (frameIndex < 0)
    {
        frameIndex = 0;
        frameStep = -frameStep;
        stopTimer();
    }
    repaint();
}
