// processBlock with three active layers of one second of 48 kHz stereo data and the combined
// stage, in parallel and in cut mode, at 64- and 512-frame blocks, with every layer pitched and
// "Quality" classic (linear reading) or high (band-limited reading); the same with every layer
// pitched down, and with every layer pitched up an octave or more; and the same unpitched,
// where both qualities read the frames themselves. A pitched layer at high quality replays the
// kept read of its step (made before the blocks run, as the plug-in makes it off the audio
// thread); "kept" 0 reads live at every block instead, as a step with no kept read does. A
// sweep of "Pitch 1" at every block reads live whatever is kept. Reports the time per output
// frame ("ns/frame"); the hit is played again whenever it ends.

#include "BenchmarkProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using BenchmarkProcessor::setParameter;

std::vector<float> noiseBurst(int frames, unsigned seed)
{
    return BenchmarkProcessor::noiseBurst(frames, seed, 4.0f);
}

void runBlocks(benchmark::State& state, int blockSize, bool cut, bool high, float pitch1,
               float pitch4, bool kept = true, bool sweep = false)
{
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(48000.0, blockSize);
    for (unsigned layer = 0; layer < 3; ++layer)
        processor.engine.layers[layer].submitBuffers(noiseBurst(48000, layer * 2 + 1),
                                                     noiseBurst(48000, layer * 2 + 2), false);
    // Settings that make every stage work: pitch, filters away from neutral, envelopes.
    setParameter(processor, "Cut", cut ? 1.0f : 0.0f);
    setParameter(processor, "Quality", high ? 1.0f : 0.0f);
    setParameter(processor, "Pitch 1", pitch1);
    setParameter(processor, "Pitch 4", pitch4);
    setParameter(processor, "Filter 2", 0.3f);
    setParameter(processor, "Filter 4", 0.6f);
    setParameter(processor, "Attack 4", 0.2f);
    setParameter(processor, "Decay 1", 0.5f);
    setParameter(processor, "Sustain 1", 0.4f);
    setParameter(processor, "Release 3", 0.4f);
    // The kept reads of these pitches, made as the message thread makes them.
    processor.sampleLayers.handlePendingWork();
    for (auto& voice : processor.engine.layers)
        voice.keepingReads = kept;

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer noteOn, none;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    auto* pitch = processor.parameters.getParameter("Pitch 1");
    const float sweepFrom = pitch->convertTo0to1(pitch1);
    int swept = 0;

    for (auto _ : state)
    {
        if (sweep)
        {
            // A host's automation moving the pitch by a hundredth of a semitone every block,
            // never back to a step it had.
            state.PauseTiming();
            pitch->setValueNotifyingHost(sweepFrom + static_cast<float>(++swept % 20000) * 1.0e-5f);
            state.ResumeTiming();
        }
        auto& midi = processor.engine.isPlaying() ? none : noteOn;
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }

    const auto frames = static_cast<double>(state.iterations()) * blockSize;
    // Seconds per output frame, printed with an SI prefix ("27.5n" is 27.5 ns).
    state.counters["time/frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}

// Layer 1 pitched up (its step 1.08), layers 2 and 3 down (0.93).
void processBlockBenchmark(benchmark::State& state)
{
    runBlocks(state, static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0,
              2.5f, -1.3f, state.range(3) != 0);
}

// Every layer pitched down (steps 0.81 and 0.93).
void processBlockPitchedDown(benchmark::State& state)
{
    runBlocks(state, 512, false, state.range(0) != 0, -2.5f, -1.3f, state.range(1) != 0);
}

// Every layer pitched up an octave or more (steps 2.99, 2.0 and 2.0).
void processBlockPitchedUp(benchmark::State& state)
{
    runBlocks(state, 512, false, state.range(0) != 0, 12.0f, 12.0f, state.range(1) != 0);
}

// The pitches of processBlockBenchmark, "Pitch 1" moved at every block (2.5 semitones on).
void processBlockPitchSwept(benchmark::State& state)
{
    runBlocks(state, 512, false, state.range(0) != 0, 2.5f, -1.3f, true, true);
}

void processBlockAtStepOne(benchmark::State& state)
{
    runBlocks(state, 512, false, state.range(0) != 0, 0.0f, 0.0f);
}
} // namespace

BENCHMARK(processBlockBenchmark)
    ->ArgNames({"block", "cut", "quality", "kept"})
    ->ArgsProduct({{64, 512}, {0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(processBlockPitchedDown)
    ->ArgNames({"quality", "kept"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(processBlockPitchedUp)
    ->ArgNames({"quality", "kept"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(processBlockPitchSwept)
    ->ArgNames({"quality"})
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(processBlockAtStepOne)
    ->ArgNames({"quality"})
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond);
