#include "SampleSpin.h"

namespace
{
// How often a waiting spin looks whether the scans have ended.
constexpr int waitPollHz = 100;
} // namespace

SampleSpin::SampleSpin(std::array<Layer, 3> spunLayers, std::function<void()> lever,
                       std::function<void()> hit, juce::Random& randomSource)
    : layers(spunLayers)
    , startLever(std::move(lever))
    , playHit(std::move(hit))
    , random(randomSource)
{
}

SampleSpin::~SampleSpin()
{
    stopTimer();
}

void SampleSpin::spin()
{
    if (startLever)
        startLever();
    if (waiting)
        return; // the spin under way plays the hit once

    if (scansRunning())
    {
        waiting = true;
        startTimerHz(waitPollHz);
        return;
    }
    draw();
}

void SampleSpin::timerCallback()
{
    if (scansRunning())
        return;
    stopTimer();
    waiting = false;
    draw();
}

bool SampleSpin::scansRunning() const
{
    for (const auto& layer : layers)
        if (!layer.hold.getToggleState() && layer.browser.fileList.isScanning())
            return true;
    return false;
}

void SampleSpin::draw()
{
    for (auto& layer : layers)
    {
        if (layer.hold.getToggleState())
            continue;
        layer.browser.cancelRestore();
        const int count = layer.browser.fileList.getNumEntries();
        if (count > 0)
            layer.browser.fileList.choose(random.nextInt(count), false); // loads it, unheard
    }
    if (playHit)
        playHit();
}
