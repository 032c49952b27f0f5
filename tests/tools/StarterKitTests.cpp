#include "StarterKit.h"

#include "sample_library/LayerSamplePipeline.h"
#include "sample_library/SampleRoot.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

namespace
{
struct Measured
{
    double seconds = 0.0, rate = 0.0, crossingsPerSecond = 0.0, dcOffset = 0.0;
    float peak = 0.0f;
    int channels = 0, bits = 0;
    juce::String format;
};

Measured measure(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return {};
    const auto frames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels), frames);
    reader->read(&audio, 0, frames, 0, true, true);

    Measured m;
    m.rate = reader->sampleRate;
    m.seconds = frames / m.rate;
    m.peak = audio.getMagnitude(0, frames);
    m.channels = audio.getNumChannels();
    m.bits = static_cast<int>(reader->bitsPerSample);
    m.format = reader->getFormatName();
    const float* x = audio.getReadPointer(0);
    int crossings = 0;
    double sum = 0.0;
    for (int i = 1; i < frames; ++i)
    {
        crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f) ? 1 : 0;
        sum += x[i];
    }
    m.crossingsPerSecond = crossings / m.seconds;
    m.dcOffset = sum / frames;
    return m;
}
} // namespace

TEST(StarterKit, InstallsAKitOfUsableOneShotsIntoAnEmptySampleRoot)
{
    ScopedFolder folder;
    const auto root = folder / "Samples";
    juce::String message;
    ASSERT_EQ(StarterKit::install(root, message), StarterKit::InstallResult::installed) << message;

    juce::StringArray folders;
    for (const auto& f : SampleRoot::folders(root))
        folders.add(f.getFileName());
    EXPECT_EQ(folders,
              juce::StringArray({"Claps", "Hats", "Kicks", "Snares", "Toms", "Transients"}));

    int files = 0, aiff = 0, at48k = 0;
    LayerSamplePipeline pipeline(
        0, {[] { return false; }, [] { return false; }, [] { return false; }});
    for (const auto& sampleFolder : SampleRoot::folders(root))
    {
        for (const auto& file : SampleRoot::samplesIn(sampleFolder))
        {
            SCOPED_TRACE(file.getFullPathName().toStdString());
            ++files;
            const auto m = measure(file);
            aiff += m.format.containsIgnoreCase("AIFF") ? 1 : 0;
            at48k += m.rate == 48000.0 ? 1 : 0;
            EXPECT_NEAR(juce::Decibels::gainToDecibels(m.peak), -1.0f, 0.1f);
            EXPECT_LT(std::abs(m.dcOffset), 0.02);
            EXPECT_EQ(pipeline.loadFile(file, 44100.0), "") << "the plug-in takes it";

            // Each kind where a producer expects it: low and long kicks and toms, bright and
            // short hats, very short transients.
            const auto kind = sampleFolder.getFileName();
            if (kind == "Kicks" || kind == "Toms")
            {
                EXPECT_LT(m.crossingsPerSecond, 600.0);
                EXPECT_GT(m.seconds, 0.2);
                EXPECT_LT(m.seconds, 3.0);
            }
            if (kind == "Hats")
            {
                EXPECT_GT(m.crossingsPerSecond, 5000.0);
            }
            if (kind == "Snares" || kind == "Claps")
            {
                EXPECT_GT(m.crossingsPerSecond, 1000.0);
                EXPECT_LT(m.seconds, 1.5);
            }
            if (kind == "Transients")
            {
                EXPECT_LT(m.seconds, 0.1);
            }
        }
    }
    EXPECT_EQ(files, static_cast<int>(StarterKit::samples().size()));
    EXPECT_GE(files, 24);
    EXPECT_GE(aiff, 3) << "some AIFF";
    EXPECT_GE(at48k, 5) << "some at 48 kHz";
    EXPECT_GT(files - at48k, files / 2) << "mostly 44.1 kHz";
}

TEST(StarterKit, NeverTouchesARootThatHoldsFoldersOrAnExistingFile)
{
    ScopedFolder folder;
    const auto root = folder / "Samples";
    root.getChildFile("My Kicks").createDirectory();
    juce::String message;
    EXPECT_EQ(StarterKit::install(root, message), StarterKit::InstallResult::rootHoldsFolders);
    EXPECT_EQ(folder.listing(), juce::StringArray({"Samples", "Samples/My Kicks"}));

    const auto mine = folder / "Kit/Kicks/Kick Deep.wav";
    mine.getParentDirectory().createDirectory();
    mine.replaceWithText("my own file");
    int written = 0;
    EXPECT_EQ(StarterKit::writeAll(folder / "Kit", written), "");
    EXPECT_EQ(written, static_cast<int>(StarterKit::samples().size()) - 1);
    EXPECT_EQ(mine.loadFileAsString(), "my own file");
}
