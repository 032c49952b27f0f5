// The spin over three real browsers: which layers get a new sample, that the hit plays once
// and only after the loads, and how it waits for scans without blocking.

#include "BrowserTestSupport.h"

#include "sample_library/gui/SampleSpin.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>

using namespace EditorTest;

namespace
{
// The fixture drives three browsers through one SampleSpin. The fixed seed makes the draws repeat
// from run to run, and `events` records, in order, every load and hit across all three layers.
struct Spin : BrowserFixture
{
    std::array<std::unique_ptr<DirectoryFileView>, 3> browsers;
    std::array<juce::ToggleButton, 3> holds;
    juce::StringArray events; // "load n <file name>", "hit"
    // Counts calls of the lever callback, which every click makes, whether or not anything is
    // drawn.
    int levers = 0;
    juce::Random random{7};
    std::unique_ptr<SampleSpin> spin;

    /** Three browsers showing the given folders, made with `files` samples each (a folder
        named "Empty" is left empty). */
    void build(const std::array<const char*, 3>& folders, int files = 4)
    {
        // A folder named more than once, as in {"Kicks", "Kicks", "Kicks"}, is written only once,
        // because of the exists() check; with `files` at 0 nothing is written.
        for (const auto* name : folders)
            for (int n = 0; n < files && juce::String(name) != "Empty"; ++n)
                if (!(root / name).getChildFile("S" + juce::String(n) + ".wav").exists())
                    sample(juce::String(name) + "/S" + juce::String(n) + ".wav");
        for (int i = 0; i < 3; ++i)
        {
            auto& browser = browsers[static_cast<std::size_t>(i)];
            browser = makeBrowser();
            auto* list = &browser->fileList;
            // Logs each load as "load <1-based layer> <name>", adding " heard" when the browser
            // auditions it; the tests use this to tell a silent load from a heard one.
            browser->fileList.onSelect = [this, i, list](int audition)
            {
                events.add("load " + juce::String(i + 1) + " " +
                           list->getSelectedFile().getFileName() + (audition != 0 ? " heard" : ""));
            };
            ASSERT_TRUE(settle(*browser));
            const auto folder = root / folders[static_cast<std::size_t>(i)];
            // Made here so that a folder given no files, such as "Empty" or one built with `files`
            // at 0, exists and can still be selected.
            folder.createDirectory();
            browser->folderList.selectEntry(folder);
            ASSERT_TRUE(settle(*browser));
        }
        // Built last, after every browser has settled on its folder.
        spin = std::make_unique<SampleSpin>(
            std::array<SampleSpin::Layer, 3>{
                {{*browsers[0], holds[0]}, {*browsers[1], holds[1]}, {*browsers[2], holds[2]}}},
            [this] { ++levers; }, [this] { events.add("hit"); }, random);
    }

    // Takes a 0-based layer, while the event log counts from 1; it returns an empty File when the
    // layer has never had a selection.
    juce::File selected(int layer) const
    {
        return browsers[static_cast<std::size_t>(layer)]->fileList.getSelectedFile();
    }
};
} // namespace

// With the second layer held, only layers 1 and 3 load, both silently, and the single hit follows
// both loads.
TEST_F(Spin, GivesEveryUnheldLayerANewSampleAndThenPlaysTheHitOnce)
{
    build({"Kicks", "Snares", "Claps"});
    holds[1].setToggleState(true, juce::dontSendNotification);

    spin->spin();
    EXPECT_EQ(levers, 1);
    ASSERT_EQ(events.size(), 3) << events.joinIntoString(" | ");
    EXPECT_TRUE(events[0].startsWith("load 1 S")) << "loaded, not heard: " << events[0];
    EXPECT_TRUE(events[1].startsWith("load 3 S")) << events[1];
    EXPECT_FALSE(events[0].endsWith("heard") || events[1].endsWith("heard"));
    EXPECT_EQ(events[2], "hit") << "the hit comes after the loads";
    EXPECT_EQ(selected(0).getParentDirectory(), root / "Kicks");
    EXPECT_EQ(selected(1), juce::File()) << "the held layer keeps its sample";
    EXPECT_EQ(selected(2).getParentDirectory(), root / "Claps");
}

TEST_F(Spin, WithEveryLayerHeldItOnlySwingsTheLeverAndPlaysTheHit)
{
    build({"Kicks", "Kicks", "Kicks"});
    for (auto& hold : holds)
        hold.setToggleState(true, juce::dontSendNotification);
    spin->spin();
    EXPECT_EQ(levers, 1);
    EXPECT_EQ(events, juce::StringArray({"hit"}));
}

// A layer whose folder has no files logs no load and does not stop the hit.
TEST_F(Spin, ALayerWithAnEmptyFolderKeepsItsSample)
{
    (root / "Empty").createDirectory();
    build({"Kicks", "Empty", "Kicks"});
    spin->spin();
    ASSERT_EQ(events.size(), 3) << events.joinIntoString(" | ");
    EXPECT_TRUE(events[0].startsWith("load 1"));
    EXPECT_TRUE(events[1].startsWith("load 3"));
    EXPECT_EQ(events[2], "hit");
}

// Each spin logs a load even though the drawn file is the one already selected, so a redraw of the
// same file still counts as a load.
TEST_F(Spin, RepeatedSpinsOverAFolderOfOneFileKeepItAndReplayTheHit)
{
    build({"One", "One", "One"}, 1);
    for (int round = 0; round < 3; ++round)
    {
        events.clear();
        spin->spin();
        EXPECT_EQ(events,
                  juce::StringArray({"load 1 S0.wav", "load 2 S0.wav", "load 3 S0.wav", "hit"}))
            << "round " << round;
    }
    EXPECT_EQ(levers, 3);
}

