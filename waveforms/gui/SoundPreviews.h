#pragma once

#include "../../processor/RawParameters.h"
#include "../LayerPlayback.h"
#include "../SoundPreview.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** The sounds the four waveform views draw (see SoundPreview), kept until something they
    depend on changes: a layer's playback data (the owner calls layersChanged after every
    hand-off), any parameter's value (knobs, switches, a preset, the host's automation) or the
    host's rate. Parameters are looked at 30 times a second and whenever a view paints; the
    sounds are rendered again only when something changed. Message thread. */
class SoundPreviews : private juce::Timer
{
public:
    using Samples = SoundPreview::Samples;

    SoundPreviews(LayerPlayback& playback, juce::AudioProcessorValueTreeState& parameters,
                  const std::atomic<double>& sampleRate);
    ~SoundPreviews() override;

    /** Layer 0, 1 or 2's drawing data, and whether its "Active" switch is on. */
    const Samples& layer(int layer) const;
    bool isLayerOn(int layer) const;

    /** The whole hit's drawing data. */
    const Samples& hit() const noexcept { return hitSound; }

    /** A layer's playback data changed: the sounds are rendered again at the next update. */
    void layersChanged() noexcept { dataChanged = true; }

    /** Renders the sounds again when anything changed since the last time; returns true when
        a drawing changed. */
    bool update();

    /** Called after an update changed drawings: bit n (0 to 2) for layer n, bit 3 for the
        hit. */
    std::function<void(int changedViews)> onChange;

    static constexpr int hitView = 3;

    LayerPlayback& playback;

private:
    void timerCallback() override;
    std::vector<float> parameterValues() const;

    juce::AudioProcessorValueTreeState& parameters;
    const RawParameters raw;
    const std::atomic<double>& sampleRate;

    bool dataChanged = true;
    std::vector<float> lastValues;
    double lastRate = 0.0;

    std::array<Samples, 3> layerSounds;
    std::array<bool, 3> layerOn{{true, true, true}};
    Samples hitSound;

    JUCE_DECLARE_NON_COPYABLE(SoundPreviews)
};
