#pragma once

#include "editor/PluginEditor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "tools/common/MessageLoop.h"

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
        MessageLoop::runFor(10);
    return condition();
}

inline void pump(int milliseconds = 60)
{
    MessageLoop::runFor(milliseconds);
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
        return {[this] { return processor.makeOfflineHit(); }};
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

/** The real editor on a processor with samples, and its panels and views. */
struct EditorWithSamples : SampledProcessor
{
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;
    std::vector<Screen*> screens; // the three layer panels
    FourthScreen* fourthScreen = nullptr;
    std::vector<WaveformView*> views;
    FinalWaveformView* hitView = nullptr;

    void openEditor()
    {
        editor = std::make_unique<AudioPluginAudioProcessorEditor>(processor);
        screens.clear();
        for (auto* screen : EditorTest::childrenOfType<Screen>(*editor))
            if (dynamic_cast<FourthScreen*>(screen) == nullptr)
                screens.push_back(screen);
        fourthScreen = EditorTest::childrenOfType<FourthScreen>(*editor).at(0);
        views = EditorTest::childrenOfType<WaveformView>(*editor);
        hitView = EditorTest::childrenOfType<FinalWaveformView>(*editor).at(0);
        ASSERT_EQ(screens.size(), 3u);
        ASSERT_EQ(views.size(), 3u);
    }
};

/** A WAV file read back: its format and its samples. */
struct WavContents
{
    double sampleRate = 0.0;
    unsigned int bits = 0;
    bool floatingPoint = false;
    int channels = 0;
    juce::StringPairArray metadata;
    juce::AudioBuffer<float> audio;
};

inline WavContents readWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    WavContents contents;
    if (reader == nullptr)
        return contents;
    contents.sampleRate = reader->sampleRate;
    contents.bits = reader->bitsPerSample;
    contents.floatingPoint = reader->usesFloatingPointData;
    contents.metadata = reader->metadataValues;
    contents.channels = static_cast<int>(reader->numChannels);
    contents.audio.setSize(contents.channels, static_cast<int>(reader->lengthInSamples));
    reader->read(&contents.audio, 0, contents.audio.getNumSamples(), 0, true, true);
    return contents;
}

/** The largest difference between two sounds over the first's length. */
inline float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    return largest;
}

/** 16-bit samples are within this of the floats they were made from. */
inline constexpr float sixteenBitStep = 1.0f / 32768.0f;
} // namespace WaveformTest
