// The library index.
//
// firstIndex: a library of N sample files (100,000 by default; PELLINAX_LIBRARY_BENCHMARK_FILES
// sets another number) in N / 50 nested folders (vendor / pack / kit, four levels deep), the
// files empty (the index reads names, sizes and times only), indexed into a fresh database.
// bytes_per_file is the memory the index holds per file: SQLite's own (page cache and
// statements; the index lives on disk) and the names kept in memory for searching.
//
// rescanUnchanged: the same library scanned again with nothing changed.
//
// searchKeystroke: one search of the warm index as a keystroke in a browser runs it (one to
// three words, at most the browser's 500 results), over all N files, from the names the
// index keeps in memory; memory_bytes_per_file is what those names hold.
//
// filesBelow: the files under a folder as the spin's draw over subfolders and the wider
// library view ask the warm index for them, from its memory: a vendor's folder (N / 10 files
// at any depth below it; argument 0), the whole library (all N files; argument 1), and the
// spin's draw over the whole library (DirectoryFileView::maxSpinChoices of them at random;
// argument 2).
//
// listFolder: a folder as the library view lists it, from the warm index's memory: the files
// directly in it made into files, every subfolder counted. A vendor's folder (argument 0) and
// the library's top (argument 1).
//
// restoreProject: a state naming three samples deep in a library folder restored by a fresh
// processor: the places found and the three files (1 s, 48 kHz, stereo) loaded.

#include "library_index/IndexStore.h"
#include "library_index/LibraryIndex.h"
#include "library_index/SearchCache.h"
#include "processor/PluginProcessor.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/SampleFormats.h"
#include "sample_library/gui/DirectoryFileView.h"
#include "sample_library/gui/LibraryView.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
bool isSample(const char* name)
{
    return SampleFormats::hasSampleExtension(juce::String::fromUTF8(name));
}

int libraryFiles()
{
    const auto configured =
        juce::SystemStats::getEnvironmentVariable("PELLINAX_LIBRARY_BENCHMARK_FILES", "");
    return configured.isNotEmpty() ? juce::jmax(50, configured.getIntValue()) : 100000;
}

/** The library, written once per process. */
struct Library
{
    ScopedFolder folder;
    int files = libraryFiles();

    Library()
    {
        const char* kinds[] = {"Kick", "Snare", "Hat Closed", "Hat Open", "Clap", "Tom"};
        const char* extensions[] = {".wav", ".flac", ".aiff", ".ogg"};
        const int folders = files / 50;
        for (int f = 0; f < folders; ++f)
        {
            const auto dir = folder.get()
                                 .getChildFile("Vendor " + juce::String(f / 200))
                                 .getChildFile("Pack " + juce::String(f / 20))
                                 .getChildFile("Kit " + juce::String(f));
            dir.createDirectory();
            for (int i = 0; i < 50; ++i)
            {
                const auto name = juce::String(kinds[(f + i) % 6]) + " " + juce::String(i) + " v" +
                                  juce::String(f) + extensions[i % 4];
                close(open((dir.getFullPathName() + "/" + name).toRawUTF8(), O_CREAT | O_WRONLY,
                           0644));
            }
        }
    }

    static Library& get()
    {
        static Library library;
        return library;
    }
};

/** A library index of the library in a database of its own, warm: scanned, with the names of
    every file in memory (a first scan's count comes before them). */
struct WarmIndex
{
    Library& library = Library::get();
    ScopedFolder cache;
    LibraryIndex index{config()};

    WarmIndex()
    {
        while (index.getScansDone() == 0 || !index.isSearchReady() || index.isScanning() ||
               static_cast<int>(index.filesBelow(library.folder.get(), library.files).size()) <
                   library.files)
            juce::Thread::sleep(20);
    }

    LibraryIndex::Config config()
    {
        LibraryIndex::Config made;
        made.database = cache / "index.sqlite";
        made.libraries = [this] { return juce::Array<juce::File>{library.folder.get()}; };
        made.isSample = isSample;
        return made;
    }
};

