/*
 * shared() keeps one instance per process, reachable through a weak_ptr. Its thread opens the
 * store, copies all of its entries, and starts a round whenever the index's scan count changes. A
 * round reuses snapshot items whose index size and time are unchanged, takes other files from the
 * preloaded entries or the store, measures whatever remains, and publishes as it goes. publish
 * builds an immutable Snapshot: the items, name-sorted lists per type, a prepared SimilarSounds
 * and the counts. It swaps the pointer in under snapshotLock, and queries copy that pointer and
 * then read the snapshot without locking.
 */
#include "LibraryAnalysis.h"

#include "../sample_library/SampleFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
bool namesInOrder(const juce::File& a, const juce::File& b)
{
    const int byName = a.getFileName().compareNatural(b.getFileName());
    // compareNatural puts "kick2" before "kick10". The full path breaks ties between files with
    // the same name in different folders, so the order is always fully determined.
    return byName != 0 ? byName < 0 : a.getFullPathName() < b.getFullPathName();
}

/** The key of a measured sound for an order other than by name. */
double keyOf(const SoundMeasurements& m, LibraryAnalysis::Order order)
{
    switch (order)
    {
    case LibraryAnalysis::Order::length:
        return m.lengthSeconds;
    case LibraryAnalysis::Order::brightness:
        return m.centroidHz;
    case LibraryAnalysis::Order::loudness:
        // A sample without a finite loudness sorts as the quietest.
        return std::isfinite(m.loudnessLufs) ? m.loudnessLufs : -std::numeric_limits<double>::max();
    case LibraryAnalysis::Order::name:
        break;
    }
    // Name order needs no key, and sort never asks for one in that case.
    return 0.0;
}
} // namespace

std::shared_ptr<LibraryAnalysis> LibraryAnalysis::shared(std::shared_ptr<LibraryIndex> index)
{
    static std::mutex lock;
    // Through the weak_ptr, the instance dies with its last user, and a later call makes a new
    // one. While one exists, the index passed to a call is ignored.
    static std::weak_ptr<LibraryAnalysis> current;

    const std::lock_guard<std::mutex> guard(lock);
    if (auto existing = current.lock())
        return existing;
    auto made =
        std::make_shared<LibraryAnalysis>(std::move(index), MeasurementStore::defaultFile());
    current = made;
    return made;
}

LibraryAnalysis::LibraryAnalysis(std::shared_ptr<LibraryIndex> libraryIndex,
                                 const juce::File& database)
    : juce::Thread("Library analysis")
    , index(std::move(libraryIndex))
    , databaseFile(database)
    , snapshot(std::make_shared<const Snapshot>())
{
    startThread(juce::Thread::Priority::background);
}

LibraryAnalysis::~LibraryAnalysis()
{
    stopThread(4000);
}

const char* LibraryAnalysis::orderName(Order order)
{
    switch (order)
    {
    case Order::name:
        return "name";
    case Order::length:
        return "length";
    case Order::brightness:
        return "brightness";
    case Order::loudness:
        return "loudness";
    }
    return "name";
}

std::shared_ptr<const LibraryAnalysis::Snapshot> LibraryAnalysis::current() const
{
    const std::lock_guard<std::mutex> guard(snapshotLock);
    // The copied pointer keeps this snapshot alive for the caller even after publish replaces it.
    return snapshot;
}

std::optional<LibraryAnalysis::Sound> LibraryAnalysis::find(const juce::File& file) const
{
    const auto known = current();
    const auto found = known->items.find(file.getFullPathName());
    // Unreadable files have items but are reported as unknown.
    if (found == known->items.end() || !found->second.readable)
        return std::nullopt;
    return found->second.sound;
}

std::vector<juce::File> LibraryAnalysis::filesOfType(SoundType type) const
{
    const auto known = current();
    const auto slot = static_cast<size_t>(type);
    return slot < known->byType.size() ? known->byType[slot] : std::vector<juce::File>();
}

