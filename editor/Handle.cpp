/*
 * Plays the lever animation, showing one strip frame per tick.
 */
#include "Handle.h"

Handle::Handle(EmbeddedArt::Picture strip)
    : leverStrip(std::move(strip))
{
}

void Handle::paint(juce::Graphics& g)
{
    const int width = leverStrip.getWidth();
    const int frameHeight = frameHeightOf(leverStrip);
    leverStrip.draw(g, {0, 0, width, frameHeight},
                    {0, frameIndex * frameHeight, width, frameHeight});
}

void Handle::timerCallback()
{
    frameIndex += frameStep;
    // Clamping makes 127 and 0 exact turn and rest frames; the step's sign flips back at rest,
    // which readies the next run.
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
