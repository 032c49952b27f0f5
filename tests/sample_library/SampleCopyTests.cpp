// Copying dropped samples into a folder: free names, no file ever replaced or copied onto
// itself, and nothing half-written left by a copy that fails or is interrupted.

#include "sample_library/SampleCopy.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/ScopedFolder.h"
#include "tools/common/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Makes the parent folder first, so a file can sit in a folder that does not exist yet, then
// writes `bytes` copies of `fill` and returns the same file so callers can keep it in one line.
juce::File writeBytes(const juce::File& file, size_t bytes, char fill = 'x')
{
    file.getParentDirectory().createDirectory();
    // Zero bytes takes its own path because the Empty.wav source in the copy test must exist with
    // size 0.
    if (bytes == 0)
    {
        EXPECT_TRUE(file.create()); // replaceWithData would delete it
        return file;
    }
    juce::MemoryBlock data(bytes);
    data.fillWith(static_cast<juce::uint8>(fill));
    EXPECT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
    return file;
}

/** Runs the copy's slices on this thread until it is done. */
std::vector<SampleCopy::Outcome> runToEnd(SampleCopy& copy)
{
    // A return of 0 from useTimeSlice asks to be called again at once, so the loop keeps slicing;
    // any other value ends it and is taken as the copy having stopped. The 10000 bound makes a
    // copy that never stops fail at isFinished instead of hanging the suite.
    for (int slice = 0; slice < 10000 && copy.useTimeSlice() == 0; ++slice)
    {
    }
    EXPECT_TRUE(copy.isFinished());
    return copy.getOutcomes();
}
} // namespace

// The cases show the rules: a suffix is added only when the plain name is taken ("Kick (2).wav"
// alone leaves "Kick.wav" free), the count starts at 2 and skips taken numbers (2 and 3 taken
// gives 4), the extension is split at the last dot ("Kick.v2.aif" gives "Kick.v2 (2).aif"), a name
// with no dot just gets the suffix, and brackets already in a name are kept as they are.
TEST(SampleCopy, AFreeNameCountsUpFromTwoAndKeepsTheExtension)
{
    ScopedFolder folder;
    struct Case
    {
        const char* name;
        std::vector<const char*> taken;
        const char* expected;
    };
    const Case cases[] = {
        {"Kick.wav", {}, "Kick.wav"},
        {"Kick.wav", {"Kick.wav"}, "Kick (2).wav"},
        {"Kick.wav", {"Kick.wav", "Kick (2).wav", "Kick (3).wav"}, "Kick (4).wav"},
        {"Kick.wav", {"Kick (2).wav"}, "Kick.wav"},
        {"Kick.v2.aif", {"Kick.v2.aif"}, "Kick.v2 (2).aif"},
        {"Kick", {"Kick"}, "Kick (2)"},
        {"Kick [1].wav", {"Kick [1].wav"}, "Kick [1] (2).wav"},
    };
    for (const auto& c : cases)
    {
        // The folder is emptied before each case, so names written for one case are not taken in
        // the next.
        folder.get().deleteRecursively();
        folder.get().createDirectory();
        for (const auto* name : c.taken)
            writeBytes(folder / name, 4);
        EXPECT_EQ(SampleCopy::freeNameFor(folder.get(), c.name), folder / c.expected) << c.name;
    }

    // A link pointing nowhere still takes its name.
    folder.get().deleteRecursively();
    folder.get().createDirectory();
    // The link's target is missing, so any check that follows links finds nothing at this path;
    // the expected "Kick (2).wav" requires the link itself to count as taken.
    ASSERT_EQ(symlink("/nowhere/at/all", (folder / "Kick.wav").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ(SampleCopy::freeNameFor(folder.get(), "Kick.wav"), folder / "Kick (2).wav");
}

// The sources cover a multi-chunk file, a small one, an empty one, one already inside the
// destination and one that is missing; the outcomes come back one per source, in source order.
TEST(SampleCopy, CopiesEachFileWholeUnderAFreeNameAndLeavesEveryOtherFileAlone)
{
    ScopedFolder outside, folder;
    // Three chunks plus 17 bytes makes the copy read four times, and the last read is short.
    const auto big = writeBytes(outside / "Kick.wav", 3 * SampleCopy::chunkSize + 17, 'k');
    const auto snare = writeBytes(outside / "Snare.wav", 10, 's');
    const auto empty = writeBytes(outside / "Empty.wav", 0);
    const auto existing = writeBytes(folder / "Kick.wav", 5, 'e');
    const auto inFolder = writeBytes(folder / "Clap.wav", 5, 'c');

    // The empty callback and runToEnd keep the whole copy on this thread, so no thread or message
    // loop is needed.
    SampleCopy copy({big, snare, empty, inFolder, outside / "Missing.wav"}, folder.get(), {});
    const auto outcomes = runToEnd(copy);
    ASSERT_EQ(outcomes.size(), 5u);

    EXPECT_EQ(outcomes[0].copy, folder / "Kick (2).wav");
    EXPECT_TRUE(outcomes[0].copy.hasIdenticalContentTo(big));
    EXPECT_EQ(existing.getSize(), 5) << "the file of that name is untouched";
    EXPECT_EQ(outcomes[1].copy, folder / "Snare.wav");
    EXPECT_TRUE(outcomes[1].copy.hasIdenticalContentTo(snare));
    EXPECT_EQ(outcomes[2].copy, folder / "Empty.wav");
    EXPECT_EQ(outcomes[2].copy.getSize(), 0);
    EXPECT_TRUE(outcomes[3].alreadyThere) << "never copied onto itself";
    EXPECT_EQ(outcomes[3].error, juce::String());
    EXPECT_EQ(outcomes[4].error, "it no longer exists");

    // Exactly these five names, so neither the success nor the missing-file failure leaves a
    // hidden temporary file behind.
    EXPECT_EQ(folder.listing(),
              juce::StringArray({"Clap.wav", "Empty.wav", "Kick (2).wav", "Kick.wav", "Snare.wav"}))
        << "no temporary file is left";
}

// Four full chunks guarantees that two slices leave the copy unfinished when it is destroyed at
// the end of the block.
TEST(SampleCopy, AnInterruptedCopyLeavesNothingBehind)
{
    ScopedFolder outside, folder;
    const auto big = writeBytes(outside / "Kick.wav", 4 * SampleCopy::chunkSize, 'k');
    {
        SampleCopy copy({big}, folder.get(), {});
        ASSERT_EQ(copy.useTimeSlice(), 0); // opened
        ASSERT_EQ(copy.useTimeSlice(), 0); // one chunk written
        ASSERT_EQ(folder.listing().size(), 1) << "a hidden temporary file holds the data so far";
        EXPECT_TRUE(folder.listing()[0].startsWith("."));
    }
    // After the copy is destroyed, neither the hidden temporary nor a partial file under the final
    // name may remain.
    EXPECT_TRUE(folder.listing().isEmpty()) << folder.listing().joinIntoString(", ");
}

TEST(SampleCopy, AFolderThatIsGoneIsReportedAndTheRestStillCopies)
{
    ScopedFolder outside, folder;
    const auto kick = writeBytes(outside / "Kick.wav", 10);
    const auto gone = folder / "Gone";

    SampleCopy copy({kick}, gone, {});
    const auto outcomes = runToEnd(copy);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].error, "the folder Gone no longer exists");
    // The copy reports the missing folder and does not create it.
    EXPECT_FALSE(gone.exists());
}

