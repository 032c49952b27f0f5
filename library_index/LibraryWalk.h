#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <string>

/** Walks a library folder to any depth and reports its sample files.

    Symbolic links are followed, but a folder already visited in this walk (a link back to
    an ancestor, two links to one folder) is entered only once, so link loops end. Hidden
    entries (names starting with ".") are skipped, as are entries whose names are not valid
    UTF-8. A folder that cannot be read is counted and skipped; a file that vanishes between
    listing and inspecting is left out. Any thread; never the audio thread. */
namespace LibraryWalk
{
struct Found
{
    std::string path; // UTF-8, absolute
    juce::int64 size = 0;
    juce::int64 modified = 0; // milliseconds since 1970
};

struct Outcome
{
    int folders = 0;           // folders listed
    int unreadableFolders = 0; // folders that could not be listed
    bool cancelled = false;
};

/** Calls found() for every file under `library` whose name `isSample` accepts. The walk stops
    early (cancelled) once `stop` becomes true. */
Outcome walk(const juce::File& library, const std::function<bool(const char* name)>& isSample,
             const std::function<void(const Found&)>& found, const std::atomic<bool>& stop);
} // namespace LibraryWalk
