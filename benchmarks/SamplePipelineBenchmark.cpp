// Loading one sample into a layer: a 1 s, 48 kHz, 24-bit stereo file read, trimmed,
// normalised, faded and resampled to 44.1 kHz.

#include "sample_library/LayerSamplePipeline.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <benchmark/benchmark.h>

namespace
{
void loadOneSecondStereoFile(benchmark::State& state)
{
    ScopedFolder folder;
    const auto file = folder / "one-second.wav";
    writeSampleFile(file, {decayingTone(48000, 0.011), decayingTone(48000, 0.013)}, 48000.0, 24);

    LayerSamplePipeline pipeline(0, {[] { return false; }, [] { return false; }, [] { return false; }});
    for (auto _ : state)
    {
        const auto error = pipeline.loadFile(file, 44100.0);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(pipeline.getResampledLeft().data());
    }
}
} // namespace

BENCHMARK(loadOneSecondStereoFile)->Unit(benchmark::kMillisecond);
