// Loading a preset through the processor, as the preset bar does: the parameters, the three
// sample names and the samples themselves, heard without the window.

#include "presets/PresetNaming.h"
#include "processor/DataLocations.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIdentifiers.h"
#include "tests/support/HitPeak.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"

#include <gtest/gtest.h>

namespace
{
struct PresetLoading : testing::Test
{
    juce::File root = DataLocations::sampleRoot();
    juce::File presets = DataLocations::pellinaxFolder();
    AudioPluginAudioProcessor processor;

    void SetUp() override
    {
        root.deleteRecursively();
        for (const auto* path : {"Kicks/K1.wav", "Kicks/K2.wav", "Snares/S1.wav", "Toms/T1.wav"})
            writeMonoFile(root.getChildFile(path), decayingTone(4800, 0.01), 48000.0);
        processor.prepareToPlay(48000.0, 512);
    }

    void TearDown() override
    {
        root.deleteRecursively();
        for (const auto& file : presets.findChildFiles(juce::File::findFiles, false, "*.preset"))
            file.deleteFile();
    }

    /** A preset file written by another instance, naming three samples. */
    void writePreset(const juce::String& name, const std::array<juce::String, 3>& samples,
                     float gain2)
    {
        AudioPluginAudioProcessor source;
        auto* gain = source.parameters.getParameter("Gain 2");
        gain->setValueNotifyingHost(gain->convertTo0to1(gain2));
        source.parameters.getParameter("Cut")->setValueNotifyingHost(1.0f);
        for (std::size_t n = 0; n < 3; ++n)
            source.parameters.state.setProperty(StateIdentifiers::selectedFile[n], samples[n],
                                                nullptr);
        ASSERT_TRUE(source.presetManager.savePreset(name).wasOk());
    }

    juce::File held(int layer) const { return processor.getLoadedFile(layer); }

    float peakOfHit() { return peakOfNextBlocks(processor, 8, true); }
};
} // namespace

TEST_F(PresetLoading, APresetsSamplesAreLoadedAndHeardWithoutTheWindow)
{
    writePreset("Big", {"K2.wav", "S1.wav", "Nowhere.wav"}, -6.0f);
    ASSERT_EQ(processor.loadSample(2, root.getChildFile("Toms/T1.wav"), false), juce::String());

    ASSERT_TRUE(processor.loadPreset("Big"));
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Big");
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("Gain 2")->load(), -6.0f);
    EXPECT_EQ(held(0), root.getChildFile("Kicks/K2.wav"));
    EXPECT_EQ(held(1), root.getChildFile("Snares/S1.wav"));
    EXPECT_EQ(held(2), root.getChildFile("Toms/T1.wav")) << "a name found nowhere keeps the layer";
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(processor.getSelectedFileName(n),
                  (std::array<const char*, 3>{"K2.wav", "S1.wav", "Nowhere.wav"})[n]);

    // Loading is not playing: the engine takes the new data quietly, and a note plays them.
    EXPECT_FALSE(processor.engine.isPlaying());
    EXPECT_GT(peakOfHit(), 0.05f);
}

TEST_F(PresetLoading, ReloadingAPresetReadsNothingAgainThatTheLayersHold)
{
    writePreset("Same", {"K1.wav", "S1.wav", "T1.wav"}, 0.0f);
    ASSERT_TRUE(processor.loadPreset("Same"));
    peakOfHit(); // the engine takes the data
    for (const auto& layer : processor.engine.layers)
        ASSERT_FALSE(layer.hasPendingBuffers());

    // The same preset again, its switches unchanged: no file is read, nothing handed over.
    ASSERT_TRUE(processor.loadPreset("Same"));
    for (const auto& layer : processor.engine.layers)
        EXPECT_FALSE(layer.hasPendingBuffers());
}

TEST_F(PresetLoading, APresetThatCannotBeReadChangesNothing)
{
    ASSERT_EQ(processor.loadSample(0, root.getChildFile("Kicks/K1.wav"), false), juce::String());
    processor.presetManager.setCurrentPreset("Mine");
    presets.getChildFile("Broken.preset").replaceWithText("<op><PARAM id=");

    for (const auto* name : {"Broken", "Missing"})
    {
        EXPECT_FALSE(processor.loadPreset(name)) << name;
        EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Mine");
        EXPECT_EQ(processor.getSelectedFileName(0), "K1.wav");
        EXPECT_EQ(held(0), root.getChildFile("Kicks/K1.wav"));
    }
}

TEST(PresetNaming, TheTypedNameWinsThenTheChosenOneThenNone)
{
    struct Case
    {
        const char *typed, *chosen, *saved;
    };
    const Case cases[] = {
        {"Kick", "Snare", "Kick"},
        {"  Kick  ", "Snare", "  Kick  "}, // blanks around a name are kept
        {"   ", "Snare", "Snare"},         // blanks only count as empty
        {"\t \n", "Snare", "Snare"},
        {"", "Snare", "Snare"},
        {"", " Snare ", " Snare "}, // the chosen name as it shows
        {"", "", ""},               // no name: the user is asked for one, nothing is made up
        {" ", "  ", ""},
        {"", "Default", "Default"}, // refused later by the bar
        {"default", "Snare", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetNaming::nameToSave(c.typed, c.chosen), juce::String(c.saved))
            << "typed '" << c.typed << "', chosen '" << c.chosen << "'";
}
