#include "OfflineRender.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Suspends the processor's processing for its life, and restores the state it found. */
class ScopedSuspension
{
public:
    explicit ScopedSuspension(juce::AudioProcessor& p)
        : processor(p)
        , wasSuspended(p.isSuspended())
    {
        // Takes the processor's callback lock: a block the host is rendering now ends first.
        processor.suspendProcessing(true);
    }

    ~ScopedSuspension()
    {
        if (!wasSuspended)
            processor.suspendProcessing(false);
    }

    ScopedSuspension(const ScopedSuspension&) = delete;
    ScopedSuspension& operator=(const ScopedSuspension&) = delete;

private:
    juce::AudioProcessor& processor;
    const bool wasSuspended;
};

RenderedSound render(OfflineRenderTarget& target, std::optional<int> layer)
{
    // Loads and rebuilds still due are done before the host falls silent.
    if (target.bringLayersUpToDate != nullptr)
        target.bringLayersUpToDate();

    const double rate = target.sampleRate.load();
    if (!(rate > 0.0))
        return {};

    const ScopedSuspension suspension(target.processor);
    auto& engine = target.engine;
    const int maxFrames = static_cast<int>(std::ceil(OfflineRender::maxSeconds * rate));

    if (layer)
    {
        engine.startOfflineAudition(*layer);
    }
    else
    {
        // A note played with pitch tracking leaves its key in the layers; the hit is rendered
        // at its own pitch.
        for (auto& voice : engine.layers)
            voice.keyRatio = 1.0f;
        engine.startOfflineRender();
    }

    juce::AudioBuffer<float> audio(2, std::min(maxFrames, static_cast<int>(rate * 2.0)));
    juce::MidiBuffer noMidi;
    int rendered = 0;
    do
    {
        const int n = std::min(OfflineRender::blockSize, maxFrames - rendered);
        if (rendered + n > audio.getNumSamples())
            audio.setSize(2, std::min(maxFrames, audio.getNumSamples() * 2), true, false, false);

        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), 2, rendered, n);
        target.processor.processBlock(block, noMidi);
        rendered += n;
    } while (rendered < maxFrames && engine.hasSoundingLayers());

    // Whatever is left (layers switched off during the hit, a sound longer than the limit) is
    // not heard when the host resumes.
    engine.endOfflineRender();

    const int length = OfflineRender::soundLength(audio, rendered);
    audio.setSize(2, length, true, false, false);
    return {std::move(audio), rate};
}
} // namespace

namespace OfflineRender
{
RenderedSound renderHit(OfflineRenderTarget& target)
{
    return render(target, std::nullopt);
}

RenderedSound renderLayer(OfflineRenderTarget& target, int layer)
{
    return render(target, layer);
}

int soundLength(const juce::AudioBuffer<float>& audio, int frames)
{
    int length = 0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const float* data = audio.getReadPointer(channel);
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
