// The store of measurements across restarts, changed files and damaged databases, and the
// background analysis that fills it.
#include "analysis/AnalysisCommands.h"
#include "analysis/BackgroundAnalyser.h"
#include "analysis/MeasurementStore.h"
#include "sample_library/SampleFile.h"

#include "../support/SampleFiles.h"
#include "../support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sstream>
#include <unistd.h>

namespace
{
constexpr double pi = 3.141592653589793;

// Returns frames samples of a sine at hz whose amplitude starts at 0.5 and falls by a factor of e
// every tau seconds; the defaults give half a second at 48000 Hz, and after one tau the envelope
// is 0.5 / e, about 0.18.
std::vector<float> tone(double hz, double tau, int frames = 24000, double rate = 48000.0)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        samples[i] = 0.5f * static_cast<float>(std::exp(-t / tau) * std::sin(2.0 * pi * hz * t));
    }
    return samples;
}

/** Writes count samples into the folder, of pitches from 60 Hz up. */
juce::Array<juce::File> writeSamples(const juce::File& folder, int count)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < count; ++i)
    {
        const auto file = folder.getChildFile("tone " + juce::String(i) + ".wav");
        // File i has pitch 60 × 1.3^i and time constant 0.02 + 0.01 i seconds, so files 0, 1 and 2
        // are at 60, 78 and 101.4 Hz, and no two files share a pitch or a decay.
        writeMonoFile(file, tone(60.0 * std::pow(1.3, i), 0.02 + 0.01 * i), 48000.0);
        files.add(file);
    }
    return files;
}

/** Analyses the files in the background into the store; returns how many were measured (not
    found in the store). */
int analyseAll(MeasurementStore& store, const juce::Array<juce::File>& files)
{
    // Atomic, so the callback can add to it from whichever thread the analyser calls it on.
    std::atomic<int> measured{0};
    BackgroundAnalyser analyser(store);
    // The bool is true only when the entry was measured now rather than found in the store, so
    // summing it counts fresh measurements.
    analyser.onAnalysed = [&](const MeasurementStore::Entry&, bool now)
    { measured += now ? 1 : 0; };
    analyser.enqueue(files);
    // A wait that runs out is recorded as a test failure, but the count so far is still returned.
    EXPECT_TRUE(analyser.waitUntilDone(30000));
    EXPECT_EQ(analyser.pending(), 0);
    return measured;
}
} // namespace

TEST(MeasurementStore, KeepsMeasurementsAcrossRestartsAndMeasuresOnlyChangedFiles)
{
    ScopedFolder folder;
    // The database sits in a subfolder that does not exist yet, and the store is still expected to
    // be on disk.
    const auto database = folder / "cache/measurements.sqlite";
    const auto files = writeSamples(folder / "samples", 6);
    {
        MeasurementStore store(database);
        EXPECT_FALSE(store.isInMemory());
        EXPECT_TRUE(store.message().isEmpty());
        EXPECT_EQ(analyseAll(store, files), 6);
        EXPECT_EQ(analyseAll(store, files), 0); // the same run: nothing is measured again
    }
    // The file outlives the store, which is what the restart below reads.
    EXPECT_TRUE(database.existsAsFile());

    // A restart finds everything; a rewritten file (another size) is measured again, and so
    // is one whose modification time alone changed.
    writeMonoFile(files[2], tone(500.0, 0.05, 30000), 48000.0);
    // Only the modification time moves, an hour ahead, with the contents unchanged; that alone
    // makes the stamp differ.
    files[4].setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::hours(1));
    MeasurementStore store(database);
    // All six rows are read back from disk before any analysis runs.
    EXPECT_EQ(store.size(), 6);
    // The two are files[2] (rewritten) and files[4] (touched).
    EXPECT_EQ(analyseAll(store, files), 2);

    // What comes back is what was measured, infinities included.
    const SampleFile reader;
    juce::String error;
    const auto direct = FileAnalysis::ofFile(reader, files[2], error);
    const auto stored = store.find(files[2], FileStamp::of(files[2]));
    ASSERT_TRUE(direct && stored && stored->analysis);
    EXPECT_DOUBLE_EQ(stored->analysis->measurements.pitchHz, direct->measurements.pitchHz);
    EXPECT_DOUBLE_EQ(stored->analysis->measurements.loudnessLufs,
                     direct->measurements.loudnessLufs);
    EXPECT_EQ(stored->analysis->descriptors, direct->descriptors);
    EXPECT_EQ(stored->analysis->type, direct->type);

    // The entry holds a file, a stamp, a default Analysis and an empty error; the isinf check
    // below shows that a default Analysis has infinite loudness, so this tests that infinity
    // survives storage.
    MeasurementStore::Entry silent{
        folder / "silence.wav", {true, 10, 20}, FileAnalysis::Analysis{}, {}};
    ASSERT_TRUE(store.put(silent));
    const auto back = store.find(silent.file, silent.stamp);
    ASSERT_TRUE(back && back->analysis);
    EXPECT_TRUE(std::isinf(back->analysis->measurements.loudnessLufs));
    // One field of the stamp differs (10 becomes 11) and nothing is found, so a lookup matches the
    // stamp as well as the file.
    EXPECT_FALSE(store.find(silent.file, {true, 11, 20}).has_value());
}

