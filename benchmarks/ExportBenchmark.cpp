// Exporting a hit: the window waits for it, so it must be quick. Three layers of 2 s stereo
// samples at 44.1 kHz make a 2 s hit, which is rendered offline on an engine of the export's own
// (renderTwoSecondHit) and written as a 24-bit WAV file (writeTwoSecondHit); the
// export button and a drag out of the window do both (exportTwoSecondHit). The same for the
// longest sound, 60 s (renderSixtySecondHit), as a bound.

#include "processor/PluginProcessor.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "waveforms/OfflineRender.h"
#include "waveforms/WavExport.h"

#include <benchmark/benchmark.h>

namespace
{
/** A processor whose three layers hold stereo samples of the given length. */
struct LoadedProcessor
{
    ScopedFolder folder;
    AudioPluginAudioProcessor processor;
    OfflineRenderTarget target{[this] { return processor.makeOfflineHit(); }};

    explicit LoadedProcessor(int frames)
    {
        processor.prepareToPlay(44100.0, 512);
        for (int layer = 0; layer < 3; ++layer)
        {
            const auto file = folder / ("layer" + juce::String(layer) + ".wav");
            writeSampleFile(file,
                            {decayingTone(frames, 0.003 * (layer + 1)),
                             decayingTone(frames, 0.0031 * (layer + 1))},
                            44100.0, 24);
            processor.loadSample(layer, file, false);
        }
    }
};

void renderTwoSecondHit(benchmark::State& state)
{
    LoadedProcessor loaded(88200);
    for (auto _ : state)
    {
        const auto sound = OfflineRender::renderHit(loaded.target);
        benchmark::DoNotOptimize(sound.audio.getReadPointer(0));
    }
}

void writeTwoSecondHit(benchmark::State& state)
{
    LoadedProcessor loaded(88200);
    const auto sound = OfflineRender::renderHit(loaded.target);
    const auto file = loaded.folder / "hit.wav";
    for (auto _ : state)
        benchmark::DoNotOptimize(WavExport::write(sound, file));
}

void exportTwoSecondHit(benchmark::State& state)
{
    LoadedProcessor loaded(88200);
    const auto file = loaded.folder / "hit.wav";
    for (auto _ : state)
        benchmark::DoNotOptimize(WavExport::write(OfflineRender::renderHit(loaded.target), file));
}

void renderSixtySecondHit(benchmark::State& state)
{
    LoadedProcessor loaded(60 * 44100);
    for (auto _ : state)
    {
        const auto sound = OfflineRender::renderHit(loaded.target);
        benchmark::DoNotOptimize(sound.audio.getReadPointer(0));
    }
}
} // namespace

BENCHMARK(renderTwoSecondHit)->Unit(benchmark::kMillisecond);
BENCHMARK(writeTwoSecondHit)->Unit(benchmark::kMillisecond);
BENCHMARK(exportTwoSecondHit)->Unit(benchmark::kMillisecond);
BENCHMARK(renderSixtySecondHit)->Unit(benchmark::kMillisecond);
