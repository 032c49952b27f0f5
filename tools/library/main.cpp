// pellinax-library: lists, adds and removes library folders, brings the library index up to
// date and searches it, and measures the library's sounds, as the plug-in's browsers see them.

#include "analysis/AnalysisCommands.h"
#include "analysis/LibraryAnalysis.h"
#include "library_index/IndexStore.h"
#include "processor/DataLocations.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/SampleFormats.h"
#include "sample_library/SampleIndex.h"

#include <iostream>
#include <unistd.h>
#include <unordered_set>

namespace
{
// The usage text goes to standard output for --help, and to standard error with exit 2 when there
// are no arguments.
const char* const usage = R"(usage:
  pellinax-library list              the sample root and the library folders, one a line:
                                     state (ok or missing), tab, path
  pellinax-library add DIR           add a folder as a library folder
  pellinax-library remove DIR        take a library folder off the list (no file is touched)
  pellinax-library scan              bring the library index up to date; prints one line per
                                     change ("added", "removed" or "changed", tab, path) and
                                     a summary
  pellinax-library search WORDS...   the indexed samples whose path below their library
                                     holds every word (any order, any case), one a line:
                                     name, tab, folder, tab, library, tab, full path
  pellinax-library analyse           bring the index up to date, then measure every indexed
                                     sample not measured yet (a progress bar on a terminal);
                                     prints a summary
  pellinax-library type FILE...      the type of each file (kick, snare, clap, hat, cymbal,
                                     tom, percussion or other), one a line: type, tab, full
                                     path
  pellinax-library similar FILE      the 20 measured library samples that sound most like
                                     the file, nearest first: type, tab, full path
  pellinax-library measure FILE...   every measurement of each file, tab-separated, under a
                                     header line: path, type, length (s), peak (dBFS),
                                     loudness (LUFS), brightness (spectral centroid, Hz),
                                     low, mid and high shares of the energy (below 200 Hz,
                                     200 Hz - 4 kHz, above), attack (s, 10 % to 90 %), decay
                                     (s, peak to -40 dB), flatness (0 tone .. 1 noise), pitch
                                     (Hz, 0 when not tonal)
  pellinax-library --help            this text

The library folders are kept in $XDG_CONFIG_HOME/Pellinax/library-folders.xml (~/.config when
unset), shared with the plug-in; the index in $XDG_CACHE_HOME/Pellinax/library-index.sqlite,
the measurements in $XDG_CACHE_HOME/Pellinax/sample-measurements.sqlite (a file measured once
is not measured again until it changes). type, similar and measure read the stored
measurements and store what they measure; a file that cannot be read gets a line on standard
error saying why.

Exit codes: 0 done (a search found something), 1 a search found nothing or a file could not
be read, 2 wrong usage, 3 a folder or the settings could not be used, 4 the index could not be
read or written.
)";

// These values are the exit codes listed at the end of the usage text.
enum Exit
{
    done = 0,
    nothingFound = 1,
    wrongUsage = 2,
    folderProblem = 3,
    indexProblem = 4
};

int fail(const juce::String& message, int code)
{
    std::cerr << "pellinax-library: " << message << std::endl;
    return code;
}

// isSample is the filter the index stores use. It judges a file name by its extension alone.
bool isSample(const char* name)
{
    return SampleFormats::hasSampleExtension(juce::String::fromUTF8(name));
}