TEST(MeasurementStore, RemembersUnreadableFilesUntilTheyChange)
{
    ScopedFolder folder;
    MeasurementStore store(folder / "measurements.sqlite");
    const auto broken = folder / "broken.wav";
    broken.replaceWithText("not a sound");
    std::atomic<int> measured{0};
    juce::String error;
    {
        BackgroundAnalyser analyser(store);
        analyser.onAnalysed = [&](const MeasurementStore::Entry& entry, bool now)
        {
            measured += now ? 1 : 0;
            error = entry.error;
        };
        // The same file is queued twice but measured only once, as the check of measured shows.
        analyser.enqueue({broken, broken});
        ASSERT_TRUE(analyser.waitUntilDone(10000));
    }
    EXPECT_EQ(measured, 1);
    EXPECT_TRUE(error.contains("broken.wav")) << error;
    const auto entry = store.find(broken, FileStamp::of(broken));
    ASSERT_TRUE(entry.has_value());
    // The failure is stored as an entry without an analysis, so a later lookup with the same stamp
    // finds it and does not read the file again.
    EXPECT_FALSE(entry->analysis.has_value());
}

TEST(MeasurementStore, RebuildsADamagedOrCutOffDatabase)
{
    ScopedFolder folder;
    const auto files = writeSamples(folder / "samples", 3);
    const auto database = folder / "measurements.sqlite";

    // A store with many rows, so that cutting it off loses pages.
    const auto fill = [&]
    {
        MeasurementStore store(database);
        analyseAll(store, files);
        // All 2000 rows share one stamp and carry an empty analysis, which with the three real
        // files makes 2003.
        for (int i = 0; i < 2000; ++i)
            store.put({folder / ("made up " + juce::String(i)),
                       {true, 1, 2},
                       FileAnalysis::Analysis{},
                       {}});
        EXPECT_EQ(store.size(), 2003);
    };
    // Set to the filled database's size before each damage; only the truncation reads it.
    juce::int64 whole = 0;

    const std::function<void()> damages[] = {
        [&] { database.replaceWithText("this is not a database, just some text"); },
        [&] { truncate(database.getFullPathName().toRawUTF8(), whole / 2); },
        [&]
        {
            // Pages overwritten with garbage, past the header.
            juce::MemoryBlock block;
            database.loadFileAsData(block);
            // Every seventh byte from offset 4096 on is replaced by (i × 31) truncated to a char,
            // and the first 4096 bytes are left as they were.
            for (size_t i = 4096; i < block.getSize(); i += 7)
                static_cast<char*>(block.getData())[i] = static_cast<char>(i * 31);
            database.replaceWithData(block.getData(), block.getSize());
        },
        [&] { database.replaceWithText(""); },
    };
    int damage = 0;
    for (const auto& harm : damages)
    {
        // The trace shows the value before the increment, so inside the loop damage == 1 means the
        // first damage, the text.
        SCOPED_TRACE(damage++);
        fill();
        whole = database.getSize();
        // More than 8192 bytes ensures that both the halving and the garbage reach well past the
        // first 4096 bytes.
        ASSERT_GT(whole, 8192);
        harm();
        MeasurementStore store(database);
        EXPECT_FALSE(store.isInMemory());
        if (damage == 1) // text is no database at all: it is moved aside
        {
            EXPECT_TRUE(store.message().contains("built anew")) << store.message();
            EXPECT_TRUE(
                database.getSiblingFile(database.getFileName() + ".damaged").existsAsFile());
        }
        // Whatever survived is usable; the samples are measured again where lost.
        analyseAll(store, files);
        for (const auto& file : files)
            EXPECT_TRUE(store.find(file, FileStamp::of(file)).has_value());
        // Visits every surviving row with a callback that does nothing; the test needs only the
        // walk to complete.
        store.forEach([](const MeasurementStore::Entry&) {});
    }
}

TEST(MeasurementStore, KeepsMeasurementsInMemoryWhereTheFolderCannotBeWritten)
{
    ScopedFolder folder;
    const auto files = writeSamples(folder / "samples", 2);
    const auto blocking = folder / "cache";
    // Because a file takes the place of the cache folder, no path beneath it can be created.
    blocking.replaceWithText("a file where the folder should be");

    MeasurementStore store(blocking.getChildFile("Pellinax/measurements.sqlite"));
    EXPECT_TRUE(store.isInMemory());
    EXPECT_TRUE(store.message().contains("cannot be written")) << store.message();
    EXPECT_EQ(analyseAll(store, files), 2);
    // Even in memory, a second pass over the same store measures nothing.
    EXPECT_EQ(analyseAll(store, files), 0);

    // A folder without write permission, where that means something (not for root).
    if (geteuid() != 0)
    {
        const auto locked = folder / "locked";
        locked.createDirectory();
        locked.setReadOnly(true);
        MeasurementStore lockedStore(locked.getChildFile("measurements.sqlite"));
        EXPECT_TRUE(lockedStore.isInMemory());
        // Write permission is given back before the scoped folder is cleaned up.
        locked.setReadOnly(false);
    }
}

TEST(MeasurementStore, TheDefaultFileIsInTheCacheFolder)
{
    const auto file = MeasurementStore::defaultFile();
    // The default database lies one folder below XDG_CACHE_HOME.
    EXPECT_EQ(file.getParentDirectory().getParentDirectory().getFullPathName(),
              juce::SystemStats::getEnvironmentVariable("XDG_CACHE_HOME", {}));
}
