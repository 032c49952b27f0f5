// Opening the plug-in's window, and what an instance costs in memory with and without it.
//
// openEditorCold: building the editor with every picture and font decoded from the embedded
// data (the caches are emptied first), as when a host opens the window for the first time.
// openEditorWarm: the same while the decoded pictures are still cached (a window reopened
// within a few seconds). paintWholeWindow: drawing all of it once, as its first frame.
// instanceHeap: bytes of heap an instance holds after construction and prepareToPlay, with no
// window, empty and with a one-second stereo sample in each layer; windowHeap: the bytes an
// open window adds (decoded pictures included).
//
// At a size (argument: percent): openAndDrawCold, building the window with empty caches and
// drawing its first frame, the pictures of that size's density decoded on the way;
// paintWholeWindowAt, drawing all of it again into the window's buffer; windowHeapAt, the bytes an
// open window that has drawn itself holds.

#include "editor/PluginEditor.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
double heapInUse()
{
    // Small blocks live in the arenas; large ones (decoded pictures) are mapped one by one.
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void openEditorCold(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        benchmark::DoNotOptimize(editor.get());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void openEditorWarm(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> keeper(
        new AudioPluginAudioProcessorEditor(processor));
    for (auto _ : state)
    {
        auto editor = std::make_unique<AudioPluginAudioProcessorEditor>(processor);
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void paintWholeWindow(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    AudioPluginAudioProcessorEditor editor(processor);
    for (auto _ : state)
    {
        auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image.getPixelData());
    }
}

void instanceHeap(benchmark::State& state)
{
    double held = 0.0;
    for (auto _ : state)
    {
        const double before = heapInUse();
        auto processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->prepareToPlay(48000.0, 512);
        held = heapInUse() - before;
        benchmark::DoNotOptimize(processor.get());
    }
    state.counters["heap_MB"] = held / (1024.0 * 1024.0);
}

void instanceHeapWithSamples(benchmark::State& state)
{
    ScopedFolder folder;
    std::array<juce::File, 3> files;
    for (int layer = 0; layer < 3; ++layer)
    {
        files[static_cast<std::size_t>(layer)] = folder / ("layer" + juce::String(layer) + ".wav");
        writeSampleFile(files[static_cast<std::size_t>(layer)],
                        {decayingTone(48000, 0.011), decayingTone(48000, 0.013)}, 48000.0, 24);
    }

    double held = 0.0;
    for (auto _ : state)
    {
        const double before = heapInUse();
        auto processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->prepareToPlay(48000.0, 512);
        for (int layer = 0; layer < 3; ++layer)
            processor->loadSample(layer, files[static_cast<std::size_t>(layer)], false);
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi); // the engine takes the layers' data
        held = heapInUse() - before;
        benchmark::DoNotOptimize(processor.get());
    }
    state.counters["heap_MB"] = held / (1024.0 * 1024.0);
}

void windowHeap(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    double added = 0.0;
    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        const double before = heapInUse();
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        added = heapInUse() - before;
        editor.reset();
    }
    state.counters["heap_MB"] = added / (1024.0 * 1024.0);
}
/** A window at the size, as a project that keeps that size opens it. */
std::unique_ptr<juce::AudioProcessorEditor> openAt(AudioPluginAudioProcessor& processor,
                                                   int percent)
{
    processor.windowSize = percent;
    return std::unique_ptr<juce::AudioProcessorEditor>(processor.createEditorIfNeeded());
}

void openAndDrawCold(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    const auto percent = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        auto editor = openAt(processor, percent);
        auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image.getPixelData());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void paintWholeWindowAt(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    auto editor = openAt(processor, static_cast<int>(state.range(0)));
    // As a window on Linux redraws: into the ARGB buffer it keeps from one redraw to the next,
    // cleared first.
    juce::Image frame(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g(frame); // the first frame, which decodes the pictures, is not timed
        editor->paintEntireComponent(g, true);
    }
    for (auto _ : state)
    {
        frame.clear(frame.getBounds());
        juce::Graphics g(frame);
        editor->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(frame.getPixelData());
    }
}

void windowHeapAt(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    double added = 0.0;
    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        const double before = heapInUse();
        auto editor = openAt(processor, static_cast<int>(state.range(0)));
        {
            // One frame, drawn into an image that is freed before the count.
            auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            benchmark::DoNotOptimize(image.getPixelData());
        }
        added = heapInUse() - before;
        editor.reset();
    }
    state.counters["heap_MB"] = added / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK(openAndDrawCold)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(paintWholeWindowAt)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(windowHeapAt)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openEditorCold)->Unit(benchmark::kMillisecond);
BENCHMARK(openEditorWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(paintWholeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(instanceHeap)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(instanceHeapWithSamples)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(windowHeap)->Unit(benchmark::kMillisecond)->Iterations(5);
