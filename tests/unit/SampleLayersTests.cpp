#include "processor/DataLocations.h"
#include "processor/PluginProcessor.h"
#include "sample_library/SampleRoot.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** Runs the message loop until the condition holds, for at most two seconds. */
template <typename Condition>
bool pumpUntil(Condition&& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return condition();
}

void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

float renderNote(AudioPluginAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    processor.processBlock(buffer, midi);
    return buffer.getMagnitude(0, 512);
}

/** A sample root inside the test's own home folder, where the processor looks by default. */
struct SampleRootFixture : testing::Test
{
    juce::File root = DataLocations::sampleRoot();

    void SetUp() override { root.deleteRecursively(); }
    void TearDown() override { root.deleteRecursively(); }

    juce::File sample(const juce::String& path, int frames = 8000, double rate = 44100.0)
    {
        const auto file = root.getChildFile(path);
        writeMonoFile(file, decayingTone(frames, 0.01), rate);
        return file;
    }
};
} // namespace

TEST_F(SampleRootFixture, ListsFoldersAndSamplesInTheBrowsersOrder)
{
    sample("snares/b.wav");
    sample("Kicks 10/a.wav");
    sample("Kicks 9/a.wav");
    sample(".hidden/a.wav");
    sample("Kicks 9/c.aif");
    sample("Kicks 9/d.aiff");
    sample("Kicks 9/e.WAV");
    root.getChildFile("Kicks 9/notes.txt").replaceWithText("x");

    juce::StringArray names;
    for (const auto& folder : SampleRoot::folders(root))
        names.add(folder.getFileName());
    EXPECT_EQ(names, juce::StringArray({"Kicks 9", "Kicks 10", "snares"}));

    names.clear();
    for (const auto& file : SampleRoot::samplesIn(root.getChildFile("Kicks 9")))
        names.add(file.getFileName());
    EXPECT_EQ(names, juce::StringArray({"a.wav", "c.aif"}));
}

TEST_F(SampleRootFixture, FindsANameInTheFirstFolderThatHoldsIt)
{
    sample("B Snares/Hit.wav");
    sample("A Kicks/Hit.wav");
    sample("A Kicks/Only.wav");
    EXPECT_EQ(SampleRoot::find(root, "Hit.wav"), root.getChildFile("A Kicks/Hit.wav"));
    EXPECT_EQ(SampleRoot::find(root, "Only.wav"), root.getChildFile("A Kicks/Only.wav"));
    for (const auto* name :
         {"", "Missing.wav", "..", "../A Kicks/Hit.wav", "A Kicks/Hit.wav", "~", "hit.wav"})
        EXPECT_EQ(SampleRoot::find(root, name), juce::File()) << name;
}

TEST_F(SampleRootFixture, ARestoredStateIsHeardWithoutAnEditor)
{
    sample("Kicks/Kick 1.wav");
    sample("Snares/Snare.wav");

    juce::MemoryBlock state;
    {
        AudioPluginAudioProcessor source;
        source.setSelectedFileName(0, "Kick 1.wav");
        source.setSelectedFileName(1, "Snare.wav");
        source.setSelectedFileName(2, "Nowhere.wav");
        source.getStateInformation(state);
    }

    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(44100.0, 512);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_FALSE(processor.sampleLayers.getLayer(0).hasFile()) << "never on the caller's thread";

    ASSERT_TRUE(pumpUntil([&] { return processor.sampleLayers.getLayer(1).hasFile(); }));
    EXPECT_EQ(processor.sampleLayers.getLayer(0).getFile(), root.getChildFile("Kicks/Kick 1.wav"));
    EXPECT_FALSE(processor.sampleLayers.getLayer(2).hasFile());
    EXPECT_EQ(processor.getSelectedFileName(2), "Nowhere.wav") << "kept and saved again as it was";

    renderNote(processor); // the engine takes the data
    EXPECT_GT(renderNote(processor), 0.01f);
}

