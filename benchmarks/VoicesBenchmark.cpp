// Overlapping hits: processBlock in overlap mode with 1, 2, 4 and 8 hits sounding at once, each
// of three active layers of four seconds of 48 kHz stereo data with the combined stage, at
// 512-frame blocks. Reports the time per output frame and per voice-frame ("time/voice-frame":
// the time per frame divided by the hits sounding), to compare eight hits with one.

#include "BenchmarkProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using BenchmarkProcessor::setParameter;

std::vector<float> noiseBurst(int frames, unsigned seed)
{
    return BenchmarkProcessor::noiseBurst(frames, seed, 2.0f);
}

void overlappingVoices(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    constexpr int blockSize = 512;
    constexpr int frames = 4 * 48000;

    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(48000.0, blockSize);
    for (unsigned layer = 0; layer < 3; ++layer)
        processor.engine.layers[layer].submitBuffers(noiseBurst(frames, layer * 2 + 1),
                                                     noiseBurst(frames, layer * 2 + 2), false);
    setParameter(processor, "Overlap", 1.0f);
    setParameter(processor, "Pitch 1", 2.5f);
    setParameter(processor, "Filter 2", 0.3f);
    setParameter(processor, "Filter 4", 0.6f);
    setParameter(processor, "Attack 4", 0.2f);
    setParameter(processor, "Decay 1", 0.5f);
    setParameter(processor, "Sustain 1", 0.4f);

    // The hits start together, a few samples apart, and are struck again once they have
    // ended, so that all of them sound in nearly every block.
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer strike, none;
    for (int k = 0; k < voices; ++k)
        strike.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100 + k)), k * 7);
    const int blocksPerRound = frames / blockSize + 1;
    int block = 0;

    for (auto _ : state)
    {
        auto& midi = block == 0 ? strike : none;
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        block = (block + 1) % blocksPerRound;
    }

    const auto renderedFrames = static_cast<double>(state.iterations()) * blockSize;
    state.counters["time/frame"] = benchmark::Counter(
        renderedFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["time/voice-frame"] = benchmark::Counter(
        renderedFrames * voices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(overlappingVoices)
    ->ArgName("voices")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond);
