#pragma once

#include "editor/PluginEditor.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace WaveformTest
{
/** A tone of the given length that stays loud to its last frame (a one-shot is trimmed where
    it falls below -40 dB). */
inline std::vector<float> steadyTone(int frames, double cyclesPerFrame, float peak = 0.8f)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            peak *
            static_cast<float>(0.6 + 0.4 * std::sin(2.0 * 3.141592653589793 * cyclesPerFrame * i));
    return data;
}

inline void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

/** Sets a parameter from another thread, as a host's automation may. */
inline void setParameterFromHostThread(AudioPluginAudioProcessor& processor, const juce::String& id,
                                       float value)
{
    std::thread host([&] { setParameter(processor, id, value); });
    host.join();
}

/** Runs the message loop until the condition holds, for at most two seconds. */
template <typename Condition>
bool pumpUntil(Condition&& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return condition();
}

inline void pump(int milliseconds = 60)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** A real processor with real sample files, written into a folder of the test's own. */
struct SampledProcessor
{
    ScopedFolder folder;
    AudioPluginAudioProcessor processor;

    /** Writes a mono sample file and loads it into the layer (0 to 2). */
    void load(int layer, const std::vector<float>& samples, double rate = 44100.0)
    {
        const auto file = folder / ("layer " + juce::String(layer + 1) + " " +
                                    juce::String(++filesWritten) + ".wav");
        writeMonoFile(file, samples, rate);
        ASSERT_EQ(processor.loadSample(layer, file, false), "");
    }

    /** What the layer's voice is handed: its first playback channel as built now. */
    std::vector<float> playbackChannel(int layer)
    {
        return processor.sampleLayers.readLayer(layer, [](const LayerSamplePipeline& p)
                                                { return p.buildPlaybackChannel(0); });
    }

    void set(const juce::String& id, float value) { setParameter(processor, id, value); }

    /** The render target as the editor builds it. */
    OfflineRenderTarget renderTarget()
    {
        return {processor, processor.engine, processor.hostSampleRate,
                [this] { processor.sampleLayers.finishPendingWork(); }};
    }

    /** Plays the hit with the play button's trigger (or auditions a layer with its play
        button) and renders blocks as a host does until it has ended; returns both channels. */
    juce::AudioBuffer<float> hostRender(std::optional<int> auditionLayer = std::nullopt,
                                        int blockSize = 512)
    {
        // The layers' data reach the engine shortly after a change (a timer's tick later).
        processor.sampleLayers.finishPendingWork();
        if (auditionLayer)
            processor.engine.layers[static_cast<std::size_t>(*auditionLayer)].requestRestart();
        else
            processor.engine.triggerHit();

        std::vector<std::vector<float>> channels(2);
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer none;
        for (int n = 0; n < 20000; ++n)
        {
            processor.processBlock(block, none);
            for (int c = 0; c < 2; ++c)
                channels[static_cast<std::size_t>(c)].insert(
                    channels[static_cast<std::size_t>(c)].end(), block.getReadPointer(c),
                    block.getReadPointer(c) + blockSize);
            if (!processor.engine.hasSoundingLayers() && n > 0)
                break;
        }
        juce::AudioBuffer<float> out(2, static_cast<int>(channels[0].size()));
        for (int c = 0; c < 2; ++c)
            out.copyFrom(c, 0, channels[static_cast<std::size_t>(c)].data(), out.getNumSamples());
        return out;
    }

private:
    int filesWritten = 0;
};
} // namespace WaveformTest
