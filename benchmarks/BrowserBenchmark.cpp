// Choosing samples in the window.
//
// spinToSound: a click on the real window's spin button until the first samples of the new
// hit leave the processor: the three layers' new files (1 s, 48 kHz, stereo, 24-bit; folders
// already scanned) are read, shaped and handed to the engine, the hit is triggered, and the
// next block (64 frames) renders its start. Before each click the layers are given other
// files, so that every spin loads all three. Argument 0: WAV files; 1: FLAC files.
//
// undoSpin: the window's undo of a spin (the same files as spinToSound): the three earlier
// files are read and shaped again and handed to the engine, and the browsers are told.
//
// scanLargeRoot: three browsers, as the window has, over a sample root of 5,000 files in 50
// folders, each restoring a file of the last folder: the time until all three show their
// file, and the longest the message thread was kept from its other work meanwhile
// (longest_stall_ms).
//
// missingNameLookup: one look for a name that exists in none of the 50 folders, as a restore
// repeats it twice a second; cpu_percent is what three browsers spend on it, in per cent of
// one core.

#include "editor/PluginEditor.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "tools/common/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/** Runs the message loop in short slices until the condition holds (at most 20 s); returns
    the longest a slice overran, which is the longest the loop was busy with one thing. */
template <typename Condition>
double pumpUntil(Condition&& condition)
{
    double longest = 0.0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!condition() && Clock::now() < deadline)
    {
        const auto start = Clock::now();
        MessageLoop::runFor(2);
        longest = std::max(longest, millisecondsSince(start) - 2.0);
    }
    return longest;
}

/** A click as the mouse makes it, through the button's own mouse handling. */
void click(juce::Component& button)
{
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&](juce::ModifierKeys mods)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                &button, &button, now, centre, now, 1, false);
    };
    button.mouseDown(event(juce::ModifierKeys::leftButtonModifier));
    button.mouseUp(event({}));
}

template <typename Type>
Type* childOfType(juce::Component& parent, int index = 0)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*>(child))
            if (index-- == 0)
                return typed;
    return nullptr;
}

bool scanning(const DirectoryFileView& browser)
{
    return browser.folderList.isScanning() || browser.fileList.isScanning();
}

void spinToSound(benchmark::State& state)
{
    // Argument 1: FLAC files, whose decoding costs more than reading WAV.
    const juce::String extension = state.range(0) == 1 ? ".flac" : ".wav";
    ScopedFolder root;
    for (const auto* name : {"Hits/A", "Hits/B", "Hits/C", "Hits/D", "Other/X", "Other/Y",
                             "Other/Z"})
        writeSampleFile(root / (name + extension),
                        {decayingTone(48000, 0.011), decayingTone(48000, 0.013)}, 48000.0, 24);
    const std::array<juce::File, 3> others{root / ("Other/X" + extension),
                                           root / ("Other/Y" + extension),
                                           root / ("Other/Z" + extension)};

    AudioPluginAudioProcessor processor;
    processor.sampleLayers.setSampleRoot(root.get());
    processor.prepareToPlay(48000.0, 64);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    pumpUntil(
        [&]
        {
            auto* browser = childOfType<DirectoryFileView>(*editor, 2);
            return !scanning(*browser) && browser->fileList.getNumEntries() == 4;
        });
    auto* spin = childOfType<SpinButton>(*editor);

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    int silent = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int layer = 0; layer < 3; ++layer)
            processor.loadSample(layer, others[static_cast<std::size_t>(layer)], false);
        for (int i = 0; i < 200 && processor.engine.isPlaying(); ++i)
            processor.processBlock(buffer, midi); // the last hit ends; the layers take their data
        state.ResumeTiming();

        click(spin->button);
        processor.processBlock(buffer, midi);

        state.PauseTiming();
        silent += buffer.getMagnitude(0, 64) > 0.0f ? 0 : 1;
        MessageLoop::runFor(1);
        state.ResumeTiming();
    }
    if (silent > 0)
        state.SkipWithError("a spin's first block was silent");
    editor.reset();
}

