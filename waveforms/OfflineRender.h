#pragma once

#include "../processor/engine/OfflineHit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

/** What an offline render needs of the plug-in: the hit as it sounds at this moment, with an
    engine of its own (see OfflineHit), so that the render never touches the engine the host
    plays. Null, or a hit at no rate, renders nothing. */
struct OfflineRenderTarget
{
    std::function<std::unique_ptr<OfflineHit>()> makeHit;
};

/** A rendered sound: two channels ending at the last frame that is not silent. */
struct RenderedSound
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;

    bool isSilent() const noexcept { return audio.getNumSamples() == 0; }
};

/** Renders the whole hit, or one layer as an audition, block by block until the sound has
    ended, on an engine of the render's own: the host's audio goes on meanwhile, untouched,
    whether it plays live or bounces offline. Any thread but the audio thread; the exports call
    it on the message thread. */
namespace OfflineRender
{
/** The longest sound rendered; a sound still going on then is cut there. */
inline constexpr double maxSeconds = 60.0;
inline constexpr int blockSize = 4096;

/** The hit: every layer from its start, in the current cut mode, through the combined stage
    and master gain, at the hit's own pitch (as played by the play button). */
RenderedSound renderHit(const OfflineRenderTarget& target);

/** Layer 0, 1 or 2 alone, as its play button auditions it: its own envelope, filter, pitch,
    gain, polarity and direction, without the combined stage, then master gain. */
RenderedSound renderLayer(const OfflineRenderTarget& target, int layer);

/** The number of frames up to and including the last frame in which either channel is not
    exactly 0 (0 for silence). Silent stretches inside the sound do not end it. */
int soundLength(const juce::AudioBuffer<float>& audio, int frames);
} // namespace OfflineRender
