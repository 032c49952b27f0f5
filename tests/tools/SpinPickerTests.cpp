// The renderer's spin picks: distinct combinations across a batch, distinct files across
// layers that share a folder.

#include "sample_library/SpinPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

namespace
{
// Builds count files named 1.wav to count.wav under /samples/name, so every folder of the same
// name and size yields equal paths.
juce::Array<juce::File> folderOf(const juce::String& name, int count)
{
    juce::Array<juce::File> files;
    for (int i = 1; i <= count; ++i)
        files.add(juce::File("/samples/" + name + "/" + juce::String(i) + ".wav"));
    return files;
}

SpinPicker::Layer drawing(const juce::Array<juce::File>& files)
{
    return {false, {}, files};
}

SpinPicker::Layer holding(const juce::File& file)
{
    return {true, file, {}};
}

// Sorts the three paths before joining them, so the key stands for an unordered combination. Kick
// 2, kick 5, kick 1 and kick 1, kick 2, kick 5 give the same key.
juce::String keyOf(const std::array<juce::File, 3>& pick)
{
    juce::StringArray paths;
    for (const auto& file : pick)
        paths.add(file.getFullPathName());
    paths.sort(false);
    return paths.joinIntoString("|");
}

// Counts the unique paths in a pick. A pick of 3.wav, 3.wav and an empty file counts 2.
int distinctFiles(const std::array<juce::File, 3>& pick)
{
    std::set<juce::String> names;
    for (const auto& file : pick)
        names.insert(file.getFullPathName());
    return static_cast<int>(names.size());
}
} // namespace

TEST(SpinPicker, UsesEveryCombinationOnceBeforeRepeatingAny)
{
    const auto kicks = folderOf("Kicks", 8), snares = folderOf("Snares", 3),
               hats = folderOf("Hats", 2), toms = folderOf("Toms", 5);
    struct Case
    {
        const char* what;
        std::array<SpinPicker::Layer, 3> layers;
        std::size_t combinations;
        int filesPerHit; // distinct files in every hit
    };
    // Expected counts are unordered choices. Eight kicks choose three gives 56, and 8·3·2 gives
    // 48. Two of three snares times two hats gives 3·2 = 6. With toms[2] held, two of the
    // remaining four toms gives 6.
    const Case cases[] = {
        {"three layers on one folder of 8",
         {drawing(kicks), drawing(kicks), drawing(kicks)},
         56,
         3},
        {"three folders", {drawing(kicks), drawing(snares), drawing(hats)}, 48, 3},
        {"two layers share a folder", {drawing(snares), drawing(hats), drawing(snares)}, 6, 3},
        {"a held file in the shared folder counts as taken",
         {drawing(toms), holding(toms[2]), drawing(toms)},
         6,
         3},
        {"a folder of two for three layers", {drawing(hats), drawing(hats), drawing(hats)}, 2, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpinPicker picker(c.layers, 99);
        std::set<juce::String> seen;
        // Draws exactly one batch, and every hit must be a new combination with the stated number
        // of unique files.
        for (std::size_t hit = 0; hit < c.combinations; ++hit)
        {
            const auto pick = picker.next();
            EXPECT_TRUE(seen.insert(keyOf(pick)).second) << "hit " << hit + 1 << " repeats";
            EXPECT_EQ(distinctFiles(pick), c.filesPerHit) << keyOf(pick);
        }
        // Once the batch is used up, no unseen combinations remain.
        EXPECT_EQ(picker.combinationsBeforeRepeating(), 0u);

        // Then the batch begins again, and says how many there were.
        const auto again = picker.next();
        EXPECT_EQ(seen.count(keyOf(again)), 1u);
        EXPECT_EQ(picker.combinationsBeforeRepeating(), c.combinations);
    }
}

TEST(SpinPicker, TheSameSeedGivesTheSamePicksAndAOneFileFolderKeepsGiving)
{
    const std::array<SpinPicker::Layer, 3> layers{drawing(folderOf("Kicks", 20)),
                                                  drawing(folderOf("Snares", 20)),
                                                  drawing(folderOf("Claps", 20))};
    SpinPicker first(layers, 7), again(layers, 7), other(layers, 8);
    int differences = 0;
    // Equal seeds must match on all 50 hits. Seed 8 must differ from seed 7 on more than 40, so
    // the picks depend on the seed.
    for (int hit = 0; hit < 50; ++hit)
    {
        const auto a = first.next();
        EXPECT_EQ(a, again.next());
        differences += a != other.next() ? 1 : 0;
    }
    EXPECT_GT(differences, 40);

    const auto single = folderOf("Rim", 1);
    // A one-file folder on two layers cannot give distinct files, so each hit reuses that file
    // rather than running dry.
    SpinPicker picker({drawing(single), drawing(single), holding({})}, 1);
    for (int hit = 0; hit < 3; ++hit)
    {
        const auto pick = picker.next();
        EXPECT_EQ(pick[0], single[0]);
        EXPECT_EQ(pick[1], single[0]);
        EXPECT_EQ(pick[2], juce::File());
    }
}

TEST(SpinPicker, TheWindowsMemoryKeepsTheLastPicksOutAndBringsBackTheOldestFirst)
{
    struct Case
    {
        int files;
        std::size_t kept; // consecutive picks that are all different
    };
    // A kept value of k means each pick must differ from the previous k−1. With five files and k =
    // 5, each pick must avoid the last four, which leaves only the oldest. With one file, nothing
    // is checked.
    for (const auto& c : {Case{40, SpinPicker::windowMemory + 1}, Case{5, 5}, Case{1, 1}})
    {
        SCOPED_TRACE(c.files);
        SpinPicker picker(3, SpinPicker::windowMemory);
        const std::array<SpinPicker::Layer, 3> layers{drawing(folderOf("Kicks", c.files)),
                                                      holding({}), holding({})};
        std::deque<juce::String> recent;
        for (int n = 0; n < 300; ++n)
        {
            const auto pick = picker.next(layers);
            const auto key = keyOf(pick);
            EXPECT_EQ(std::count(recent.begin(), recent.end(), key), 0) << "pick " << n;
            recent.push_back(key);
            // Trims the deque to kept−1 entries before the next comparison.
            if (recent.size() >= c.kept)
                recent.pop_front();
        }
    }
}

TEST(SpinPicker, LayersOnOneFolderTakeDifferentFilesWhateverFolderTheyShowNow)
{
    SpinPicker picker(11, SpinPicker::windowMemory);
    for (int n = 0; n < 100; ++n)
    {
        // The folder alternates between Kicks and Snares, and its size cycles through 3 to 6
        // files, so the picker sees a different folder on every call.
        const auto folder = folderOf(n % 2 == 0 ? "Kicks" : "Snares", 3 + n % 4);
        const auto pick = picker.next({drawing(folder), drawing(folder), drawing(folder)});
        EXPECT_EQ(distinctFiles(pick), 3) << n;
    }
}
