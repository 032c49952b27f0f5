#include "LibraryIndex.h"

#include <utility>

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
    stopScan = true;
    signalThreadShouldExit();
    wake.signal();
    stopThread(4000);
}

void LibraryIndex::requestScan()
{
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
    juce::Array<juce::File> present;
    if (config.libraries)
        for (const auto& library : config.libraries())
            if (library.isDirectory())
                present.add(library);
    std::shared_ptr<const SearchCache> names;
    {
        const std::lock_guard<std::mutex> lock(cacheLock);
        names = cache;
    }
    // While a first index is being built the database knows more than the empty names.
    const bool useNames = names != nullptr && !(names->size() == 0 && scanning.load());
    return useNames ? names->search(text, limit, present) : store.search(text, limit, present);
}

std::vector<IndexStore::IndexedFile> LibraryIndex::filesBelow(const juce::File& folder,
                                                              int limit) const
{
    std::shared_ptr<const SearchCache> names;
    {
        const std::lock_guard<std::mutex> lock(cacheLock);
        names = cache;
    }
    if (names != nullptr && !(names->size() == 0 && scanning.load()))
        return names->filesBelow(folder, limit);

    std::vector<IndexStore::IndexedFile> found;
    store.forEachFile(
        [&](const IndexStore::IndexedFile& file)
        {
            if (static_cast<int>(found.size()) < limit && file.file.isAChildOf(folder))
                found.push_back(file);
        });
    return found;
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
    refreshCache();

    while (!threadShouldExit())
    {
        if (!scanRequested.exchange(false))
        {
            wake.wait(rescanIntervalMs);
            if (threadShouldExit())
                break;
            scanRequested = false;
        }

        scanning = true;
        const auto libraries = config.libraries ? config.libraries() : juce::Array<juce::File>();
        auto changes = store.scan(libraries, stopScan);
        scanning = false;
        ++scansDone;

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
