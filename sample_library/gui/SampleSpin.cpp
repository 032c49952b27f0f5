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
        const auto& browser = layers[n].browser;
        current[n] = browser.fileList.getSelectedFile();
        // A file drawn from a subfolder is the layer's without being a row of its list.
        if (current[n] == juce::File() && browser.heldFile)
            current[n] = browser.heldFile();
        choices[n].held = layers[n].hold.getToggleState();
        choices[n].file = current[n];
        if (!choices[n].held)
            choices[n].choices = browser.spinChoices();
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
        auto& list = layer.browser.fileList;
        const int row = list.findRow(pick[n]);
        if (row >= 0)
            list.choose(row, false); // loads it, unheard
        else if (pick[n] != juce::File() && pick[n] != current[n] && layer.browser.loadFile)
        {
            // From a subfolder: the browser stays on its folder, which the next spin draws
            // from again.
            list.selectRowQuietly(-1);
            layer.browser.loadFile(pick[n], false);
        }
    }
    if (onDrawEnd)
        onDrawEnd();
    if (playHit)
        playHit();
}