std::vector<SimilarSounds::Neighbour> LibraryAnalysis::nearest(const juce::File& file,
                                                               int count) const
{
    const auto known = current();
    const auto found = known->items.find(file.getFullPathName());
    if (found == known->items.end() || !found->second.readable)
        return {};
    // Only measurements and type are filled in, which matches what publish gave SimilarSounds.
    FileAnalysis::Analysis sound;
    sound.measurements = found->second.sound.measurements;
    sound.type = found->second.sound.type;
    return known->similar.nearest(sound, count, file);
}

void LibraryAnalysis::sort(juce::Array<juce::File>& files, Order order) const
{
    const auto known = current();
    struct Keyed
    {
        juce::File file;
        bool measured;
        double key;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(files.size()));
    for (const auto& file : files)
    {
        const auto found = known->items.find(file.getFullPathName());
        // Under name order no file counts as measured, so the comparison falls through to names
        // alone.
        const bool measured =
            order != Order::name && found != known->items.end() && found->second.readable;
        keyed.push_back(
            {file, measured, measured ? keyOf(found->second.sound.measurements, order) : 0.0});
    }
    // Measured files come before unmeasured ones, then by ascending key, then by name. For
    // example, lengths of 0.5 s and 0.2 s put the 0.2 s file first.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b)
                     {
                         if (a.measured != b.measured)
                             return a.measured;
                         if (a.measured && a.key != b.key)
                             return a.key < b.key;
                         return namesInOrder(a.file, b.file);
                     });
    // clearQuick keeps the array's allocation for the files added back below.
    files.clearQuick();
    for (const auto& entry : keyed)
        files.add(entry.file);
}

int LibraryAnalysis::measuredCount() const
{
    return current()->measured;
}

int LibraryAnalysis::unreadableCount() const
{
    return current()->unreadable;
}

bool LibraryAnalysis::waitUntilCurrent(int timeoutMilliseconds) const
{
    const auto until =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (juce::Time::getMillisecondCounter() < until)
    {
        // A round that began after the index's last scan ended has seen everything it found.
        if (idle.load() && !index->isScanning() && roundStartScans.load() == index->getScansDone())
            return true;
        juce::Thread::sleep(10);
    }
    return false;
}

juce::String LibraryAnalysis::message() const
{
    const std::lock_guard<std::mutex> guard(messageLock);
    return storeMessage;
}

void LibraryAnalysis::publish(const Items& items)
{
    auto fresh = std::make_shared<Snapshot>();
    fresh->items = items;
    // Sizing the list to the type count lets every type index into it, including a type that has
    // no files.
    fresh->byType.resize(SoundTypes::count);
    for (const auto& [path, item] : items)
    {
        if (!item.readable)
        {
            ++fresh->unreadable;
            continue;
        }
        ++fresh->measured;
        const juce::File file(path);
        fresh->byType[static_cast<size_t>(item.sound.type)].push_back(file);
        FileAnalysis::Analysis analysis;
        analysis.measurements = item.sound.measurements;
        analysis.type = item.sound.type;
        fresh->similar.add(file, analysis);
    }
    // prepare must follow the last add, because nearest reads the prepared state.
    fresh->similar.prepare();
    for (auto& files : fresh->byType)
        std::sort(files.begin(), files.end(), namesInOrder);

    std::shared_ptr<const Snapshot> old;
    {
        const std::lock_guard<std::mutex> guard(snapshotLock);
        old = std::exchange(snapshot, std::move(fresh));
    }
    // The old snapshot is freed here, on this thread, not under the lock.
}

void LibraryAnalysis::run()
{
    // Opening reads the whole database to check it: done here, never on the message thread.
    MeasurementStore store(databaseFile);
    {
        const std::lock_guard<std::mutex> guard(messageLock);
        storeMessage = store.message();
    }
    // Every entry is copied here, so the first round can match files without asking the store one
    // file at a time.
    store.forEach([this](const MeasurementStore::Entry& entry) { preloaded.push_back(entry); });

    while (!threadShouldExit())
    {
        const int scans = index->getScansDone();
        // A round runs when the scan count has changed, or when the previous round has not
        // finished. At start, idle is false and roundStartScans is -1, so the first round always
        // runs.
        if (scans != roundStartScans.load() || !idle.load())
        {
            idle = false;
            roundStartScans = scans;
            round(store);
            // A round cut short by exit is not counted and does not mark the analysis idle.
            if (threadShouldExit())
                break;
            ++rounds;
            idle = true;
        }
        wait(250);
    }
}

