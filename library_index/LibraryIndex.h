#pragma once

#include "IndexStore.h"
#include "SearchCache.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** The process's one library index with its one scanning thread, shared by every instance of
    the plug-in in the process (instances in other processes share the database on disk).

    The thread runs at background priority, never touches the audio thread, and scans when
    asked (requestScan: a window opening, the library folders changing, a folder seen to
    change) and otherwise every rescanInterval. Listeners hear of a finished scan that changed
    something on the message thread (ChangeBroadcaster). Searches read the database directly
    from the caller's thread, while a scan writes.

    Which libraries are there now (a drive may be unplugged) is known to the thread, which
    looks every presenceCheckMs: a search never reads the settings file nor asks the file
    system whether a folder exists, so a hung network drive cannot stall the window. Only the
    first search after requestScan (a window opening, the library folders changing) looks for
    itself, once. */
class LibraryIndex : public juce::ChangeBroadcaster, private juce::Thread
{
public:
    struct Config
    {
        juce::File database = IndexStore::defaultFile();
        std::function<juce::Array<juce::File>()> libraries; // read before every scan
        std::function<bool(const char* fileName)> isSample;
    };

    /** The process's index, made by the first caller with its config (later callers share
        it, whatever config they pass) and destroyed with its last user. */
    static std::shared_ptr<LibraryIndex> shared(const Config& config);

    explicit LibraryIndex(const Config& config);
    ~LibraryIndex() override;

    /** Asks for a scan soon (a request during a scan gives one more scan afterwards). */
    void requestScan();

    bool isScanning() const noexcept { return scanning.load(); }
    /** How many scans have finished. */
    int getScansDone() const noexcept { return scansDone.load(); }
    /** What the last finished scan changed. */
    IndexStore::Changes getLastChanges() const;

    /** Searches the libraries that are present now (see IndexStore::search). */
    std::vector<IndexStore::IndexedFile> search(const juce::String& text, int limit) const;

    /** The indexed files in a folder and all its subfolders, at any depth (the spin's draw
        over subfolders, the library view's folders), at most `limit`, by path; answered from
        memory once the names are there, without touching the disk. Given `drawFrom`, at
        most `limit` of them drawn at random (see SearchCache::filesBelow). */
    std::vector<IndexStore::IndexedFile> filesBelow(const juce::File& folder, int limit,
                                                    juce::Random* drawFrom = nullptr) const;

    /** What a folder holds, for the library view: the files directly in it (at most
        `fileLimit`), its subfolders with their counts, and its count in all; from memory once
        the names are there (see SearchCache::listFolder). */
    FolderListing listFolder(const juce::File& folder, int fileLimit) const;

    IndexStore& getStore() noexcept { return store; }

    /** True once the names are in memory (SearchCache), after the thread's first look at the
        database: searches are then answered from memory; before, from the database. */
    bool isSearchReady() const;
    /** The memory the in-memory names hold, in bytes. */
    std::size_t searchMemoryBytes() const;

    /** The libraries a search looks in: those of the config that are folders now. */
    juce::Array<juce::File> presentLibraries() const;

    static constexpr int rescanIntervalMs = 5 * 60 * 1000;
    static constexpr int presenceCheckMs = 3000;

private:
    void run() override;
    juce::Array<juce::File> findPresentLibraries() const;
    void setPresentLibraries(juce::Array<juce::File> libraries) const;

    const Config config;
    IndexStore store;
    juce::WaitableEvent wake;
    std::atomic<bool> scanRequested{true}; // the first scan runs at once
    std::atomic<bool> scanning{false};
    std::atomic<int> scansDone{0};
    std::atomic<bool> stopScan{false};

    void refreshCache();

    mutable std::mutex cacheLock; // held only to copy or swap the pointer
    std::shared_ptr<const SearchCache> cache;

    mutable std::mutex presentLock;
    mutable juce::Array<juce::File> present;
    mutable bool presentKnown = false;

    mutable std::mutex changesLock;
    IndexStore::Changes lastChanges;

    JUCE_DECLARE_NON_COPYABLE(LibraryIndex)
};
