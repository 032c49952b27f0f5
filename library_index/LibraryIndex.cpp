/*
 * Runs the shared index's background thread and answers reads from whichever source is ready. The
 * thread first loads the in-memory names (SearchCache) from the database. It then loops: it waits
 * for a request or the rescan interval, updating the present libraries every presenceCheckMs, and
 * scans through the store. When something changed, it swaps in fresh names and notifies listeners.
 * Reads copy the cache pointer under cacheLock and fall back to the database while there are no
 * names, or while a scan is filling an empty cache.
 */
#include "LibraryIndex.h"

#include <limits>
#include <utility>

// Only a weak pointer is kept here, so the index lives while some caller holds it; a call after
// the last holder let go makes a new index with the new config.
std::shared_ptr<LibraryIndex> LibraryIndex::shared(const Config& config)
{
    static std::mutex lock;
    static std::weak_ptr<LibraryIndex> current;

    const std::lock_guard<std::mutex> guard(lock);
    if (auto existing = current.lock())
        return existing;
    auto made = std::make_shared<LibraryIndex>(config);
    current = made;
    return made;
}

LibraryIndex::LibraryIndex(const Config& settings)
    : juce::Thread("Library index")
    , config(settings)
    , store(config.database, config.isSample)
{
    startThread(juce::Thread::Priority::background);
}

LibraryIndex::~LibraryIndex()
{
    // stopScan ends a running store.scan early, and the signal ends the wait in run; stopThread
    // then waits up to 4000 ms.
    stopScan = true;
    signalThreadShouldExit();
    wake.signal();
    stopThread(4000);
}

void LibraryIndex::requestScan()
{
    {
        // The libraries may have changed: the next search looks again.
        const std::lock_guard<std::mutex> lock(presentLock);
        presentKnown = false;
    }
    // A request made during a scan stays set and is consumed at the top of run, giving one more
    // scan.
    scanRequested = true;
    wake.signal();
}

IndexStore::Changes LibraryIndex::getLastChanges() const
{
    const std::lock_guard<std::mutex> lock(changesLock);
    return lastChanges;
}

std::vector<IndexStore::IndexedFile> LibraryIndex::search(const juce::String& text, int limit) const
{
    const auto libraries = presentLibraries();
    std::shared_ptr<const SearchCache> names;
    {
        const std::lock_guard<std::mutex> lock(cacheLock);
        names = cache;
    }
    // While a first index is being built the database knows more than the empty names.
    const bool useNames = names != nullptr && !(names->size() == 0 && scanning.load());
    return useNames ? names->search(text, limit, libraries) : store.search(text, limit, libraries);
}

juce::Array<juce::File> LibraryIndex::findPresentLibraries() const
{
    juce::Array<juce::File> found;
    if (config.libraries)
        for (const auto& library : config.libraries())
            if (library.isDirectory())
                found.add(library);
    return found;
}

void LibraryIndex::setPresentLibraries(juce::Array<juce::File> libraries) const
{
    const std::lock_guard<std::mutex> lock(presentLock);
    present = std::move(libraries);
    presentKnown = true;
}

juce::Array<juce::File> LibraryIndex::presentLibraries() const
{
    {
        const std::lock_guard<std::mutex> lock(presentLock);
        if (presentKnown)
            return present;
    }
    auto found = findPresentLibraries();
    setPresentLibraries(found);
    return found;
}

std::vector<IndexStore::IndexedFile> LibraryIndex::filesBelow(const juce::File& folder, int limit,
                                                              juce::Random* drawFrom) const
{
    std::shared_ptr<const SearchCache> names;
    {
        const std::lock_guard<std::mutex> lock(cacheLock);
        names = cache;
    }
    if (names != nullptr && !(names->size() == 0 && scanning.load()))
        return names->filesBelow(folder, limit, drawFrom);

    std::vector<IndexStore::IndexedFile> found;
    // From the database this gives the first `limit` files below the folder in path order; every
    // row is still read.
    store.forEachFile(
        [&](const IndexStore::IndexedFile& file)
        {
            if (static_cast<int>(found.size()) < limit && file.file.isAChildOf(folder))
                found.push_back(file);
        });
    return found;
}

FolderListing LibraryIndex::listFolder(const juce::File& folder, int fileLimit) const
{
    std::shared_ptr<const SearchCache> names;
    {
        const std::lock_guard<std::mutex> lock(cacheLock);
        names = cache;
    }
    if (names != nullptr && !(names->size() == 0 && scanning.load()))
        return names->listFolder(folder, fileLimit);
    // No limit is passed, because every file below the folder is needed for the counts; fileLimit
    // caps only the listed files.
    return FolderListing::fromFiles(folder, filesBelow(folder, std::numeric_limits<int>::max()),
                                    fileLimit);
}

bool LibraryIndex::isSearchReady() const
{
    const std::lock_guard<std::mutex> lock(cacheLock);
    return cache != nullptr;
}

std::size_t LibraryIndex::searchMemoryBytes() const
{
    const std::lock_guard<std::mutex> lock(cacheLock);
    return cache != nullptr ? cache->memoryBytes() : 0;
}

void LibraryIndex::refreshCache()
{
    // The names are built before the lock is taken, so searches keep using the old ones meanwhile.
    auto fresh = std::make_shared<const SearchCache>(store);
    std::shared_ptr<const SearchCache> old;
    {
        const std::lock_guard<std::mutex> lock(cacheLock);
        old = std::exchange(cache, std::move(fresh));
    }
    // The old names are freed here, on this thread, not under the lock.
}

void LibraryIndex::run()
{
    // What the last session indexed is searchable at once, before the first scan.
    setPresentLibraries(findPresentLibraries());
    refreshCache();

    while (!threadShouldExit())
    {
        // Consumes a pending request. scanRequested starts true, so the first pass scans at once.
        if (!scanRequested.exchange(false))
        {
            // Between scans, a look every few seconds at which libraries are there.
            const auto until =
                juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(rescanIntervalMs);
            while (!threadShouldExit() && !scanRequested.load() &&
                   juce::Time::getMillisecondCounter() < until)
            {
                wake.wait(presenceCheckMs);
                if (!threadShouldExit())
                    setPresentLibraries(findPresentLibraries());
            }
            if (threadShouldExit())
                break;
            // A request that arrived during the wait is consumed by the scan about to run.
            scanRequested = false;
        }

        scanning = true;
        // The full configured list is scanned, not only the folders present now, so the store can
        // drop unlisted libraries and keep the entries of missing ones.
        const auto libraries = config.libraries ? config.libraries() : juce::Array<juce::File>();
        juce::Array<juce::File> there;
        for (const auto& library : libraries)
            if (library.isDirectory())
                there.add(library);
        setPresentLibraries(there);
        auto changes = store.scan(libraries, stopScan);
        scanning = false;
        ++scansDone;

        // A scan that only reports missing libraries, unreadable folders or a problem keeps the
        // old names and sends no message.
        const bool changed =
            !changes.added.isEmpty() || !changes.removed.isEmpty() || !changes.changed.isEmpty();
        {
            const std::lock_guard<std::mutex> lock(changesLock);
            lastChanges = std::move(changes);
        }
        if (changed)
        {
            if (!threadShouldExit())
                refreshCache();
            sendChangeMessage();
        }
    }
}