// A relative path resolves against the working directory.
juce::File folderArgument(const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

/** Says so on the error stream when the settings file is damaged or unreadable. */
void warnAboutSettings()
{
    // The warning does not stop anything: the command then carries on with whatever LibraryFolders
    // provides.
    if (const auto problem = LibraryFolders::read().problem; problem.isNotEmpty())
        std::cerr << "pellinax-library: warning: " << problem << std::endl;
}

int list()
{
    warnAboutSettings();
    // allLibraries gives the sample root together with the library folders. A path that is not an
    // existing directory is listed as missing.
    for (const auto& library : LibraryFolders::allLibraries(DataLocations::sampleRoot()))
        std::cout << (library.isDirectory() ? "ok" : "missing") << "\t" << library.getFullPathName()
                  << "\n";
    return done;
}

int add(const juce::File& folder)
{
    // This check runs before the settings are read, so a path that is not a folder never reaches
    // the list.
    if (!folder.isDirectory())
        return fail(folder.getFullPathName() + " is not a folder", folderProblem);
    warnAboutSettings();
    if (const auto error = LibraryFolders::add(folder); error.isNotEmpty())
        return fail(error, folderProblem);
    std::cout << "added\t" << folder.getFullPathName() << "\n";
    return done;
}

int remove(const juce::File& folder)
{
    // Membership is checked against the stored list first, so a path that is not on it fails with
    // exit 3 without calling remove.
    if (!LibraryFolders::list().contains(folder))
        return fail(folder.getFullPathName() + " is not a library folder", folderProblem);
    if (const auto error = LibraryFolders::remove(folder); error.isNotEmpty())
        return fail(error, folderProblem);
    std::cout << "removed\t" << folder.getFullPathName() << "\n";
    return done;
}

int scan()
{
    warnAboutSettings();
    // If the index file cannot be opened, the command exits 4 before any scan.
    IndexStore store(IndexStore::defaultFile(), isSample);
    if (const auto problem = store.getProblem(); problem.isNotEmpty())
        return fail(problem, indexProblem);

    // Nothing here sets the stop flag, so the scan always runs to its end.
    std::atomic<bool> stop{false};
    const auto changes =
        store.scan(LibraryFolders::allLibraries(DataLocations::sampleRoot()), stop);
    for (const auto& path : changes.added)
        std::cout << "added\t" << path << "\n";
    for (const auto& path : changes.removed)
        std::cout << "removed\t" << path << "\n";
    for (const auto& path : changes.changed)
        std::cout << "changed\t" << path << "\n";
    // Missing libraries and unreadable folders are only reported on standard error. Their samples
    // stay in the index.
    for (const auto& path : changes.missingLibraries)
        std::cerr << "pellinax-library: " << path << " is missing; its samples stay indexed"
                  << std::endl;
    if (changes.unreadableFolders > 0)
        std::cerr << "pellinax-library: " << changes.unreadableFolders
                  << " folder(s) could not be read and were skipped" << std::endl;
    // The summary is printed even when the scan reports a problem; in that case exit 4 follows.
    std::cout << store.countFiles() << " samples indexed: " << changes.added.size() << " added, "
              << changes.removed.size() << " removed, " << changes.changed.size() << " changed\n";
    if (changes.problem.isNotEmpty())
        return fail(changes.problem, indexProblem);
    return done;
}

int search(const juce::StringArray& words)
{
    IndexStore store(IndexStore::defaultFile(), isSample);
    if (const auto problem = store.getProblem(); problem.isNotEmpty())
        return fail(problem, indexProblem);

    // Only libraries whose folder exists at present are searched.
    juce::Array<juce::File> present;
    for (const auto& library : LibraryFolders::allLibraries(DataLocations::sampleRoot()))
        if (library.isDirectory())
            present.add(library);

    // The words are joined with spaces into one query, and the int maximum leaves the number of
    // results uncapped.
    const auto found =
        store.search(words.joinIntoString(" "), std::numeric_limits<int>::max(), present);
    // For example, /lib/Drums/Kicks/k1.wav in library /lib prints "k1.wav", "Drums/Kicks", "/lib"
    // and the full path, separated by tabs.
    for (const auto& entry : found)
        std::cout << entry.file.getFileName() << "\t"
                  << entry.file.getParentDirectory().getRelativePathFrom(entry.library) << "\t"
                  << entry.library.getFullPathName() << "\t" << entry.file.getFullPathName()
                  << "\n";
    // An empty result gives exit 1, which lets scripts test whether anything was found.
    return found.empty() ? nothingFound : done;
}
/** Says so on the error stream when the measurements are kept in memory only or were
    rebuilt. */
void warnAboutMeasurements(const MeasurementStore& store)
{
    if (const auto message = store.message(); message.isNotEmpty())
        std::cerr << "pellinax-library: warning: " << message << std::endl;
}

/** Draws "[#####     ]  120 / 400" over itself on a terminal. */
void drawProgress(int done, int total)
{
    constexpr int width = 40;
    // The bar fill uses integer division: 120 of 400 gives 40*120/400 = 12 hashes and 28 spaces. A
    // total of 0 draws a full bar. The leading \r sends the cursor back to the line start, so each
    // call overwrites the last.
    const int filled = total > 0 ? width * done / total : width;
    std::cerr << "\r[" << std::string(static_cast<size_t>(filled), '#')
              << std::string(static_cast<size_t>(width - filled), ' ') << "] " << done << " / "
              << total << std::flush;
}

int analyse()
{
    warnAboutSettings();
    // The index is built from the configuration for the sample root. The command exits 4 right
    // away if its store cannot be opened.
    auto index = std::make_shared<LibraryIndex>(SampleIndex::config(DataLocations::sampleRoot()));
    if (const auto problem = index->getStore().getProblem(); problem.isNotEmpty())
        return fail(problem, indexProblem);
    // This polls every 20 ms until the index counts at least one finished scan, so measuring
    // starts from an up-to-date index.
    while (index->getScansDone() == 0)
        juce::Thread::sleep(20);
    // If that first scan reports a problem, the command exits 4 before any measuring.
    if (const auto problem = index->getLastChanges().problem; problem.isNotEmpty())
        return fail(problem, indexProblem);

    LibraryAnalysis analysis(index, MeasurementStore::defaultFile());
    // The bar is drawn only when standard error is a terminal, so redirected output gets no \r
    // lines.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    bool drawn = false;
    // Each wait lasts up to 100 ms and returns false while work remains. Progress is the round
    // size minus what is still pending, and drawn records whether any bar was shown.
    while (!analysis.waitUntilCurrent(100))
        if (terminal && analysis.roundSize() > 0)
        {
            drawProgress(analysis.roundSize() - analysis.pendingCount(), analysis.roundSize());
            drawn = true;
        }
    const int total = analysis.measuredNow();
    // The final full bar and the line break appear only if a bar was drawn, so the summary starts
    // on a fresh line.
    if (drawn)
    {
        drawProgress(total, total);
        std::cerr << std::endl;
    }
    if (const auto message = analysis.message(); message.isNotEmpty())
        std::cerr << "pellinax-library: warning: " << message << std::endl;
    // The summary shows all measured samples, how many were measured in this run, and how many
    // could not be read. analyse exits 0 even when some files could not be read.
    std::cout << analysis.measuredCount() << " samples measured, " << total << " of them now; "
              << analysis.unreadableCount() << " could not be read\n";
    return done;
}

int type(const juce::StringArray& files)
{
    MeasurementStore store(MeasurementStore::defaultFile());
    warnAboutMeasurements(store);
    // AnalysisCommands produces the output and the exit code. Passing the store lets it reuse
    // stored measurements and save new ones.
    return AnalysisCommands::type(files, &store, std::cout, std::cerr);
}

int measure(const juce::StringArray& files)
{
    MeasurementStore store(MeasurementStore::defaultFile());
    warnAboutMeasurements(store);
    // This works the same way as type: the measurement store is opened, any warning is shown, and
    // AnalysisCommands does the work.
    return AnalysisCommands::measure(files, &store, std::cout, std::cerr);
}

int similar(const juce::String& file)
{
    MeasurementStore store(MeasurementStore::defaultFile());
    warnAboutMeasurements(store);
    // Only the samples of the library are candidates, not every file ever measured.
    IndexStore index(IndexStore::defaultFile(), isSample);
    // Candidates are matched by their full path string against the paths of every indexed file.
    std::unordered_set<juce::String> library;
    index.forEachFile([&](const IndexStore::IndexedFile& entry)
                      { library.insert(entry.file.getFullPathName()); });
    // An empty index only causes a warning. The search still runs, but the filter then rejects
    // every candidate.
    if (library.empty())
        std::cerr << "pellinax-library: the library index is empty: run \"pellinax-library "
                     "analyse\" first"
                  << std::endl;
    // This asks for the 20 nearest samples, limited to candidates in the index set.
    return AnalysisCommands::similar(file, store, std::cout, std::cerr, 20,
                                     [&](const juce::File& candidate)
                                     { return library.count(candidate.getFullPathName()) > 0; });
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    // --help or -h anywhere on the command line wins over everything else and exits 0.
    if (args.contains("--help") || args.contains("-h"))
    {
        std::cout << usage;
        return done;
    }
    if (args.isEmpty())
    {
        std::cerr << usage;
        return wrongUsage;
    }

    // Each command needs an exact argument count, or at least one argument for search, type and
    // measure. Any other count falls through to the wrong-usage exit.
    const auto command = args[0];
    if (command == "list" && args.size() == 1)
        return list();
    if (command == "add" && args.size() == 2)
        return add(folderArgument(args[1]));
    if (command == "remove" && args.size() == 2)
        return remove(folderArgument(args[1]));
    if (command == "scan" && args.size() == 1)
        return scan();
    if (command == "search" && args.size() >= 2)
    {
        // The command word is dropped, so only the words or files are passed on.
        args.remove(0);
        return search(args);
    }
    if (command == "analyse" && args.size() == 1)
        return analyse();
    if (command == "similar" && args.size() == 2)
        return similar(args[1]);
    if ((command == "type" || command == "measure") && args.size() >= 2)
    {
        args.remove(0);
        return command == "type" ? type(args) : measure(args);
    }
    // The message repeats the whole command line as given.
    return fail("unknown command or wrong arguments (see --help): " + args.joinIntoString(" "),
                wrongUsage);
}