void LibraryAnalysis::round(MeasurementStore& store)
{
    // What the index holds now; the previous snapshot's items are kept where the index saw
    // the same size and time.
    std::vector<IndexStore::IndexedFile> indexed;
    // The index's files are copied first, so the rest of the round works on a fixed list.
    index->getStore().forEachFile([&](const IndexStore::IndexedFile& file)
                                  { indexed.push_back(file); });

    std::unordered_map<juce::String, const MeasurementStore::Entry*> stored;
    for (const auto& entry : preloaded)
        stored.emplace(entry.file.getFullPathName(), &entry);

    const auto before = current();
    Items items;
    std::vector<std::pair<juce::File, Item>> toMeasure;
    for (const auto& file : indexed)
    {
        if (threadShouldExit())
            return;
        const auto path = file.file.getFullPathName();
        if (const auto known = before->items.find(path);
            known != before->items.end() && known->second.indexSize == file.size &&
            known->second.indexModified == file.modified)
        {
            items.emplace(path, known->second);
            continue;
        }
        Item item;
        item.indexSize = file.size;
        item.indexModified = file.modified;
        const auto stamp = FileStamp::of(file.file);
        std::optional<MeasurementStore::Entry> entry;
        // A preloaded entry is used only when its stamp still matches the file. In the first
        // round, a file with no preloaded entry is measured directly; the store itself is searched
        // only once preloaded is empty.
        if (const auto preload = stored.find(path);
            preload != stored.end() && preload->second->stamp == stamp)
            entry = *preload->second;
        else if (preloaded.empty())
            entry = store.find(file.file, stamp);
        if (entry)
        {
            // A stored entry without an analysis marks the file unreadable without reading it
            // again.
            item.readable = entry->analysis.has_value();
            if (entry->analysis)
                item.sound = {entry->analysis->type, entry->analysis->measurements};
            items.emplace(path, item);
        }
        else
        {
            toMeasure.emplace_back(file.file, item);
        }
    }
    // The preload is freed after the first round, so later rounds look files up in the store.
    stored.clear();
    preloaded.clear();
    preloaded.shrink_to_fit();
    // This first publish holds everything known without reading a single file; files still to
    // measure stay absent until they are measured.
    publish(items);

    toMeasureInRound = static_cast<int>(toMeasure.size());
    pending = static_cast<int>(toMeasure.size());
    const SampleFile reader;
    std::vector<MeasurementStore::Entry> batch;
    auto lastPublished = juce::Time::getMillisecondCounter();
    // flush writes the batch in one putAll call, publishes the items, and restarts the two-second
    // clock.
    const auto flush = [&]
    {
        store.putAll(batch);
        batch.clear();
        publish(items);
        lastPublished = juce::Time::getMillisecondCounter();
    };
    for (auto& [file, item] : toMeasure)
    {
        if (threadShouldExit())
            break;
        MeasurementStore::Entry entry;
        entry.file = file;
        entry.stamp = FileStamp::of(file);
        entry.analysis = FileAnalysis::ofFile(reader, file, entry.error);
        item.readable = entry.analysis.has_value();
        if (entry.analysis)
            item.sound = {entry.analysis->type, entry.analysis->measurements};
        items.emplace(file.getFullPathName(), item);
        if (entry.stamp.valid)
            batch.push_back(std::move(entry));
        --pending;
        ++measuredSinceStart;
        // The check runs after each file, so a flush happens every 200 stored files or once more
        // than 2 s have passed, whichever comes first.
        if (static_cast<int>(batch.size()) >= filesPerSnapshot ||
            juce::Time::getMillisecondCounter() - lastPublished > 2000)
            flush();
    }
    // The final flush publishes the finished state and saves whatever was measured before an exit
    // request stopped the loop.
    flush();
    pending = 0;
}
