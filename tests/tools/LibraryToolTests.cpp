// pellinax-library and pellinax-render --library, run as their users run them, over real
// nested folders in the test's temporary home.

#include "analysis/SoundType.h"
#include "sample_library/LibraryFolders.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

namespace
{
// Runs the library program whose path the build supplies, with the given arguments. Its exit code
// is -1 only when the program could not be started at all.
ToolRun library(const juce::StringArray& arguments)
{
    return ToolRun::run(PELLINAX_LIBRARY_PATH, arguments);
}

// Trims the output, splits it into lines and drops the empty ones. Trailing newlines and blank
// separators therefore never count as lines, and a later contains() matches a whole line exactly.
juce::StringArray lines(const juce::String& output)
{
    auto list = juce::StringArray::fromLines(output.trim());
    list.removeEmptyStrings();
    return list;
}
} // namespace

TEST(LibraryTool, AddsListsScansSearchesAndRemovesWithClearExitCodes)
{
    // The tool keeps its library folders in this settings file inside the test's temporary home.
    // Deleting it first stops folders saved by an earlier test from showing up in this one.
    LibraryFolders::settingsFile().deleteFile();
    ScopedFolder folder;
    const auto vendor = folder / "Vendor";
    // Every file gets audio data, but only three are expected to be indexed. The uppercase,
    // .aiff-named BD_03 is counted as a sample; readme.txt, despite its audio content, is not.
    for (const auto* path : {"Pack 1/Kicks/bd_01.flac", "Pack 1/Kicks/BD_03.aiff",
                             "Pack 2/Hats/VP Hat 1 Cl.flac", "Pack 2/Hats/readme.txt"})
        writeMonoFile(vendor.getChildFile(path), decayingTone(500, 0.01), 44100.0, 16);

    // Exit codes: 0 for help, 2 for a missing or unknown command, 3 for a folder that does not
    // exist.
    EXPECT_EQ(library({"--help"}).exitCode, 0);
    EXPECT_EQ(library({}).exitCode, 2);
    EXPECT_EQ(library({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(library({"add", (folder / "Nowhere").getFullPathName()}).exitCode, 3);

    // This is an ASSERT because every later step depends on the folder having been registered.
    auto run = library({"add", vendor.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = library({"list"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(lines(run.output).contains("ok\t" + vendor.getFullPathName())) << run.output;

    run = library({"scan"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A scan prints one "added\t<path>" line per new sample, then a summary line. Here that means
    // three lines, one for each audio file.
    int added = 0;
    for (const auto& line : lines(run.output))
        added += line.startsWith("added\t") ? 1 : 0;
    EXPECT_EQ(added, 3) << run.output;
    EXPECT_TRUE(run.output.contains("3 added, 0 removed, 0 changed")) << run.output;

    // A rename shows as one removed and one added file.
    ASSERT_TRUE(vendor.getChildFile("Pack 1/Kicks/bd_01.flac")
                    .moveFileTo(vendor.getChildFile("Pack 1/Kicks/bd_01 tight.flac")));
    // The rename is checked through two exact lines: the old full path as removed, the new one as
    // added.
    run = library({"scan"});
    EXPECT_TRUE(lines(run.output)
                    .contains("removed\t" +
                              vendor.getChildFile("Pack 1/Kicks/bd_01.flac").getFullPathName()))
        << run.output;
    EXPECT_TRUE(
        lines(run.output)
            .contains("added\t" +
                      vendor.getChildFile("Pack 1/Kicks/bd_01 tight.flac").getFullPathName()))
        << run.output;

    // Both words must match, and "CL" matches "Cl", so the search ignores case. The first result
    // line has four tab-separated fields: file name, folder relative to the library root, the
    // library root, and the full path.
    run = library({"search", "CL", "hat"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto fields = juce::StringArray::fromTokens(lines(run.output)[0], "\t", "");
    EXPECT_EQ(fields, juce::StringArray(
                          "VP Hat 1 Cl.flac", "Pack 2/Hats", vendor.getFullPathName(),
                          vendor.getChildFile("Pack 2/Hats/VP Hat 1 Cl.flac").getFullPathName()));
    // A search with no results exits with 1, not 0.
    EXPECT_EQ(library({"search", "snare"}).exitCode, 1);

    run = library({"remove", vendor.getFullPathName()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Removing the same folder a second time is a usage error like adding a missing one, so it
    // exits with 3.
    EXPECT_EQ(library({"remove", vendor.getFullPathName()}).exitCode, 3);
    EXPECT_EQ(library({"search", "hat"}).exitCode, 1) << "a removed library is not searched";

    // A damaged settings file is reported, not a crash.
    LibraryFolders::settingsFile().replaceWithText("<LibraryFolders><Fol");
    run = library({"list"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("damaged")) << run.output;
    LibraryFolders::settingsFile().deleteFile();
}

TEST(LibraryTool, TheRendererFindsLayersByNameInLibraryFoldersGivenForOneRun)
{
    LibraryFolders::settingsFile().deleteFile();
    ScopedFolder folder;
    const auto vendor = folder / "Vendor";
    // The sample sits three folders below the library root, so a lookup by bare file name has to
    // search subfolders.
    writeMonoFile(vendor.getChildFile("Pack/Deep/Kicks/bd_01.flac"), decayingTone(4000, 0.01),
                  44100.0, 16);
    const auto out = folder / "hit.wav";

    // With no library registered and none given, the bare name "bd_01.flac" cannot be resolved.
    auto run =
        ToolRun::run(PELLINAX_RENDER_PATH, {"--layer1", "bd_01.flac", "-o", out.getFullPathName()});
    EXPECT_NE(run.exitCode, 0) << "not found without the library: " << run.output;

    run = ToolRun::run(PELLINAX_RENDER_PATH, {"--library", vendor.getFullPathName(), "--layer1",
                                              "bd_01.flac", "-o", out.getFullPathName()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(out.existsAsFile());
    // The folder passed with --library is used for this run only; the saved list stays empty.
    EXPECT_TRUE(LibraryFolders::list().isEmpty()) << "--library is never saved";

    // A --library path that is not a folder fails the run with a message, rather than being
    // ignored.
    run =
        ToolRun::run(PELLINAX_RENDER_PATH, {"--library", (folder / "Nowhere").getFullPathName(),
                                            "--layer1", "bd_01.flac", "-o", out.getFullPathName()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("not a folder")) << run.output;
}

TEST(LibraryTool, AnalysesTypesMeasuresAndFindsSimilarSamples)
{
    LibraryFolders::settingsFile().deleteFile();
    ScopedFolder folder;
    const auto drums = folder / "Drums";
    // Low and high decaying tones: similar finds the low ones nearest a low one.
    for (int i = 0; i < 6; ++i)
    {
        // The second argument is a frequency divided by the 44.1 kHz rate. The low set runs from
        // 60 to 85 Hz and the high set from 5000 to 6500 Hz. For example, "high 2" is 5600 Hz,
        // which is the brightness the measure check expects.
        writeMonoFile(drums.getChildFile("low " + juce::String(i) + ".wav"),
                      decayingTone(20000, (60.0 + 5.0 * i) / 44100.0), 44100.0, 16);
        writeMonoFile(drums.getChildFile("high " + juce::String(i) + ".wav"),
                      decayingTone(20000, (5000.0 + 300.0 * i) / 44100.0), 44100.0, 16);
    }
    ASSERT_EQ(library({"add", drums.getFullPathName()}).exitCode, 0);

    auto run = library({"analyse"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The first analysis measures all twelve samples, and all twelve are new. The second run finds
    // nothing new, so the results must be kept between runs.
    EXPECT_TRUE(run.output.contains("12 samples measured, 12 of them now")) << run.output;
    run = library({"analyse"});
    EXPECT_TRUE(run.output.contains("12 samples measured, 0 of them now")) << run.output;

    // type: one line per file; a file that cannot be read says why and fails the run.
    const auto broken = folder / "broken.wav";
    // The file has a .wav name but text content, so reading it as audio must fail.
    broken.replaceWithText("not audio");
    // A failing file does not stop the run. Each of the three files still gets a line, but the
    // exit code becomes 1.
    run = library({"type", drums.getChildFile("low 0.wav").getFullPathName(),
                   broken.getFullPathName(), drums.getChildFile("high 0.wav").getFullPathName()});
    EXPECT_EQ(run.exitCode, 1);
    const auto typed = lines(run.output);
    ASSERT_EQ(typed.size(), 3) << run.output;
    int good = 0;
    for (const auto& line : typed)
    {
        const auto fields = juce::StringArray::fromTokens(line, "\t", "");
        // A good line has exactly two fields: a name that the sound types know, then an existing
        // path. Any other line must be the error line naming broken.wav.
        if (fields.size() == 2 && SoundTypes::fromName(fields[0].toStdString()).has_value())
        {
            EXPECT_TRUE(juce::File(fields[1]).existsAsFile()) << line;
            ++good;
        }
        else
        {
            EXPECT_TRUE(line.contains("broken.wav")) << line;
        }
    }
    EXPECT_EQ(good, 2) << run.output;

    // measure: a header, then every measurement of each file.
    run = library({"measure", drums.getChildFile("high 2.wav").getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto measured = lines(run.output);
    ASSERT_EQ(measured.size(), 2);
    // The columns are looked up by name in the header, so the order of the measurements can change
    // without breaking this check.
    const auto header = juce::StringArray::fromTokens(measured[0], "\t", "");
    const auto values = juce::StringArray::fromTokens(measured[1], "\t", "");
    EXPECT_EQ(header[0], "path");
    EXPECT_EQ(header.size(), values.size());
    EXPECT_EQ(values[0], drums.getChildFile("high 2.wav").getFullPathName());
    EXPECT_NEAR(values[header.indexOf("brightness")].getDoubleValue(), 5600.0, 600.0);

    // similar: the library's samples, nearest first, the low tones before the high.
    run = library({"similar", drums.getChildFile("low 0.wav").getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto near = lines(run.output);
    // The library holds twelve samples and the query is one of them. So eleven lines are expected,
    // and broken.wav, which lies outside the library, never appears.
    ASSERT_EQ(near.size(), 11) << run.output << " (every other sample of the library)";
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(near[i].contains("/low ")) << run.output;
    EXPECT_FALSE(run.output.contains("broken.wav")) << "only the library's samples";
    // "similar" without a file is a usage error, exit 2.
    EXPECT_EQ(library({"similar"}).exitCode, 2);
    EXPECT_TRUE(library({"--help"}).output.contains("similar FILE"));
}
