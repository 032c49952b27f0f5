#pragma once

#include "MeasurementStore.h"
#include "SimilarSounds.h"

#include "../library_index/LibraryIndex.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

/** The library's sounds, measured: the process's one analysis of every file the library index
    holds, shared by every instance of the plug-in in the process (like the index itself).

    One thread at background priority opens the store of measurements, then, after each scan
    of the index, measures every indexed file the store does not hold unchanged (keyed by
    path, size and modification time) and keeps what it knows in memory for the window: the
    measurements and type of a file, the files of a type, the nearest sounds. Nothing here
    runs on the audio thread, and no call waits for a measurement: answers come from the last
    published snapshot, which the thread replaces as it goes (every couple of seconds while it
    measures). Queries from any thread. */
class LibraryAnalysis : private juce::Thread
{
public:
    /** The process's analysis of this index, made by the first caller (later callers share
        it) and destroyed with its last user. */
    static std::shared_ptr<LibraryAnalysis> shared(std::shared_ptr<LibraryIndex> index);

    /** database: where the measurements are kept (MeasurementStore::defaultFile() in the
        product). The thread starts at once. */
    LibraryAnalysis(std::shared_ptr<LibraryIndex> index, const juce::File& database);
    ~LibraryAnalysis() override;

    struct Sound
    {
        SoundType type = SoundType::other;
        SoundMeasurements measurements;
    };

    /** What is known of a library file; nothing when it is not indexed, not measured yet or
        cannot be read. */
    std::optional<Sound> find(const juce::File& file) const;

    /** Every measured file of the library of that type, in name order. */
    std::vector<juce::File> filesOfType(SoundType type) const;

    /** The count measured library files nearest to the file by sound (see SimilarSounds),
        nearest first, without the file itself; empty while the file is not measured. */
    std::vector<SimilarSounds::Neighbour> nearest(const juce::File& file, int count = 20) const;

    /** Orders of a folder's list. */
    enum class Order
    {
        name,
        length,     // shortest first
        brightness, // darkest first
        loudness    // quietest first
    };
    static constexpr int numOrders = 4;
    static const char* orderName(Order order);

    /** Sorts files by the order; files not measured yet come last, in name order. */
    void sort(juce::Array<juce::File>& files, Order order) const;

    /** Files measured (in the last snapshot), files waiting to be measured, and files that
        could not be read. */
    int measuredCount() const;
    int pendingCount() const noexcept { return pending.load(); }
    /** Files the current (or last) round measures, all told. */
    int roundSize() const noexcept { return toMeasureInRound.load(); }
    /** Files measured (not found in the store) since the analysis started. */
    int measuredNow() const noexcept { return measuredSinceStart.load(); }
    int unreadableCount() const;

    /** Rounds finished (a round: the index's files looked at and every unmeasured one
        measured). A new round starts after each scan of the index. */
    int roundsDone() const noexcept { return rounds.load(); }
    /** True once the thread has opened the store and finished its first round. */
    bool isIdle() const noexcept { return idle.load(); }
    /** Waits until a round that started after the index's latest finished scan is done, or
        the time is up; true when it is done. Not on the message thread. */
    bool waitUntilCurrent(int timeoutMilliseconds) const;

    /** What the user should know about the store (in memory only, rebuilt), or empty. */
    juce::String message() const;

    /** How many files a round measures between two snapshots, at most. */
    static constexpr int filesPerSnapshot = 200;

private:
    void run() override;
    void round(MeasurementStore& store);

    struct Item
    {
        juce::int64 indexSize = 0, indexModified = 0; // as the index saw the file
        bool readable = false;
        Sound sound;
    };
    using Items = std::unordered_map<juce::String, Item>;

    struct Snapshot
    {
        Items items;
        std::vector<std::vector<juce::File>> byType; // per SoundTypes::all
        SimilarSounds similar;
        int measured = 0, unreadable = 0;
    };
    void publish(const Items& items);
    std::shared_ptr<const Snapshot> current() const;

    std::shared_ptr<LibraryIndex> index;
    const juce::File databaseFile;

    mutable std::mutex snapshotLock; // held only to copy or swap the pointer
    std::shared_ptr<const Snapshot> snapshot;

    std::vector<MeasurementStore::Entry> preloaded; // the store's entries, for the first round
    std::atomic<int> pending{0}, rounds{0}, roundStartScans{-1}, toMeasureInRound{0},
        measuredSinceStart{0};
    std::atomic<bool> idle{false};
    mutable std::mutex messageLock;
    juce::String storeMessage;

    JUCE_DECLARE_NON_COPYABLE(LibraryAnalysis)
};
