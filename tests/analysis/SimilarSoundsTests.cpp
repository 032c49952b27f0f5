// "More like this" and the command-line answers of the analysis.
#include "analysis/AnalysisCommands.h"
#include "analysis/SimilarSounds.h"

#include "../support/SampleFiles.h"
#include "../support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
// Only centroid, decay and type vary between calls; a centroid under 300 Hz gives shares
// 0.8/0.1/0.1 (low/mid/high), otherwise 0.1/0.1/0.8, so the three always sum to 1.
FileAnalysis::Analysis soundWith(double centroidHz, double decaySeconds, SoundType type)
{
    FileAnalysis::Analysis a;
    a.measurements.centroidHz = centroidHz;
    a.measurements.decaySeconds = decaySeconds;
    a.measurements.attackSeconds = 0.002;
    a.measurements.lowShare = centroidHz < 300.0 ? 0.8 : 0.1;
    a.measurements.midShare = 0.1;
    a.measurements.highShare = 1.0 - a.measurements.lowShare - 0.1;
    a.measurements.loudnessLufs = -14.0;
    a.type = type;
    return a;
}

// Empty lines are dropped, so a trailing newline does not count as a row.
juce::StringArray linesOf(const std::ostringstream& stream)
{
    juce::StringArray lines;
    lines.addLines(juce::String(stream.str()));
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST(SimilarSounds, FindsTheNearestByMeasurementsAndPrefersTheSameType)
{
    SimilarSounds sounds;
    // Kicks from dark to bright, hats bright, one snare between.
    for (int i = 0; i < 10; ++i)
        sounds.add(juce::File("/k/kick" + juce::String(i)),
                   soundWith(80.0 + 20.0 * i, 0.3, SoundType::kick));
    for (int i = 0; i < 10; ++i)
        sounds.add(juce::File("/h/hat" + juce::String(i)),
                   soundWith(6000.0 + 500.0 * i, 0.1, SoundType::hat));
    // At 150 Hz the snare is nearer the 140 Hz query than kick4 at 160 Hz, yet the checks below
    // expect only kicks, so type outweighs that gap.
    sounds.add(juce::File("/s/snare"), soundWith(150.0, 0.3, SoundType::snare));
    // Every sound is added before prepare and queried after it.
    sounds.prepare();

    const auto query = soundWith(140.0, 0.3, SoundType::kick);
    // The third argument names a file to leave out of the answer.
    const auto nearest = sounds.nearest(query, 5, juce::File("/k/kick3"));
    ASSERT_EQ(nearest.size(), 5u);
    // kick3 (140 Hz) is the sound itself and left out; then kick4 (160 Hz) and kick2 (120 Hz),
    // brightness counting by its ratio.
    EXPECT_EQ(nearest[0].file.getFileName(), "kick4");
    EXPECT_EQ(nearest[1].file.getFileName(), "kick2");
    for (size_t i = 0; i < nearest.size(); ++i)
    {
        EXPECT_EQ(nearest[i].type, SoundType::kick) << nearest[i].file.getFileName();
        if (i > 0)
        {
            EXPECT_LE(nearest[i - 1].distance, nearest[i].distance);
        }
    }

    // More asked than there are: all of them, nearest first.
    EXPECT_EQ(sounds.nearest(query, 100).size(), 21u);
    EXPECT_TRUE(sounds.nearest(query, 0).empty());
    // Hats sit at 6000 + 500 i Hz, so hat6 is exactly 9000 Hz.
    EXPECT_EQ(sounds.nearest(soundWith(9000.0, 0.1, SoundType::hat), 1)[0].file.getFileName(),
              "hat6");
}

TEST(AnalysisCommands, TypeMeasureAndSimilarAnswerPerFileAndReportUnreadableOnes)
{
    ScopedFolder folder;
    juce::StringArray paths;
    for (int i = 0; i < 25; ++i)
    {
        const auto file = folder / ("tone " + juce::String(i) + ".wav");
        // Tones rise 40 Hz per file from 60 Hz, so tone 3 is at 180 Hz, the pitch the measure
        // check expects.
        writeMonoFile(file, decayingTone(24000, (60.0 + 40.0 * i) / 48000.0), 48000.0);
        paths.add(file.getFullPathName());
    }
    const auto broken = folder / "broken.wav";
    broken.replaceWithText("RIFF but nothing more");
    // One store is shared by the type and similar calls below.
    MeasurementStore store(folder / "measurements.sqlite");

    std::ostringstream out, err;
    EXPECT_EQ(AnalysisCommands::type(paths, &store, out, err), 0);
    const auto typed = linesOf(out);
    ASSERT_EQ(typed.size(), 25);
    for (int i = 0; i < typed.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens(typed[i], "\t", "");
        ASSERT_EQ(fields.size(), 2) << typed[i];
        EXPECT_TRUE(SoundTypes::fromName(fields[0].toStdString()).has_value());
        // Each line is a type name, a tab and a path, in the order the paths were given.
        EXPECT_EQ(fields[1], paths[i]);
    }
    EXPECT_TRUE(err.str().empty());

    std::ostringstream out2, err2;
    auto withBroken = paths;
    withBroken.insert(1, broken.getFullPathName());
    // The broken file sits second; the call returns 1 but still types the other 25.
    EXPECT_EQ(AnalysisCommands::type(withBroken, &store, out2, err2), 1);
    EXPECT_EQ(linesOf(out2).size(), 25); // the others are still typed
    EXPECT_TRUE(juce::String(err2.str()).contains("broken.wav")) << err2.str();

    std::ostringstream measured, err3;
    // Without a store the output is a header line followed by one row per file.
    EXPECT_EQ(AnalysisCommands::measure({paths[0], paths[3]}, nullptr, measured, err3), 0);
    const auto rows = linesOf(measured);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith("path\ttype\tlength"));
    const auto fields = juce::StringArray::fromTokens(rows[2], "\t", "");
    // Thirteen tab-separated fields per row, with the path first and the pitch last.
    ASSERT_EQ(fields.size(), 13);
    EXPECT_EQ(fields[0], paths[3]);
    EXPECT_NEAR(fields[12].getDoubleValue(), 180.0, 3.0); // the pitch

    std::ostringstream similar, err4;
    EXPECT_EQ(AnalysisCommands::similar(paths[10], store, similar, err4), 0);
    const auto neighbours = linesOf(similar);
    // Twenty neighbours come back, although 24 other tones were typed.
    ASSERT_EQ(neighbours.size(), 20);
    EXPECT_FALSE(neighbours.joinIntoString("\n").contains(paths[10] + "\n"));
    // The nearest are the tones next in pitch.
    EXPECT_TRUE(neighbours[0].endsWith(paths[9]) || neighbours[0].endsWith(paths[11]))
        << neighbours[0];

    std::ostringstream none, err5;
    // An unreadable query returns 1 and names the file on the error stream.
    EXPECT_EQ(AnalysisCommands::similar(broken.getFullPathName(), store, none, err5), 1);
    EXPECT_TRUE(juce::String(err5.str()).contains("broken.wav"));
}
