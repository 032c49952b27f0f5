// The library's analysis fed from the library index: real files in a temporary library, the
// real index and store, one analysis shared by every user in the process.
#include "analysis/LibraryAnalysis.h"

#include "StarterKit.h"

#include "../support/SampleFiles.h"
#include "../support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Only names ending in .wav or .aif, in any case, are indexed as samples, so broken.wav below is
// indexed even though it holds text.
bool isSample(const char* name)
{
    const auto text = juce::String::fromUTF8(name);
    return text.endsWithIgnoreCase(".wav") || text.endsWithIgnoreCase(".aif");
}

// The database lives under home, so a second index made from the same home reopens the same store,
// as the restart test needs.
std::shared_ptr<LibraryIndex> indexOf(const ScopedFolder& home, const juce::File& library)
{
    LibraryIndex::Config config;
    config.database = home / "index.sqlite";
    config.libraries = [library] { return juce::Array<juce::File>{library}; };
    config.isSample = isSample;
    return std::make_shared<LibraryIndex>(config);
}

/** Waits until the index has scanned at least `scans` times and the analysis has caught up. */
void settle(LibraryIndex& index, const LibraryAnalysis& analysis, int scans = 1)
{
    // Polls every 10 ms for up to 3000 tries, about 30 seconds, before the check below fails.
    for (int i = 0; i < 3000 && index.getScansDone() < scans; ++i)
        juce::Thread::sleep(10);
    ASSERT_GE(index.getScansDone(), scans);
    // Then gives the analysis up to 60 seconds to measure what the scans found.
    ASSERT_TRUE(analysis.waitUntilCurrent(60000));
}

/** The starter kit's kicks, snares and hats in a library of their own. */
juce::File writeKit(const ScopedFolder& home)
{
    const auto library = home / "Library";
    for (const auto& sample : StarterKit::samples())
    {
        // Only these three folders are written; the count of 24 below depends on it.
        if (sample.folder != "Kicks" && sample.folder != "Snares" && sample.folder != "Hats")
            continue;
        const auto folder = library.getChildFile(sample.folder);
        folder.createDirectory();
        EXPECT_EQ(StarterKit::write(sample, folder.getChildFile(sample.fileName)), "");
    }
    return library;
}

} // namespace

TEST(LibraryAnalysis, MeasuresTheIndexedLibraryAndAnswersByType)
{
    ScopedFolder home;
    const auto library = writeKit(home);
    auto index = indexOf(home, library);
    LibraryAnalysis analysis(index, home / "measurements.sqlite");
    settle(*index, analysis);

    // All 24 files are new to an empty store, so each is measured in this run and nothing is left
    // pending.
    EXPECT_EQ(analysis.measuredCount(), 24);
    EXPECT_EQ(analysis.measuredNow(), 24);
    EXPECT_EQ(analysis.pendingCount(), 0);

    // Most of the kit's kicks are typed as kicks (the classifier's accuracy is its own test).
    const auto kicks = analysis.filesOfType(SoundType::kick);
    int kicksInKicks = 0;
    for (const auto& file : kicks)
        kicksInKicks += file.getParentDirectory().getFileName() == "Kicks" ? 1 : 0;
    EXPECT_GE(kicksInKicks, 7);
    // Natural order compares digit runs as numbers, so "2" sorts before "10".
    EXPECT_TRUE(std::is_sorted(kicks.begin(), kicks.end(),
                               [](const juce::File& a, const juce::File& b)
                               { return a.getFileName().compareNatural(b.getFileName()) < 0; }));

    // Whichever kick the file system lists first; any file in Kicks serves.
    const auto aKick =
        library.getChildFile("Kicks").findChildFiles(juce::File::findFiles, false)[0];
    const auto sound = analysis.find(aKick);
    ASSERT_TRUE(sound.has_value());
    EXPECT_GT(sound->measurements.lengthSeconds, 0.05);
    EXPECT_FALSE(analysis.find(home / "elsewhere.wav").has_value());

    // More like a kick: twenty others, nearest first, mostly kicks, never the kick itself.
    const auto near = analysis.nearest(aKick, 20);
    ASSERT_EQ(near.size(), 20u);
    EXPECT_TRUE(
        std::none_of(near.begin(), near.end(), [&](const auto& n) { return n.file == aKick; }));
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end(),
                               [](const auto& a, const auto& b)
                               { return a.distance < b.distance; }));
    // Of the five nearest, at least four must come from the Kicks folder.
    int kicksFirst = 0;
    for (size_t i = 0; i < 5; ++i)
        kicksFirst += near[i].file.getParentDirectory().getFileName() == "Kicks" ? 1 : 0;
    EXPECT_GE(kicksFirst, 4);
}

