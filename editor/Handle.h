#pragma once

#include "../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The lever beside the spin button. A spin starts its timer (startTimerHz(60)); each tick
    moves the shown frame by frameStep, the lever swings down to frame 127 and back to 0, and
    the timer stops itself. One run shows 14 frames: 20, 40, ..., 120, 127, 107, ..., 7, 0.
    A start during a run only restarts the timer: the run carries on from where it is. */
class Handle : public juce::Component, public juce::Timer
{
public:
    /** leverStrip: 129 frames top to bottom, frame 0 at rest. */
    explicit Handle(EmbeddedArt::Picture leverStrip);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** The frame shown now, 0 to 127. */
    int getFrameIndex() const noexcept { return frameIndex; }

    /** Frame height of a lever strip: (height - 200) / 128, 319 for a 41151-pixel strip. */
    static int frameHeightOf(const EmbeddedArt::Picture& strip) noexcept
    {
        return (strip.getHeight() - 200) / 128;
    }

private:
    EmbeddedArt::Picture leverStrip;
    int frameIndex = 0;
    int frameStep = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Handle)
};
