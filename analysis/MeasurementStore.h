#pragma once

#include "FileAnalysis.h"

#include "../sample_library/FileStamp.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

struct sqlite3;

/** The measurements of sample files, kept in an SQLite database of their own (write-ahead
    log) and keyed by the file's path, size and modification time: a file that changed is
    measured again, an unchanged one never. Files that could not be read are kept too, with
    why, so they are not read again until they change.

    The database is a cache; the files are the truth. A damaged or cut-off database file is
    moved aside and built anew; a folder that cannot be written leaves the store in memory
    for this run, and message() says so. Opening checks the database (a read of all of it),
    so open it off the message thread. Any thread but the audio thread; calls are
    serialised. */
class MeasurementStore
{
public:
    /** $XDG_CACHE_HOME/Pellinax/sample-measurements.sqlite (~/.cache when unset). */
    static juce::File defaultFile();

    explicit MeasurementStore(const juce::File& databaseFile);
    ~MeasurementStore();

    /** True while the store keeps its measurements in memory only. */
    bool isInMemory() const;

    /** What the user should know: why the store is in memory, or that a damaged database
        was rebuilt. Empty when all is well. */
    juce::String message() const;

    struct Entry
    {
        juce::File file;
        FileStamp stamp;
        /** The analysis, or nothing when the file could not be read (then error says why). */
        std::optional<FileAnalysis::Analysis> analysis;
        juce::String error;
    };

    /** The stored entry of the file when it was measured with this stamp; nothing when the
        file is not in the store or has changed since. A type worked out by an older model is
        worked out again from the stored descriptors. */
    std::optional<Entry> find(const juce::File& file, const FileStamp& stamp);

    /** Stores (replaces) the entry of a file. Returns false when it could not be stored. */
    bool put(const Entry& entry);

    /** Stores many entries in one transaction (much quicker than one by one). */
    bool putAll(const std::vector<Entry>& entries);

    /** Forgets a file. */
    void remove(const juce::File& file);

    /** Every stored entry, in no particular order. */
    void forEach(const std::function<void(const Entry&)>& visit);

    int size();

private:
    enum class Opened
    {
        ok,
        damaged,
        unwritable
    };
    Opened open(const juce::String& path);
    void openOnDiskOrInMemory();
    void close();
    bool exec(const char* sql);
    void handleFailure(int code);
    Entry entryFrom(void* statement) const;

    juce::File file;
    sqlite3* db = nullptr;
    bool inMemory = false;
    juce::String why;
    mutable juce::CriticalSection lock;
};
