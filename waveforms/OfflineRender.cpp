/*
 * Renders a hit, or a single layer, on a fresh OfflineHit made by the target. A stereo buffer
 * grows block by block until the engine reports no sounding layers or maxSeconds is reached.
 * soundLength then trims the trailing silence. renderHit and renderLayer differ only in how the
 * engine is started.
 */
#include "OfflineRender.h"

#include <algorithm>
#include <cmath>

namespace
{
RenderedSound render(const OfflineRenderTarget& target, std::optional<int> layer)
{
    const auto hit = target.makeHit != nullptr ? target.makeHit() : nullptr;
    if (hit == nullptr || !(hit->sampleRate > 0.0))
        return {};

    const double rate = hit->sampleRate;
    auto& engine = hit->engine;
    // At 48000 Hz this is 2880000 frames, the hard cap on both the loop and the buffer.
    const int maxFrames = static_cast<int>(std::ceil(OfflineRender::maxSeconds * rate));

    if (layer)
        engine.startOfflineAudition(*layer);
    else
        engine.startOfflineRender(); // at the hit's own pitch: no played note reaches this engine

    // Starts with two seconds, or the cap if that is smaller, and doubles on demand, so a short
    // hit never allocates the full minute.
    juce::AudioBuffer<float> audio(2, std::min(maxFrames, static_cast<int>(rate * 2.0)));
    int rendered = 0;
    // A do-loop, so at least one block is rendered even if the engine reports nothing sounding
    // before it starts.
    do
    {
        const int n = std::min(OfflineRender::blockSize, maxFrames - rendered);
        if (rendered + n > audio.getNumSamples())
            audio.setSize(2, std::min(maxFrames, audio.getNumSamples() * 2), true, false, false);

        hit->render({audio.getWritePointer(0, rendered), audio.getWritePointer(1, rendered), n});
        rendered += n;
    } while (rendered < maxFrames && engine.hasSoundingLayers());

    const int length = OfflineRender::soundLength(audio, rendered);
    audio.setSize(2, length, true, false, false);
    return {std::move(audio), rate};
}
} // namespace

namespace OfflineRender
{
RenderedSound renderHit(const OfflineRenderTarget& target)
{
    return render(target, std::nullopt);
}

RenderedSound renderLayer(const OfflineRenderTarget& target, int layer)
{
    return render(target, layer);
}

int soundLength(const juce::AudioBuffer<float>& audio, int frames)
{
    int length = 0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const float* data = audio.getReadPointer(channel);
        // Each channel searches only above the length already found, so the result is the latest
        // non-zero frame over all channels.
        for (int i = frames; i > length; --i)
            if (data[i - 1] != 0.0f)
            {
                length = i;
                break;
            }
    }
    return length;
}
} // namespace OfflineRender
