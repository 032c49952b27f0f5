// What the window's waveform screens cost while a knob turns.
//
// redrawAfterKnobTurn: three layers of one-second stereo samples at 48 kHz; each iteration
// moves a knob ("Gain 1") and renders the four drawings again (SoundPreviews::update), as the
// window does at most 30 times a second while something changes. The processor is not used
// for it: the drawings have an engine of their own.
// checkWithoutChange: the same look at the parameters when nothing changed (what the
// window's timer costs at rest).

#include "editor/SampleLayersPlayback.h"
#include "processor/PluginProcessor.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "waveforms/gui/SoundPreviews.h"

#include <benchmark/benchmark.h>

namespace
{
struct ThreeLayers
{
    ScopedFolder folder;
    AudioPluginAudioProcessor processor;
    SampleLayersPlayback playback{processor.sampleLayers};

    ThreeLayers()
    {
        processor.prepareToPlay(48000.0, 512);
        for (int layer = 0; layer < 3; ++layer)
        {
            const auto file = folder / ("layer" + juce::String(layer) + ".wav");
            writeSampleFile(file, {decayingTone(48000, 0.011), decayingTone(48000, 0.013)}, 48000.0,
                            24);
            processor.loadSample(layer, file, false);
        }
    }
};

void redrawAfterKnobTurn(benchmark::State& state)
{
    ThreeLayers layers;
    SoundPreviews previews(layers.playback, layers.processor.parameters,
                           layers.processor.hostSampleRate);
    previews.update();
    auto* gain = layers.processor.parameters.getParameter("Gain 1");
    bool up = false;
    for (auto _ : state)
    {
        gain->setValueNotifyingHost((up = !up) ? 0.6f : 0.4f);
        benchmark::DoNotOptimize(previews.update());
    }
}

void checkWithoutChange(benchmark::State& state)
{
    ThreeLayers layers;
    SoundPreviews previews(layers.playback, layers.processor.parameters,
                           layers.processor.hostSampleRate);
    previews.update();
    for (auto _ : state)
        benchmark::DoNotOptimize(previews.update());
}
} // namespace

BENCHMARK(redrawAfterKnobTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(checkWithoutChange)->Unit(benchmark::kMicrosecond);
