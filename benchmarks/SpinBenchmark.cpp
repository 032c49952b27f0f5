// pellinax-render --spin 100 end to end, in process: 100 random hits from the starter kit,
// each configured, loaded, rendered and written as a WAV and a preset.

#include "RenderOptions.h"
#include "SpinRenderer.h"
#include "StarterKit.h"
#include "tests/support/ScopedFolder.h"

#include <benchmark/benchmark.h>

namespace
{
void spinHundredHits(benchmark::State& state)
{
    ScopedFolder folder;
    int written = 0;
    if (StarterKit::writeAll(folder / "Samples", written).isNotEmpty())
    {
        state.SkipWithError("cannot write the starter kit");
        return;
    }

    RenderOptions options;
    options.spinCount = static_cast<int>(state.range(0));
    options.seed = 1;
    options.sampleRoot = folder / "Samples";
    options.output = folder / "hits";
    for (auto _ : state)
    {
        SpinRenderer spin(options);
        spin.run(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * options.spinCount);
}
} // namespace

BENCHMARK(spinHundredHits)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
