// Sample files are listed by their extension in any case and read as the format their bytes
// show, whatever the name says, with the structure checks of WAV and AIFF kept.

#include "sample_library/SampleFile.h"
#include "sample_library/SampleFormats.h"
#include "sample_library/SampleRoot.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

namespace
{
/** A sample written in one format (by its natural extension), then renamed. */
juce::File writtenAs(const ScopedFolder& folder, const juce::String& format,
                     const juce::String& name)
{
    const auto written = folder / ("written." + format);
    writeMonoFile(written, decayingTone(4000, 0.01), 44100.0, 16);
    const auto named = folder / name;
    EXPECT_TRUE(written.moveFileTo(named)) << name;
    return named;
}
} // namespace

TEST(SampleFormats, EveryFormatLoadsByItsContentUnderAnyListedName)
{
    struct Case
    {
        const char* format; // what the writer writes
        const char* name;   // what the file is called
        SampleFormats::Kind kind;
    };
    const Case cases[] = {
        {"wav", "Kick.wav", SampleFormats::Kind::wav},
        {"aif", "BD_03.aiff", SampleFormats::Kind::aiff},
        {"aif", "Snare named wav.wav", SampleFormats::Kind::aiff},
        {"flac", "VP Hat 1 Cl.flac", SampleFormats::Kind::flac},
        {"flac", "FLAC named AIF.AIF", SampleFormats::Kind::flac},
        {"ogg", "Tom.Ogg", SampleFormats::Kind::ogg},
        {"wav", "Clap.WAVE", SampleFormats::Kind::wav},
        {"ogg", "Ogg named wave.wave", SampleFormats::Kind::ogg},
    };

    ScopedFolder folder;
    SampleFile reader;
    for (const auto& c : cases)
    {
        const auto file = writtenAs(folder, c.format, c.name);
        EXPECT_TRUE(SampleRoot::isSampleFile(file)) << c.name;

        juce::FileInputStream in(file);
        EXPECT_EQ(SampleFormats::detect(in), c.kind) << c.name;

        juce::String error;
        const auto contents = reader.read(file, error);
        ASSERT_TRUE(contents.has_value()) << c.name << ": " << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(contents->sampleRate, 44100.0) << c.name;
        EXPECT_GT(contents->audio.getMagnitude(0, 0, contents->audio.getNumSamples()), 0.5f)
            << c.name;
    }

    // Listed in any case, and only with a sample extension.
    EXPECT_EQ(SampleRoot::samplesIn(folder.get()).size(), static_cast<int>(std::size(cases)));
    for (const auto* name : {"notes.txt", "Kick.mp3", "wav", "Kick.wav.bak", ".wav.txt"})
        EXPECT_FALSE(SampleFormats::hasSampleExtension(name)) << name;
}

TEST(SampleFormats, ABrokenOrForeignFileSaysWhyWhateverItsName)
{
    ScopedFolder folder;
    SampleFile reader;

    // An AIFF named ".wav" whose sound data is cut short: the AIFF check still runs.
    const auto aiff = writtenAs(folder, "aif", "Cut AIFF.wav");
    juce::MemoryBlock bytes;
    ASSERT_TRUE(aiff.loadFileAsData(bytes));
    bytes.setSize(bytes.getSize() - 2000);
    ASSERT_TRUE(aiff.replaceWithData(bytes.getData(), bytes.getSize()));

    const auto text = folder / "Readme.flac";
    text.replaceWithText("not a sound at all");
    const auto mp3Like = folder / "Empty.ogg";
    mp3Like.create();

    struct Case
    {
        juce::File file;
        const char* says;
    };
    const auto notes = folder / "notes.txt";
    notes.replaceWithText("words");
    for (const auto& c :
         {Case{aiff, "is corrupt"}, Case{text, "is not a FLAC file, nor any"},
          Case{mp3Like, "is not an Ogg Vorbis file"}, Case{notes, "is not a sample file"}})
    {
        juce::String error;
        EXPECT_FALSE(reader.read(c.file, error).has_value()) << c.file.getFileName();
        EXPECT_TRUE(error.contains(c.says) && error.contains(c.file.getFileName())) << error;
    }
}