TEST_F(SampleRootFixture, AHostThreadCutLengthChangeIsHandedOffOnTheMessageThread)
{
    const auto file = sample("Kicks/Long.wav", 44100);
    AudioPluginAudioProcessor processor;
    ASSERT_EQ(processor.loadSample(1, file, false), "");
    setParameter(processor, "Cut", 1.0f);
    processor.sampleLayers.handlePendingWork();

    std::vector<std::thread::id> handOffThreads;
    processor.sampleLayers.onLayerHandedOff = [&](int)
    { handOffThreads.push_back(std::this_thread::get_id()); };
    std::thread host([&] { setParameter(processor, "Compress", 3.0f); });
    host.join();
    EXPECT_TRUE(handOffThreads.empty()) << "nothing is built on the host's thread";

    ASSERT_TRUE(pumpUntil([&] { return !handOffThreads.empty(); }));
    for (const auto& id : handOffThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(processor.sampleLayers.getLayer(1).getFirstCutMs(), 125.0);
    // Layer 2's segment now starts at 125 ms.
    EXPECT_EQ(processor.sampleLayers.getLayer(1).buildPlaybackChannel(0).size(), 689u);
}

TEST_F(SampleRootFixture, SwitchingPhaseInvertOrReverseTwiceReturnsTheExactData)
{
    const auto file = sample("Kicks/Kick.wav", 20000);
    AudioPluginAudioProcessor processor;
    ASSERT_EQ(processor.loadSample(1, file, false), "");
    const auto& layer = processor.sampleLayers.getLayer(1);
    const auto original = layer.buildPlaybackChannel(0);
    int handOffs = 0;
    processor.sampleLayers.onLayerHandedOff = [&](int n) { handOffs += n == 1 ? 1 : 0; };

    for (const char* id : {"Phase Invert 2", "Reverse 2"})
    {
        setParameter(processor, id, 1.0f);
        // The change reaches the layer twice (as a button's action and a listener might).
        processor.sampleLayers.handlePendingWork();
        ASSERT_TRUE(pumpUntil([&] { return handOffs > 0; }));
        processor.sampleLayers.handlePendingWork();
        const auto changed = layer.buildPlaybackChannel(0);
        EXPECT_NE(changed, original) << id;
        if (juce::String(id).startsWith("Phase"))
            EXPECT_EQ(changed.front(), -original.front()) << "inverted once, not twice";
        else
            EXPECT_EQ(changed.front(), original.back()) << "reversed once, not twice";

        setParameter(processor, id, 0.0f);
        processor.sampleLayers.handlePendingWork();
        EXPECT_EQ(layer.buildPlaybackChannel(0), original) << id;
        handOffs = 0;
    }
}

TEST_F(SampleRootFixture, ANewHostRateReloadsTheLayersAtThatRate)
{
    const auto file = sample("Kicks/Kick.wav", 48000, 48000.0);
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(44100.0, 512);
    ASSERT_EQ(processor.loadSample(0, file, false), "");
    const auto at44 = processor.sampleLayers.getLayer(0).getResampledLeft().size();

    processor.prepareToPlay(96000.0, 512);
    ASSERT_TRUE(pumpUntil(
        [&] { return processor.sampleLayers.getLayer(0).getTargetSampleRate() == 96000.0; }));
    const auto at96 = processor.sampleLayers.getLayer(0).getResampledLeft().size();
    EXPECT_NEAR(static_cast<double>(at96) / static_cast<double>(at44), 96000.0 / 44100.0, 0.01);
}

TEST_F(SampleRootFixture, AFailedLoadKeepsTheLayerAndItsName)
{
    const auto good = sample("Kicks/Kick.wav");
    AudioPluginAudioProcessor processor;
    ASSERT_EQ(processor.loadSample(0, good, false), "");
    const auto error = processor.loadSample(0, root.getChildFile("Kicks/Missing.wav"), true);
    EXPECT_TRUE(error.contains("does not exist")) << error;
    EXPECT_EQ(processor.getSelectedFileName(0), "Kick.wav");
    EXPECT_EQ(processor.sampleLayers.getLayer(0).getFile(), good);
}
