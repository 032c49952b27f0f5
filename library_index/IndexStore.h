#pragma once

#include "Sqlite.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The library index on disk: every sample file of the library folders, with its size and
    modification time, in an SQLite database, so that a large library is searchable at once
    when Pellinax starts, and a scan only looks at what changed.

    The files are the truth: the index is a cache keyed by path, size and modification time.
    A database that is missing, of another schema version or damaged is rebuilt from the
    files; nothing the user made lives in it.

    Schema (version 1, in SQLite's user_version), for readers that join it (measurements
    keyed by path, size and modification time):

        CREATE TABLE files(
            path     TEXT PRIMARY KEY NOT NULL, -- absolute path of the sample file, UTF-8
            library  TEXT NOT NULL,             -- the library folder it was found in
            size     INTEGER NOT NULL,          -- bytes
            modified INTEGER NOT NULL,          -- modification time, ms since 1970 (UTC)
            words    TEXT NOT NULL              -- its path below the library, lower case
        ) WITHOUT ROWID;
        CREATE INDEX files_by_library ON files(library);

    The database uses write-ahead logging: readers in this and other processes read while a
    scan writes. Every operation here is safe from any thread but the audio thread; scans
    are serialised, reads take a separate connection. */
class IndexStore
{
public:
    static constexpr int schemaVersion = 1;

    /** $XDG_CACHE_HOME/Pellinax/library-index.sqlite (~/.cache when unset). */
    static juce::File defaultFile();

    /** Opens the database, making it when missing and rebuilding it when damaged. Never
        throws: an index that cannot be opened at all (an unwritable cache folder) lists
        nothing and says why in getProblem(). isSample decides which file names are indexed. */
    IndexStore(const juce::File& databaseFile, std::function<bool(const char* name)> isSample);
    ~IndexStore();

    /** Why the index is not usable, or empty. */
    juce::String getProblem() const;
    const juce::File& getFile() const noexcept { return file; }

    struct IndexedFile
    {
        juce::File file;
        juce::File library;
        juce::int64 size = 0;
        juce::int64 modified = 0; // ms since 1970
    };

    struct Changes
    {
        juce::StringArray added, removed, changed; // full paths
        juce::StringArray missingLibraries;        // listed, but not there now (kept)
        int unreadableFolders = 0;
        int filesSeen = 0;
        bool cancelled = false;
        juce::String problem; // the scan could not write the index
    };

    /** Brings the index up to date with the libraries: files added, removed, changed (size or
        modification time) since the last scan. A library that is missing now keeps its
        entries (an unplugged drive comes back); a library no longer listed loses them. Stops
        early, keeping what it wrote, once `stop` becomes true. */
    Changes scan(const juce::Array<juce::File>& libraries, const std::atomic<bool>& stop);

    /** The indexed files whose path below their library holds every word of `text` (split at
        spaces; any order, any case), only in the given libraries, at most `limit`, in name
        order. An empty text finds nothing. */
    std::vector<IndexedFile> search(const juce::String& text, int limit,
                                    const juce::Array<juce::File>& libraries) const;

    /** Every indexed file (of one library, or of all when none is given), in path order. */
    void forEachFile(const std::function<void(const IndexedFile&)>& visit,
                     const juce::File& library = {}) const;

    juce::int64 countFiles() const;

    /** Lower case for searching, the same in every locale (see the definition). */
    static juce::String fold(const juce::String& text);
    /** The words of a search: split at spaces, folded, without repeats. */
    static juce::StringArray searchWords(const juce::String& text);
    /** Sorts search results by file name (natural order), then path. */
    static void sortByName(std::vector<IndexedFile>& files);

private:
    void open();
    void setProblem(const juce::String& why);
    void rebuild(const juce::String& why);
    void scanLibrary(const juce::File& library, const std::atomic<bool>& stop, Changes& changes);

    const juce::File file;
    const std::function<bool(const char*)> isSample;

    mutable std::mutex writeLock;
    std::unique_ptr<Sqlite::Connection> writer;
    mutable std::mutex readLock;
    mutable std::unique_ptr<Sqlite::Connection> reader;
    mutable std::atomic<bool> damaged{false};
    mutable std::mutex problemLock;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE(IndexStore)
};
