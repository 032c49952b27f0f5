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
    , picker(randomSource.nextInt64(), SpinPicker::windowMemory)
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

void SampleSpin::cancel()
{
    stopTimer();
    waiting = false;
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
    std::array<SpinPicker::Layer, 3> choices;
    SpinPicker::Pick current;
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        const auto& list = layers[n].browser.fileList;
        current[n] = list.getSelectedFile();
        choices[n].held = layers[n].hold.getToggleState();
        choices[n].file = current[n];
        if (!choices[n].held)
            for (int row = 0; row < list.getNumEntries(); ++row)
                choices[n].choices.add(list.getFile(row));
    }
    // What plays now counts as heard: a spin never gives it straight back while others are left.
    picker.remember(current);
    const auto pick = picker.next(std::move(choices));

    if (onDrawBegin)
        onDrawBegin();
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        auto& layer = layers[n];
        if (layer.hold.getToggleState())
            continue;
        layer.browser.cancelRestore();
        const int row = layer.browser.fileList.findRow(pick[n]);
        if (row >= 0)
            layer.browser.fileList.choose(row, false); // loads it, unheard
    }
    if (onDrawEnd)
        onDrawEnd();
    if (playHit)
        playHit();
}
