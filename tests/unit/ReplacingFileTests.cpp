// The one writer every output goes through: the old file survives a write stopped at any
// moment, the new data are on the disk before they take the old file's name, a replaced file
// keeps its permissions, and a new file never takes a name another file has.

#include "files/ReplacingFile.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
juce::MemoryBlock bytesOf(const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

mode_t modeOf(const juce::File& file)
{
    struct stat status = {};
    EXPECT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
    return status.st_mode & 07777;
}

/** Installs a step hook for the life of the object. */
struct ScopedStepHook
{
    explicit ScopedStepHook(bool (*hook)(ReplacingFile::Step)) { ReplacingFile::stepHook = hook; }
    ~ScopedStepHook() { ReplacingFile::stepHook = nullptr; }
};

// What the hooks saw, for the test to check afterwards.
juce::File watchedTarget, watchedFolder;
std::vector<std::pair<ReplacingFile::Step, juce::String>> seen;

/** The target's text and every temporary file's text at each step. */
void record(ReplacingFile::Step step)
{
    juce::String state = "target: " + watchedTarget.loadFileAsString();
    for (const auto& file :
         watchedFolder.findChildFiles(juce::File::findFiles, false, ".pellinax-*"))
        state << " | temporary: " << file.loadFileAsString();
    seen.emplace_back(step, state);
}
} // namespace

TEST(ReplacingFile, AWriteStoppedBetweenItsDataAndTheRenameLeavesTheOldFile)
{
    ScopedFolder folder;
    watchedFolder = folder.get();
    watchedTarget = folder / "Kick.preset";
    watchedTarget.replaceWithText("the old preset");
    seen.clear();

    {
        // The program stops (a crash, a power cut) once the new data are on the disk, before
        // the rename: the target still holds the old file, whole.
        const ScopedStepHook stop(
            [](ReplacingFile::Step step)
            {
                record(step);
                return step != ReplacingFile::Step::dataSynced;
            });
        EXPECT_NE(ReplacingFile::write(watchedTarget, bytesOf("the new preset")), "");
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, "target: the old preset | temporary: the new preset")
        << "the complete new data wait beside the old file";
    EXPECT_EQ(watchedTarget.loadFileAsString(), "the old preset");
    EXPECT_EQ(folder.listing(), juce::StringArray({"Kick.preset"}))
        << "the stopped writer's temporary file is removed";

    // Let through, every step comes in order: the data, then the rename.
    seen.clear();
    {
        const ScopedStepHook watch(
            [](ReplacingFile::Step step)
            {
                record(step);
                return true;
            });
        EXPECT_EQ(ReplacingFile::write(watchedTarget, bytesOf("the new preset")), "");
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, ReplacingFile::Step::dataSynced);
    EXPECT_EQ(seen[0].second, "target: the old preset | temporary: the new preset");
    EXPECT_EQ(seen[1].first, ReplacingFile::Step::renamed);
    EXPECT_EQ(seen[1].second, "target: the new preset");
    EXPECT_EQ(folder.listing(), juce::StringArray({"Kick.preset"}));
}

TEST(ReplacingFile, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualOne)
{
    ScopedFolder folder;
    for (const mode_t mode : {mode_t{0600}, mode_t{0755}, mode_t{0640}})
    {
        const auto file = folder / ("file " + juce::String(static_cast<int>(mode)));
        file.replaceWithText("old");
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), mode), 0);
        ASSERT_EQ(ReplacingFile::write(file, bytesOf("new")), "");
        EXPECT_EQ(file.loadFileAsString(), "new");
        EXPECT_EQ(modeOf(file), mode) << std::oct << mode;
    }

    const auto umask = ::umask(022);
    const auto fresh = folder / "fresh";
    EXPECT_EQ(ReplacingFile::write(fresh, bytesOf("new")), "");
    EXPECT_EQ(modeOf(fresh), mode_t{0644});
    ::umask(umask);
}

TEST(ReplacingFile, ANewFileNeverTakesANameAnotherFileHas)
{
    ScopedFolder folder;
    const auto taken = folder / "Kick.wav";
    taken.replaceWithText("the user's own file");
    ASSERT_EQ(::chmod(taken.getFullPathName().toRawUTF8(), 0444), 0);

    // A read-only file where the new file is first meant to go does not stop it.
    ReplacingFile writer(taken, ReplacingFile::Target::newFile);
    ASSERT_EQ(writer.getError(), "");
    writer.getTemporaryFile().replaceWithText("a new sample");

    bool nameTaken = false;
    EXPECT_NE(writer.commitAsNew(taken, nameTaken), "");
    EXPECT_TRUE(nameTaken);
    EXPECT_EQ(taken.loadFileAsString(), "the user's own file");

    const auto free = folder / "Kick (2).wav";
    EXPECT_EQ(writer.commitAsNew(free, nameTaken), "");
    EXPECT_FALSE(nameTaken);
    EXPECT_EQ(free.loadFileAsString(), "a new sample");
    EXPECT_EQ(folder.listing(), juce::StringArray({"Kick (2).wav", "Kick.wav"}));
}
