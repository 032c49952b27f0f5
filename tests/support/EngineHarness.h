#pragma once

#include "processor/engine/HitEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Drives a HitEngine block by block, as processBlock does, with settings a test can change. */
struct EngineHarness
{
    HitEngine engine;
    EngineSettings settings;

    explicit EngineHarness(double rate = 44100.0) { engine.setSampleRate(rate); }

    /** Hands data to a layer (0 to 2) and lets the engine take it with one silent block. */
    void load(int layer, std::vector<float> left, std::vector<float> right)
    {
        engine.layers[static_cast<std::size_t>(layer)].submitBuffers(std::move(left),
                                                                     std::move(right), false);
        block(16);
    }

    void load(int layer, const std::vector<float>& mono) { load(layer, mono, mono); }

    /** Renders one block of n samples (two channels) with the given MIDI. */
    juce::AudioBuffer<float> block(int n, const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> buffer(2, n);
        buffer.clear();
        engine.applySettings(settings);
        engine.render({buffer.getWritePointer(0), buffer.getWritePointer(1), n}, midi);
        return buffer;
    }

    /** Renders totalFrames in blocks of blockSize, with a note-on at noteAt (or none when
        negative), and returns channel 1 or 2. */
    std::vector<float> render(int totalFrames, int blockSize, int noteAt = 0, int channel = 0,
                              int note = 60)
    {
        std::vector<float> out;
        for (int start = 0; start < totalFrames; start += blockSize)
        {
            const int n = std::min(blockSize, totalFrames - start);
            juce::MidiBuffer midi;
            if (noteAt >= start && noteAt < start + n)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), noteAt - start);
            const auto buffer = block(n, midi);
            out.insert(out.end(), buffer.getReadPointer(channel),
                       buffer.getReadPointer(channel) + n);
        }
        return out;
    }

    /** Plays a note and renders one-sample blocks until the layer goes idle; returns the number
        of blocks rendered (or limit when it is still sounding then). A layer that reads every
        frame goes idle in the block after its last sample, one that steps past its end in the
        block of its last sample. */
    int blocksUntilLayerIdle(int layer, int limit, int note = 60)
    {
        const auto& voice = engine.layers[static_cast<std::size_t>(layer)];
        block(1, noteOn(0, note));
        for (int rendered = 1; rendered < limit; ++rendered)
        {
            if (voice.position < 0.0f)
                return rendered;
            block(1);
        }
        return limit;
    }

    /** A note-on at the given offset as a MIDI buffer. */
    static juce::MidiBuffer noteOn(int offset, int note = 60, juce::uint8 velocity = 100)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, note, velocity), offset);
        return midi;
    }
};

/** n frames of a constant value. */
inline std::vector<float> constant(int n, float value)
{
    return std::vector<float>(static_cast<std::size_t>(n), value);
}

/** n frames of a sine at the given frequency (cycles per frame). */
inline std::vector<float> sine(int n, double cyclesPerFrame, float amplitude = 0.5f)
{
    std::vector<float> data(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        data[static_cast<std::size_t>(i)] =
            amplitude * static_cast<float>(
                            std::sin(2.0 * juce::MathConstants<double>::pi * cyclesPerFrame * i));
    return data;
}

/** Index of the first and one past the last sample whose magnitude exceeds the threshold. */
inline std::pair<int, int> soundingRange(const std::vector<float>& data, float threshold = 0.0f)
{
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(data.size()); ++i)
        if (std::abs(data[static_cast<std::size_t>(i)]) > threshold)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    return {first, last + 1};
}
