#pragma once

#include "../processor/engine/HitEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

/** What an offline render needs of the plug-in: its processor, whose own processBlock renders
    while its processing is suspended; its engine, started for the hit or for one layer; the
    rate the engine renders at (the host's); and a way to bring the layers' data up to date
    first, so that what is rendered is what the views show. */
struct OfflineRenderTarget
{
    juce::AudioProcessor& processor;
    HitEngine& engine;
    const std::atomic<double>& sampleRate;
    std::function<void()> bringLayersUpToDate;
};

/** A rendered sound: two channels ending at the last frame that is not silent. */
struct RenderedSound
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;

    bool isSilent() const noexcept { return audio.getNumSamples() == 0; }
};

/** Renders the whole hit, or one layer as an audition, through the plug-in's own processBlock,
    block by block until the sound has ended.

    The host's processing is suspended for the render, so the host's audio thread never runs
    the engine at the same time; it hears silence meanwhile, and the render ends whatever the
    engine was playing. Message thread. */
namespace OfflineRender
{
/** The longest sound rendered; a sound still going on then is cut there. */
inline constexpr double maxSeconds = 60.0;
inline constexpr int blockSize = 4096;

/** The hit: every layer from its start, in the current cut mode, through the combined stage
    and master gain, at the hit's own pitch (as played by the play button). */
RenderedSound renderHit(OfflineRenderTarget& target);

/** Layer 0, 1 or 2 alone, as its play button auditions it: its own envelope, filter, pitch,
    gain, polarity and direction, without the combined stage, then master gain. */
RenderedSound renderLayer(OfflineRenderTarget& target, int layer);

/** The number of frames up to and including the last frame in which either channel is not
    exactly 0 (0 for silence). Silent stretches inside the sound do not end it. */
int soundLength(const juce::AudioBuffer<float>& audio, int frames);
} // namespace OfflineRender
