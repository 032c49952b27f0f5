/*
 * Caches the drawing data of the three layers and the hit, and renders them again only when the
 * layer-data flag is set or any parameter value or the rate differs from the last update. A 30 Hz
 * timer and every view's build call both drive update. onChange receives a bitmask of the drawings
 * that changed, so owners repaint only those views.
 */
#include "SoundPreviews.h"

#include "../../processor/MasterGain.h"

namespace
{
constexpr int checksPerSecond = 30;
}

SoundPreviews::SoundPreviews(LayerPlayback& layerPlayback, juce::AudioProcessorValueTreeState& tree,
                             const std::atomic<double>& rate)
    : playback(layerPlayback)
    , parameters(tree)
    , raw(RawParameters::fetch(tree))
    , sampleRate(rate)
{
    startTimerHz(checksPerSecond);
}

SoundPreviews::~SoundPreviews()
{
    stopTimer();
}

const SoundPreviews::Samples& SoundPreviews::layer(int n) const
{
    return layerSounds[static_cast<std::size_t>(n)];
}

bool SoundPreviews::isLayerOn(int n) const
{
    return layerOn[static_cast<std::size_t>(n)];
}

std::vector<float> SoundPreviews::parameterValues() const
{
    std::vector<float> values;
    const auto& all = parameters.processor.getParameters();
    values.reserve(static_cast<std::size_t>(all.size()));
    for (const auto* parameter : all)
        values.push_back(parameter->getValue());
    return values;
}

bool SoundPreviews::update()
{
    auto values = parameterValues();
    const double rate = sampleRate.load();
    // The whole vector of normalised values is compared. dataChanged starts true and lastRate at
    // 0, so the first call always renders.
    if (!dataChanged && values == lastValues && rate == lastRate)
        return false;
    dataChanged = false;
    lastValues = std::move(values);
    lastRate = rate;

    SoundPreview::Input input;
    for (int n = 0; n < 3; ++n)
        input.layers[static_cast<std::size_t>(n)] = playback.firstChannel(n);
    input.settings = raw.read().withFiniteValues();
    const float master = raw.masterGain->load(std::memory_order_relaxed);
    // A non-finite master gain value is treated as unity rather than producing a broken drawing.
    input.masterGain = MasterGain::gainFor(std::isfinite(master) ? master : MasterGain::unity);
    input.sampleRate = rate;

    int changed = 0;
    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        auto sound = SoundPreview::layer(input, n);
        const bool on = input.settings.slots[index].active;
        // A layer's bit is also set when only its Active switch flipped, since the view then
        // changes colour.
        if (sound != layerSounds[index] || on != layerOn[index])
            changed |= 1 << n;
        layerSounds[index] = std::move(sound);
        layerOn[index] = on;
    }
    auto hit = SoundPreview::hit(input);
    if (hit != hitSound)
        changed |= 1 << hitView;
    hitSound = std::move(hit);

    if (changed != 0 && onChange != nullptr)
        onChange(changed);
    return changed != 0;
}

void SoundPreviews::timerCallback()
{
    update();
}