void firstIndex(benchmark::State& state)
{
    auto& library = Library::get();
    ScopedFolder cache;
    std::atomic<bool> stop{false};
    int round = 0;
    for (auto _ : state)
    {
        IndexStore store(cache / ("index-" + juce::String(round++) + ".sqlite"), isSample);
        const auto changes = store.scan({library.folder.get()}, stop);
        if (changes.added.size() != library.files)
            state.SkipWithError("not every file was indexed");
        const SearchCache names(store);
        state.counters["bytes_per_file"] =
            static_cast<double>(static_cast<std::size_t>(sqlite3_memory_used()) +
                                names.memoryBytes()) /
            library.files;
    }
    state.counters["files"] = library.files;
}

void rescanUnchanged(benchmark::State& state)
{
    auto& library = Library::get();
    ScopedFolder cache;
    IndexStore store(cache / "index.sqlite", isSample);
    std::atomic<bool> stop{false};
    store.scan({library.folder.get()}, stop);
    for (auto _ : state)
        if (!store.scan({library.folder.get()}, stop).added.isEmpty())
            state.SkipWithError("an unchanged library changed");
}

void searchKeystroke(benchmark::State& state)
{
    WarmIndex warm;
    auto& library = warm.library;
    auto& index = warm.index;

    const juce::StringArray typed{"hat 12", "kick v3", "snare 49 v1", "clap pack 4", "tom"};
    int i = 0;
    std::size_t found = 0;
    for (auto _ : state)
        found += index.search(typed[i++ % typed.size()], DirectoryFileView::maxResults).size();
    benchmark::DoNotOptimize(found);
    state.counters["memory_bytes_per_file"] =
        static_cast<double>(index.searchMemoryBytes()) / library.files;
}

/** The folder a folder benchmark lists: a vendor's (argument 0) or the library's top. */
juce::File vendorOrTop(const Library& library, std::int64_t argument)
{
    return argument == 0 ? library.folder.get().getChildFile("Vendor 0") : library.folder.get();
}

void filesBelow(benchmark::State& state)
{
    WarmIndex warm;
    auto& library = warm.library;
    auto& index = warm.index;

    const auto folder = vendorOrTop(library, state.range(0));
    std::size_t found = 0;
    juce::Random random(1);
    for (auto _ : state)
        found = state.range(0) == 2
                    ? index.filesBelow(folder, DirectoryFileView::maxSpinChoices, &random).size()
                    : index.filesBelow(folder, library.files).size();
    state.counters["files"] = static_cast<double>(found);
}

void listFolder(benchmark::State& state)
{
    WarmIndex warm;
    auto& library = warm.library;
    auto& index = warm.index;

    const auto folder = vendorOrTop(library, state.range(0));
    int samples = 0;
    for (auto _ : state)
        samples = index.listFolder(folder, LibraryView::maxFilesListed).samples;
    state.counters["files"] = static_cast<double>(samples);
}

void restoreProject(benchmark::State& state)
{
    ScopedFolder home;
    const auto library = home / "Vendor Library";
    const auto settings = LibraryFolders::settingsFile();
    settings.deleteFile();
    LibraryFolders::add(library);
    std::array<juce::File, 3> files{library.getChildFile("A/B/C/Kick.flac"),
                                    library.getChildFile("A/B/D/Snare.wav"),
                                    library.getChildFile("E/Hat.aiff")};
    // The same names nearer the front, which the name alone would find first.
    for (const auto& file : files)
    {
        writeSampleFile(file, {decayingTone(48000, 0.011), decayingTone(48000, 0.013)}, 48000.0,
                        24);
        file.copyFileTo(home / ("Samples/Kicks/" + file.getFileName()));
    }

    juce::MemoryBlock saved;
    {
        AudioPluginAudioProcessor source;
        source.sampleLayers.setSampleRoot(home / "Samples");
        source.prepareToPlay(48000.0, 512);
        for (int n = 0; n < 3; ++n)
            source.loadSample(n, files[static_cast<std::size_t>(n)], false);
        source.getStateInformation(saved);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<AudioPluginAudioProcessor>();
        processor->sampleLayers.setSampleRoot(home / "Samples");
        processor->prepareToPlay(48000.0, 512);
        state.ResumeTiming();
        processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        state.PauseTiming();
        if (processor->getLoadedFile(2) != files[2])
            state.SkipWithError("the chosen file was not restored");
        processor.reset();
        state.ResumeTiming();
    }
    settings.deleteFile();
}
} // namespace

BENCHMARK(firstIndex)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(rescanUnchanged)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(filesBelow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(listFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(restoreProject)->Unit(benchmark::kMillisecond);