// With four files and no repeat among the last three draws, every window of four spins holds all
// four files: after A, B, C the next draw can only be D.
TEST_F(Spin, EveryFileComesAndNoneComesBackWhileOthersHaveNotBeenHeardLately)
{
    build({"Kicks", "Kicks", "Kicks"}, 4);
    holds[1].setToggleState(true, juce::dontSendNotification);
    holds[2].setToggleState(true, juce::dontSendNotification);
    std::set<juce::String> drawn;
    std::deque<juce::File> lastThree;
    for (int round = 0; round < 200; ++round)
    {
        spin->spin();
        const auto file = selected(0);
        drawn.insert(file.getFileName());
        // Four files and a memory of 20 hits: each file comes once in every four spins.
        EXPECT_EQ(std::count(lastThree.begin(), lastThree.end(), file), 0) << "round " << round;
        lastThree.push_back(file);
        if (lastThree.size() > 3)
            lastThree.pop_front();
    }
    EXPECT_EQ(drawn.size(), 4u);
}

TEST_F(Spin, WaitsForScansWithoutBlockingAndAClickMeanwhilePlaysTheHitOnlyOnce)
{
    build({"Kicks", "Snares", "Claps"});

    // Layer 1's folder is being scanned: the scan thread is held still meanwhile.
    thread.stopThread(2000);
    // The refresh starts a scan that cannot finish while the scan thread is stopped, so the spin
    // has to wait on it.
    browsers[0]->fileList.refresh();
    ASSERT_TRUE(browsers[0]->fileList.isScanning());

    spin->spin();
    EXPECT_TRUE(spin->isWaiting()) << "the click returns at once";
    spin->spin();                                              // a second click while waiting
    // Holds are read when the draw happens, not at the click, so this hold still keeps layer 3
    // unchanged.
    holds[2].setToggleState(true, juce::dontSendNotification); // held while waiting
    pump(100);
    EXPECT_EQ(levers, 2) << "each click swings the lever";
    EXPECT_TRUE(events.isEmpty()) << "nothing is drawn or played before the scan ends";

    // Restarting the thread lets the scan finish; the two clicks made while waiting then give one
    // draw and one hit.
    thread.startThread();
    ASSERT_TRUE(pumpUntil([&] { return !spin->isWaiting(); }));
    pump(100);
    ASSERT_EQ(events.size(), 3) << events.joinIntoString(" | ");
    EXPECT_TRUE(events[0].startsWith("load 1"));
    EXPECT_TRUE(events[1].startsWith("load 2"));
    EXPECT_EQ(events[2], "hit") << "one hit for the two clicks";
    EXPECT_EQ(selected(2), juce::File()) << "the hold made during the wait is kept";
}

TEST_F(Spin, WithItsSubfoldersSwitchOnALayerDrawsFromEveryFolderBelowItsOwnAndNoOther)
{
    for (const auto* path : {"Kits/K.wav", "Kits/Rock/R1.wav", "Kits/Rock/Deep/R2.wav",
                             "Kits/Jazz/J1.wav", "Other/O1.wav", "Kitsch/X.wav"})
        sample(path);
    // With `files` at 0, only the paths written above exist. Kitsch shares the "Kits" prefix as a
    // sibling, so matching folders by a string prefix would include it wrongly.
    build({"Kits", "Kits", "Kits"}, 0);
    holds[1].setToggleState(true, juce::dontSendNotification);
    holds[2].setToggleState(true, juce::dontSendNotification);
    auto& first = *browsers[0];
    // A file of a subfolder is loaded without the browser leaving its folder.
    first.loadFile = [this](const juce::File& file, bool audition)
    { events.add("load 1 " + file.getFileName() + (audition ? " heard" : "")); };
    auto& index = first.getIndex();
    // The first draw does not happen until the library index has finished at least one scan.
    ASSERT_TRUE(pumpUntil([&] { return index.getScansDone() > 0 && !index.isScanning(); }, 10000));

    // Clears the log before each spin and collects layer 1's loaded names over `spins` spins.
    const auto drawn = [&](int spins)
    {
        std::set<juce::String> names;
        for (int n = 0; n < spins; ++n)
        {
            events.clear();
            spin->spin();
            for (const auto& event : events)
                if (event.startsWith("load 1 "))
                    names.insert(event.fromFirstOccurrenceOf("load 1 ", false, false));
        }
        return names;
    };

    EXPECT_FALSE(first.includesSubfolders()) << "off by default";
    EXPECT_EQ(drawn(12), std::set<juce::String>({"K.wav"})) << "the folder's own files only";

    first.setIncludesSubfolders(true);
    EXPECT_EQ(drawn(40), std::set<juce::String>({"K.wav", "R1.wav", "R2.wav", "J1.wav"}))
        << "every folder below, at any depth; never a sibling (Other, Kitsch)";
    EXPECT_EQ(first.fileList.getFolder(), root / "Kits") << "the browser stays on its folder";
    // Because drawn() clears the log before each spin, this checks only the last spin's loads.
    EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                             [](const juce::String& e) { return e.endsWith("heard"); }));

    first.setIncludesSubfolders(false);
    EXPECT_EQ(drawn(12), std::set<juce::String>({"K.wav"}));
}
