// pellinax-host run as its users run it: arguments are checked before anything is loaded or
// rendered, and a state it cannot restore is reported, never silently ignored.

#include "PluginHosting.h"
#include "tests/support/FileModes.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/ScopedFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using Run = ToolRun;

Run host(const juce::StringArray& arguments)
{
    // The tool runs as a separate process, so its exit code and its combined output are what the
    // tests check.
    return ToolRun::run(PELLINAX_HOST_PATH, arguments);
}

/** A state file as --save-state writes it, around the given plug-in state bytes. */
void writeState(const juce::File& file, const juce::MemoryBlock& pluginState)
{
    // Wraps the plug-in bytes the way the host stores component state, so the tool reads the file
    // as one of its own saves.
    const auto hostState = PluginHosting::hostStateFor(pluginState);
    file.replaceWithData(hostState.getData(), hostState.getSize());
}

// Lays out a header word, the UTF-8 byte count, the text and a terminating zero byte without
// parsing, so text that is not a complete document can still be stored.
juce::MemoryBlock wrapped(const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out << text;
    out.writeByte(0);
    return block;
}
} // namespace

TEST(HostTool, BadNumbersAreRefusedBeforeAnythingIsLoadedOrRendered)
{
    ScopedFolder folder;
    const auto out = (folder / "note.wav").getFullPathName();
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    const Case cases[] = {
        {{"--note", "abc"}, "--note must be a whole number from 0 to 127, not \"abc\""},
        {{"--note", "60.5"}, "--note must be a whole number"},
        {{"--bits", "12"}, "--bits must be 16, 24 or 32"},
        {{"--seconds", "nan"}, "--seconds must be a number"},
        {{"--rate", "44100x"}, "--rate must be a whole number"},
        {{"--block", "0"}, "--block must be a whole number from 1 to 65536"},
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        // The render target and bundle come last in every case, so only the bad option differs and
        // a missed check would go on to write note.wav.
        args.addArray({"--render", out, PELLINAX_TEST_BUNDLE});
        const auto run = host(args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(run.output.contains(c.says)) << run.output;
        EXPECT_FALSE(juce::File(out).exists()) << "checked before rendering";
    }
}

TEST(HostTool, StatesItCannotRestoreAreReported)
{
    ScopedFolder folder;
    (folder / "garbage.state").replaceWithText("not a state at all");
    // Fifty thousand nested elements that are never closed, to test how the tool handles a
    // document nested very deeply.
    std::string deep("<op>");
    for (int i = 0; i < 50000; ++i)
        deep += "<a>";
    writeState(folder / "deep.state", wrapped(deep));
    // A FIFO looks like a file by name, but opening it for reading waits for a writer; the test
    // expects the tool to name it as a pipe.
    ASSERT_EQ(mkfifo((folder / "pipe.state").getFullPathName().toRawUTF8(), 0644), 0);

    struct Case
    {
        const char* file;
        const char* says;
    };
    // missing.state is never created, which covers the absent-file case.
    const Case cases[] = {
        {"garbage.state", "holds no plug-in state"},
        {"deep.state", "the plug-in ignored the state"},
        {"pipe.state", "is a pipe (FIFO)"},
        {"missing.state", "does not exist"},
    };
    for (const auto& c : cases)
    {
        const auto run = host(
            {"--quiet", "--load-state", (folder / c.file).getFullPathName(), PELLINAX_TEST_BUNDLE});
        // Output is cut to 3000 characters in the failure message, since the deep case's output
        // may be long.
        EXPECT_EQ(run.exitCode, 2) << c.file << ": " << run.output.substring(0, 3000);
        EXPECT_TRUE(run.output.contains(c.says)) << c.file << ": " << run.output;
    }
}

TEST(HostTool, AStateWithRepairedValuesIsRestoredWithAWarning)
{
    ScopedFolder folder;
    const auto saved = folder / "saved.state";
    // A default state saved by the tool itself, edited below, so only the one changed value
    // differs from a valid save.
    ASSERT_EQ(
        host({"--quiet", "--save-state", saved.getFullPathName(), PELLINAX_TEST_BUNDLE}).exitCode,
        0);

    juce::MemoryBlock hostState;
    saved.loadFileAsData(hostState);
    const auto component = PluginHosting::componentState(hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary(component.getData(),
                                                      static_cast<int>(component.getSize()));
    ASSERT_NE(xml, nullptr);
    // 1e9 is far outside the pitch range; the restore must still succeed, with a warning.
    xml->getChildByAttribute("id", "Pitch 1")->setAttribute("value", "1e9");
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary(*xml, edited);
    writeState(folder / "edited.state", edited);

    const auto run =
        host({"--load-state", (folder / "edited.state").getFullPathName(), PELLINAX_TEST_BUNDLE});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("warning: the plug-in changed values of the state"))
        << run.output;
    // The printed listing shows 12.00, the value the plug-in kept in place of 1e9.
    EXPECT_TRUE(run.output.contains("Pitch 1           12.00")) << run.output;
}

TEST(HostTool, ASavedStateNeverReplacesAReadOnlyFile)
{
    ScopedFolder folder;
    const auto kept = folder / "kept.state";
    kept.replaceWithText("mine");
    // Mode 0444 leaves no write bit set; the tool has to refuse with exit code 3 and leave the old
    // contents in place.
    chmod(kept.getFullPathName().toRawUTF8(), 0444);
    const auto run =
        host({"--quiet", "--save-state", kept.getFullPathName(), PELLINAX_TEST_BUNDLE});
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_TRUE(run.output.contains("is read-only")) << run.output;
    EXPECT_EQ(kept.loadFileAsString(), "mine");
}

TEST(HostTool, ItsWavAndStateFilesKeepTheModesOfTheFilesTheyReplace)
{
    ScopedFolder folder;
    const auto wav = folder / "note.wav";
    // Each run replaces a file that already exists, and the helper checks its mode afterwards; the
    // label names the command in failure messages.
    expectReplacedFilesKeepTheirModes(
        {wav},
        [&]
        {
            const auto run = host({"--quiet", "--seconds", "0.1", "--render", wav.getFullPathName(),
                                   PELLINAX_TEST_BUNDLE});
            EXPECT_EQ(run.exitCode, 0) << run.output;
        },
        "pellinax-host --render");

    const auto state = folder / "saved.state";
    expectReplacedFilesKeepTheirModes(
        {state},
        [&]
        {
            const auto run =
                host({"--quiet", "--save-state", state.getFullPathName(), PELLINAX_TEST_BUNDLE});
            EXPECT_EQ(run.exitCode, 0) << run.output;
        },
        "pellinax-host --save-state");
}