// The callback removes the copy from the thread and destroys it from inside its own report, as an
// owner would, so the copy must still finish correctly under that.
TEST(SampleCopy, TellsTheMessageThreadWhenItIsDone)
{
    ScopedFolder outside, folder;
    const auto kick = writeBytes(outside / "Kick.wav", 10);
    juce::TimeSliceThread thread("copy");
    std::vector<SampleCopy::Outcome> reported;
    std::unique_ptr<SampleCopy> copy;
    copy = std::make_unique<SampleCopy>(juce::Array<juce::File>{kick}, folder.get(),
                                        [&](const std::vector<SampleCopy::Outcome>& outcomes)
                                        {
                                            reported = outcomes;
                                            // As its owner does: off the thread, then gone.
                                            thread.removeTimeSliceClient(copy.get());
                                            copy.reset();
                                        });
    thread.startThread();
    thread.addTimeSliceClient(copy.get());
    // At most 200 rounds of the message loop, so a report that never arrives fails the asserts
    // below instead of hanging.
    for (int i = 0; i < 200 && reported.empty(); ++i)
        MessageLoop::runFor(10);
    thread.stopThread(1000);

    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].copy, folder / "Kick.wav");
    // Null here shows that the callback ran and reset the pointer.
    EXPECT_EQ(copy, nullptr);
}

TEST(SampleCopy, APipeOrADeviceDroppedInIsRefusedWithoutBlocking)
{
    ScopedFolder source, destination;
    const auto pipe = source / "Pipe.wav";
    // Opening a FIFO for reading blocks until a writer opens it, and /dev/zero never ends, so both
    // must be refused by their type before anything is read.
    ASSERT_EQ(mkfifo(pipe.getFullPathName().toRawUTF8(), 0644), 0);
    const auto device = source / "Device.wav";
    ASSERT_EQ(symlink("/dev/zero", device.getFullPathName().toRawUTF8()), 0);

    // Copied on a thread of its own, so that a blocked read cannot hang the suite.
    SampleCopy copy({pipe, device}, destination.get(), nullptr);
    auto outcomes = std::async(std::launch::async, [&] { return runToEnd(copy); });
    // Without the release below, a blocked read would keep both outcomes.get() and the future's
    // destructor waiting forever.
    if (outcomes.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the copy blocked";
        pipe.appendText("release"); // opens the pipe for writing
    }
    const auto results = outcomes.get();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].error.contains("is a pipe (FIFO)")) << results[0].error;
    EXPECT_TRUE(results[1].error.contains("is a device")) << results[1].error;
    // Refused sources leave nothing in the destination, not even a temporary file.
    EXPECT_TRUE(destination.listing().isEmpty()) << destination.listing().joinIntoString(", ");
}
