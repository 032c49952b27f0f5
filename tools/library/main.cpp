// pellinax-library: lists, adds and removes library folders, brings the library index up to
// date and searches it, as the plug-in's browsers see them.

#include "library_index/IndexStore.h"
#include "processor/DataLocations.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/SampleFormats.h"

#include <iostream>

namespace
{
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
  pellinax-library --help            this text

The library folders are kept in $XDG_CONFIG_HOME/Pellinax/library-folders.xml (~/.config when
unset), shared with the plug-in; the index in $XDG_CACHE_HOME/Pellinax/library-index.sqlite.

Exit codes: 0 done (a search found something), 1 a search found nothing, 2 wrong usage,
3 a folder or the settings could not be used, 4 the index could not be read or written.
)";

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

bool isSample(const char* name)
{
    return SampleFormats::hasSampleExtension(juce::String::fromUTF8(name));
}

juce::File folderArgument(const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

/** Says so on the error stream when the settings file is damaged or unreadable. */
void warnAboutSettings()
{
    if (const auto problem = LibraryFolders::read().problem; problem.isNotEmpty())
        std::cerr << "pellinax-library: warning: " << problem << std::endl;
}

int list()
{
    warnAboutSettings();
    for (const auto& library : LibraryFolders::allLibraries(DataLocations::sampleRoot()))
        std::cout << (library.isDirectory() ? "ok" : "missing") << "\t" << library.getFullPathName()
                  << "\n";
    return done;
}

int add(const juce::File& folder)
{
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
    IndexStore store(IndexStore::defaultFile(), isSample);
    if (const auto problem = store.getProblem(); problem.isNotEmpty())
        return fail(problem, indexProblem);

    std::atomic<bool> stop{false};
    const auto changes =
        store.scan(LibraryFolders::allLibraries(DataLocations::sampleRoot()), stop);
    for (const auto& path : changes.added)
        std::cout << "added\t" << path << "\n";
    for (const auto& path : changes.removed)
        std::cout << "removed\t" << path << "\n";
    for (const auto& path : changes.changed)
        std::cout << "changed\t" << path << "\n";
    for (const auto& path : changes.missingLibraries)
        std::cerr << "pellinax-library: " << path << " is missing; its samples stay indexed"
                  << std::endl;
    if (changes.unreadableFolders > 0)
        std::cerr << "pellinax-library: " << changes.unreadableFolders
                  << " folder(s) could not be read and were skipped" << std::endl;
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

    juce::Array<juce::File> present;
    for (const auto& library : LibraryFolders::allLibraries(DataLocations::sampleRoot()))
        if (library.isDirectory())
            present.add(library);

    const auto found =
        store.search(words.joinIntoString(" "), std::numeric_limits<int>::max(), present);
    for (const auto& entry : found)
        std::cout << entry.file.getFileName() << "\t"
                  << entry.file.getParentDirectory().getRelativePathFrom(entry.library) << "\t"
                  << entry.library.getFullPathName() << "\t" << entry.file.getFullPathName()
                  << "\n";
    return found.empty() ? nothingFound : done;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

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
        args.remove(0);
        return search(args);
    }
    return fail("unknown command or wrong arguments (see --help): " + args.joinIntoString(" "),
                wrongUsage);
}