void undoSpin(benchmark::State& state)
{
    ScopedFolder root;
    for (const auto* path : {"Hits/A.wav", "Hits/B.wav", "Hits/C.wav", "Hits/D.wav"})
        writeSampleFile(root / path, {decayingTone(48000, 0.011), decayingTone(48000, 0.013)},
                        48000.0, 24);

    AudioPluginAudioProcessor processor;
    processor.sampleLayers.setSampleRoot(root.get());
    processor.prepareToPlay(48000.0, 64);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    auto& window = dynamic_cast<AudioPluginAudioProcessorEditor&>(*editor);
    pumpUntil(
        [&]
        {
            auto* browser = childOfType<DirectoryFileView>(*editor, 2);
            return !scanning(*browser) && browser->fileList.getNumEntries() == 4;
        });
    auto* spin = childOfType<SpinButton>(*editor);
    for (int layer = 0; layer < 3; ++layer)
        processor.chooseSample(layer, root / "Hits/D.wav", false);

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    int failed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The spin lands (once any folder being read again is read) and its step closes.
        const int steps = processor.history.getNumUndoSteps();
        click(spin->button);
        pumpUntil([&] { return processor.history.getNumUndoSteps() > steps; });
        state.ResumeTiming();

        failed += window.stepHistory(true) ? 0 : 1;

        state.PauseTiming();
        for (int i = 0; i < 200 && processor.engine.isPlaying(); ++i)
            processor.processBlock(buffer, midi);
        MessageLoop::runFor(1);
        state.ResumeTiming();
    }
    if (failed > 0)
        state.SkipWithError("nothing to undo");
    editor.reset();
}

/** 50 folders ("Folder 01" to "Folder 50") of 100 empty files each ("Hit 001.wav" to
    "Hit 100.wav"): a large sample root, as far as listing and looking up names go. */
void fillLargeRoot(const juce::File& root)
{
    for (int folder = 1; folder <= 50; ++folder)
    {
        const auto dir = root.getChildFile(juce::String::formatted("Folder %02d", folder));
        dir.createDirectory();
        for (int file = 1; file <= 100; ++file)
            dir.getChildFile(juce::String::formatted("Hit %03d.wav", file)).create();
    }
}

void scanLargeRoot(benchmark::State& state)
{
    ScopedFolder root;
    fillLargeRoot(root.get());
    const juce::String name = "Hit 100.wav";

    juce::TimeSliceThread thread("scan");
    thread.startThread();
    double restoredMs = 0.0, longestStall = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::array<std::unique_ptr<DirectoryFileView>, 3> browsers;
        for (auto& browser : browsers)
        {
            browser = std::make_unique<DirectoryFileView>(thread, root.get());
            browser->setBounds(0, 0, 238, 150);
            browser->restore(name);
        }
        const double stall = pumpUntil(
            [&]
            {
                for (auto& browser : browsers)
                    if (browser->isRestoring())
                        return false;
                return true;
            });
        restoredMs = millisecondsSince(start);
        longestStall = std::max(longestStall, stall);
        if (browsers[2]->fileList.getSelectedFile().getFileName() != name)
            state.SkipWithError("the name was not restored");
    }
    thread.stopThread(2000);
    state.counters["restored_ms"] = restoredMs;
    state.counters["longest_stall_ms"] = longestStall;
}

void missingNameLookup(benchmark::State& state)
{
    ScopedFolder root;
    fillLargeRoot(root.get());

    juce::TimeSliceThread thread("scan");
    thread.startThread();
    DirectoryFileView browser(thread, root.get());
    browser.setBounds(0, 0, 238, 150);
    browser.restore({});
    pumpUntil([&] { return !scanning(browser) && browser.folderList.getNumEntries() == 50; });
    pumpUntil([&] { return !scanning(browser); });

    const auto start = Clock::now();
    for (auto _ : state)
        browser.restore("Missing.wav"); // one look through every folder
    const double secondsPerLook =
        millisecondsSince(start) / 1000.0 / static_cast<double>(state.iterations());

    state.counters["cpu_percent"] = secondsPerLook * DirectoryFileView::restorePollHz * 3 * 100.0;
    thread.stopThread(2000);
}
} // namespace

BENCHMARK(spinToSound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(undoSpin)->Unit(benchmark::kMillisecond);
BENCHMARK(scanLargeRoot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(missingNameLookup)->Unit(benchmark::kMicrosecond);
