// The sample analysis: measuring one-shots (read from their files, as the background thread
// does) and "more like this" over a large library.

#include "StarterKit.h"
#include "analysis/FileAnalysis.h"
#include "analysis/LibraryAnalysis.h"
#include "analysis/MeasurementStore.h"
#include "analysis/SimilarSounds.h"
#include "sample_library/SampleFile.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
/** The starter kit's 48 one-shots (WAV and AIFF, 44.1 and 48 kHz, 16 and 24 bits), each read
    and measured per iteration. "s/1000 files" is the processor time 1,000 such files cost. */
void analyseStarterKitFiles(benchmark::State& state)
{
    ScopedFolder folder;
    int written = 0;
    StarterKit::writeAll(folder.get(), written);
    const auto files = folder.get().findChildFiles(juce::File::findFiles, true);
    const SampleFile reader;
    for (auto _ : state)
        for (const auto& file : files)
        {
            juce::String error;
            auto analysis = FileAnalysis::ofFile(reader, file, error);
            benchmark::DoNotOptimize(analysis);
        }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["s/1000 files"] = benchmark::Counter(
        static_cast<double>(files.size()) / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/** count analysed samples with measurements spread as a library's are. */
SimilarSounds libraryOf(int count)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SimilarSounds sounds;
    for (int i = 0; i < count; ++i)
    {
        FileAnalysis::Analysis a;
        auto& m = a.measurements;
        m.centroidHz = 50.0 * std::pow(2.0, 8.0 * unit(random));
        m.lowShare = unit(random) * 0.8;
        m.highShare = (1.0 - m.lowShare) * unit(random);
        m.midShare = 1.0 - m.lowShare - m.highShare;
        m.flatness = unit(random);
        m.attackSeconds = 0.0005 * std::pow(2.0, 6.0 * unit(random));
        m.decaySeconds = 0.02 * std::pow(2.0, 7.0 * unit(random));
        m.pitchHz = unit(random) < 0.5 ? 40.0 * std::pow(2.0, 6.0 * unit(random)) : 0.0;
        m.loudnessLufs = -30.0 + 25.0 * unit(random);
        a.type = SoundTypes::all[static_cast<size_t>(i) % SoundTypes::all.size()];
        sounds.add(juce::File("/library/sample " + juce::String(i) + ".wav"), a);
    }
    sounds.prepare();
    return sounds;
}

/** "More like this": the 20 nearest of 100,000 analysed samples. */
void similarAmongHundredThousand(benchmark::State& state)
{
    const auto sounds = libraryOf(100000);
    FileAnalysis::Analysis query;
    query.measurements.centroidHz = 900.0;
    query.measurements.lowShare = 0.3;
    query.measurements.midShare = 0.5;
    query.measurements.highShare = 0.2;
    query.measurements.decaySeconds = 0.3;
    query.type = SoundType::snare;
    for (auto _ : state)
    {
        auto nearest = sounds.nearest(query, 20);
        benchmark::DoNotOptimize(nearest);
    }
}

/** Reading 100,000 stored analyses back and preparing the search: what opening the library's
    "more like this" costs once. */
void loadHundredThousandFromStore(benchmark::State& state)
{
    ScopedFolder folder;
    MeasurementStore store(folder / "measurements.sqlite");
    {
        FileAnalysis::Analysis a;
        a.measurements.centroidHz = 1000.0;
        std::vector<MeasurementStore::Entry> entries;
        for (int i = 0; i < 100000; ++i)
            entries.push_back(
                {juce::File("/library/sample " + juce::String(i) + ".wav"), {true, 1, 2}, a, {}});
        store.putAll(entries);
    }
    for (auto _ : state)
    {
        SimilarSounds sounds;
        store.forEach(
            [&](const MeasurementStore::Entry& entry)
            {
                if (entry.analysis)
                    sounds.add(entry.file, *entry.analysis);
            });
        sounds.prepare();
        benchmark::DoNotOptimize(sounds);
    }
}
/** A measured library of 10,000 short samples (index and store on disk), for the benchmarks
    of the library's analysis: written and measured once. */
struct MeasuredLibrary
{
    static constexpr int count = 10000;
    ScopedFolder folder;
    LibraryIndex::Config config;

    MeasuredLibrary()
    {
        const auto library = folder / "Library";
        for (int i = 0; i < count; ++i)
            writeMonoFile(library.getChildFile("Pack " + juce::String(i / 500) + "/s" +
                                               juce::String(i) + ".wav"),
                          decayingTone(400 + (i % 97) * 20, 0.002 + 0.0003 * (i % 89)), 44100.0);
        config.database = folder / "index.sqlite";
        config.libraries = [library] { return juce::Array<juce::File>{library}; };
        config.isSample = [](const char* name) { return juce::String(name).endsWith(".wav"); };
        auto index = std::make_shared<LibraryIndex>(config);
        while (index->getScansDone() == 0)
            juce::Thread::sleep(10);
        LibraryAnalysis analysis(index, folder / "measurements.sqlite");
        analysis.waitUntilCurrent(600000);
    }

    static MeasuredLibrary& get()
    {
        static MeasuredLibrary library;
        return library;
    }
};

/** A new analysis over a library measured before (a window opening after the host started again):
   the store opened and read, every indexed file looked up, the first snapshot published. Wall time
   on the analysis thread, at background priority. */
void analysisStartOverTenThousand(benchmark::State& state)
{
    auto& library = MeasuredLibrary::get();
    auto index = std::make_shared<LibraryIndex>(library.config);
    while (index->getScansDone() == 0)
        juce::Thread::sleep(10);
    for (auto _ : state)
    {
        LibraryAnalysis analysis(index, library.folder / "measurements.sqlite");
        analysis.waitUntilCurrent(600000);
        benchmark::DoNotOptimize(analysis.measuredCount());
    }
}

/** Sorting a folder of 1,000 measured samples by brightness (the file list does it on the
    message thread whenever its rows change). */
void sortThousandByBrightness(benchmark::State& state)
{
    auto& library = MeasuredLibrary::get();
    auto index = std::make_shared<LibraryIndex>(library.config);
    while (index->getScansDone() == 0)
        juce::Thread::sleep(10);
    LibraryAnalysis analysis(index, library.folder / "measurements.sqlite");
    analysis.waitUntilCurrent(600000);
    juce::Array<juce::File> files;
    for (int i = 0; i < 1000; ++i)
        files.add(
            (library.folder / "Library")
                .getChildFile("Pack " + juce::String(i / 500) + "/s" + juce::String(i) + ".wav"));
    for (auto _ : state)
    {
        auto sorted = files;
        analysis.sort(sorted, LibraryAnalysis::Order::brightness);
        benchmark::DoNotOptimize(sorted);
    }
}
} // namespace

BENCHMARK(analysisStartOverTenThousand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(sortThousandByBrightness)->Unit(benchmark::kMillisecond);
BENCHMARK(analyseStarterKitFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(similarAmongHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(loadHundredThousandFromStore)->Unit(benchmark::kMillisecond)->Iterations(1);
