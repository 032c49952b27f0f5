// What an export must never do, whatever the plug-in was doing: take the pitch of a note that
// still sounds, or change the permissions of the file it replaces.

#include "WaveformTestSupport.h"

#include "tests/support/FileModes.h"

using namespace WaveformTest;

namespace
{
/** The real editor over three loaded layers, pitch tracking on. */
struct Exporting : EditorWithSamples
{
    Exporting()
    {
        load(0, decayingTone(30000, 0.01));
        load(1, steadyTone(9000, 0.02));
        load(2, decayingTone(20000, 0.003));
        set("Pitch Tracking", 1);
        set("Filter 1", 0.3f);
        openEditor();
    }

    /** The hit's export button, the save dialog answered with file. */
    void exportHitTo(const juce::File& file)
    {
        hitView->exporter.askForFormat = [](WavExport::Format current, auto answer)
        { answer(current); };
        hitView->exporter.askForFile = [file](std::function<void(const juce::File&)> answer)
        { answer(file); };
        EditorTest::click(fourthScreen->exportButton);
    }

    void playBlocks(int count, std::optional<int> note = std::nullopt)
    {
        juce::AudioBuffer<float> block(2, 512);
        for (int n = 0; n < count; ++n)
        {
            juce::MidiBuffer midi;
            if (note && n == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, *note, 1.0f), 0);
            processor.processBlock(block, midi);
        }
    }
};
} // namespace

TEST(ExportSafety, AHitExportedWhileAPitchTrackedNoteSoundsIsTheHitAtItsOwnPitch)
{
    Exporting quiet;
    quiet.exportHitTo(quiet.folder / "hit.wav");
    const auto alone = readWav(quiet.folder / "hit.wav");
    ASSERT_GT(alone.audio.getNumSamples(), 0);

    for (const int note : {72, 48})
    {
        Exporting playing;
        playing.playBlocks(3, note);
        ASSERT_TRUE(playing.processor.engine.isPlaying()) << "the note still sounds";
        playing.exportHitTo(playing.folder / "hit.wav");
        const auto exported = readWav(playing.folder / "hit.wav");
        ASSERT_EQ(exported.audio.getNumSamples(), alone.audio.getNumSamples()) << note;
        EXPECT_EQ(largestDifference(exported.audio, alone.audio), 0.0f) << note;
    }
}

TEST(ExportSafety, AnExportKeepsTheModeOfTheFileItReplaces)
{
    Exporting e;
    const auto file = e.folder / "mine.wav";
    expectReplacedFilesKeepTheirModes(
        {file}, [&] { e.exportHitTo(file); }, "the hit's export");
}