TEST(LibraryAnalysis, MeasuresOnlyWhatChangedAcrossRestartsAndScans)
{
    ScopedFolder home;
    const auto library = home / "Library";
    writeMonoFile(library.getChildFile("a.wav"), decayingSine48k(200.0, 0.5f, 0.4), 48000.0);
    writeMonoFile(library.getChildFile("b.wav"), decayingSine48k(900.0, 0.5f, 0.4), 48000.0);
    // Indexed by its name but not readable as audio.
    library.getChildFile("broken.wav").replaceWithText("not audio");
    {
        auto index = indexOf(home, library);
        LibraryAnalysis analysis(index, home / "measurements.sqlite");
        settle(*index, analysis);
        // The unreadable file counts as read in this run but is kept out of measuredCount, which
        // holds the two sound files.
        EXPECT_EQ(analysis.measuredNow(), 3);
        EXPECT_EQ(analysis.measuredCount(), 2);
        EXPECT_EQ(analysis.unreadableCount(), 1);
    }
    // Started again: the store holds all three unchanged, nothing is measured.
    auto index = indexOf(home, library);
    LibraryAnalysis analysis(index, home / "measurements.sqlite");
    settle(*index, analysis);
    // Zero shows that no file was read again, the unreadable one included.
    EXPECT_EQ(analysis.measuredNow(), 0);
    EXPECT_EQ(analysis.measuredCount(), 2);

    // A changed and a new file are measured after the next scan; a removed one goes.
    writeMonoFile(library.getChildFile("a.wav"), decayingSine48k(3000.0, 0.5f, 0.2), 48000.0);
    writeMonoFile(library.getChildFile("c.wav"), decayingSine48k(400.0, 0.5f, 0.3), 48000.0);
    library.getChildFile("b.wav").deleteFile();
    // Waits for one scan beyond those already done, so settle cannot pass on the earlier scan.
    const int scans = index->getScansDone();
    index->requestScan();
    settle(*index, analysis, scans + 1);
    // a.wav and c.wav are read again; the count stays at 2 because b.wav went as c.wav came.
    EXPECT_EQ(analysis.measuredNow(), 2);
    EXPECT_EQ(analysis.measuredCount(), 2);
    EXPECT_FALSE(analysis.find(library.getChildFile("b.wav")).has_value());
    const auto a = analysis.find(library.getChildFile("a.wav"));
    ASSERT_TRUE(a.has_value());
    // Near the new 3000 Hz rather than the old 200 Hz, so the stored measurement was replaced.
    EXPECT_NEAR(a->measurements.centroidHz, 3000.0, 300.0);
}

TEST(LibraryAnalysis, SortsByNameLengthBrightnessAndLoudness)
{
    ScopedFolder home;
    const auto library = home / "Library";
    // name, frequency, level, length: each order puts them differently.
    struct Made
    {
        const char* name;
        double hz;
        float level;
        double seconds;
    };
    // Length runs 0.3, 0.6, 0.9 s (dark, mid, bright); brightness follows the frequency; level
    // runs 0.1, 0.3, 0.8 (mid, bright, dark), matching the loudness case below.
    const Made made[]{{"1 mid.wav", 1000.0, 0.1f, 0.6},
                      {"2 dark.wav", 150.0, 0.8f, 0.3},
                      {"10 bright.wav", 6000.0, 0.3f, 0.9}};
    for (const auto& m : made)
        writeMonoFile(library.getChildFile(m.name), decayingSine48k(m.hz, m.level, m.seconds),
                      48000.0);
    // Written only after the scan settles, so the index never holds it and the analysis has no
    // measurements for it.
    const auto unmeasured = library.getChildFile("0 new.wav"); // not in the index

    auto index = indexOf(home, library);
    LibraryAnalysis analysis(index, home / "measurements.sqlite");
    settle(*index, analysis);
    // In every measured order it sorts last, but by name its leading "0" puts it first.
    writeMonoFile(unmeasured, decayingSine48k(100.0, 0.5f, 0.1), 48000.0);

    const struct
    {
        LibraryAnalysis::Order order;
        juce::StringArray expected;
    } cases[]{
        {LibraryAnalysis::Order::name, {"0 new.wav", "1 mid.wav", "2 dark.wav", "10 bright.wav"}},
        {LibraryAnalysis::Order::length, {"2 dark.wav", "1 mid.wav", "10 bright.wav", "0 new.wav"}},
        {LibraryAnalysis::Order::brightness,
         {"2 dark.wav", "1 mid.wav", "10 bright.wav", "0 new.wav"}},
        {LibraryAnalysis::Order::loudness,
         {"1 mid.wav", "10 bright.wav", "2 dark.wav", "0 new.wav"}},
    };
    for (const auto& c : cases)
    {
        // The input order matches none of the expected ones, so each case has to reorder the
        // files.
        juce::Array<juce::File> files{library.getChildFile("10 bright.wav"), unmeasured,
                                      library.getChildFile("2 dark.wav"),
                                      library.getChildFile("1 mid.wav")};
        analysis.sort(files, c.order);
        juce::StringArray names;
        for (const auto& file : files)
            names.add(file.getFileName());
        // On a mismatch, the message names the order that failed.
        EXPECT_EQ(names, c.expected) << LibraryAnalysis::orderName(c.order);
    }
}

TEST(LibraryAnalysis, OneAnalysisIsSharedByEveryUserOfTheProcess)
{
    ScopedFolder home;
    auto index = indexOf(home, home / "Library");
    auto first = LibraryAnalysis::shared(index);
    auto second = LibraryAnalysis::shared(index);
    // While either holder lives, both hold the same analysis.
    EXPECT_EQ(first.get(), second.get());
    std::weak_ptr<LibraryAnalysis> watch = first;
    first.reset();
    second.reset();
    // Once both holders are reset, the weak pointer shows no other owner kept the analysis alive.
    EXPECT_TRUE(watch.expired()) << "the analysis goes with its last user";
    // After the last holder has gone, asking again builds a new analysis.
    auto third = LibraryAnalysis::shared(index);
    EXPECT_NE(third, nullptr);
}
