// The velocity and overlap parameters in stored projects and presets, and the work the audio
// thread starts: taken up without a timer running while nothing waits.

#include "processor/AudioThreadWork.h"
#include "processor/DataLocations.h"
#include "processor/PluginProcessor.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "tools/common/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

float valueOf(AudioPluginAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue(id)->load();
}

/** The processor's saved state as a document, and back. */
std::unique_ptr<juce::XmlElement> stateOf(AudioPluginAudioProcessor& processor)
{
    juce::MemoryBlock data;
    processor.getStateInformation(data);
    return juce::AudioProcessor::getXmlFromBinary(data.getData(), static_cast<int>(data.getSize()));
}

void restore(AudioPluginAudioProcessor& processor, const juce::XmlElement& document)
{
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary(document, data);
    processor.setStateInformation(data.getData(), static_cast<int>(data.getSize()));
}

void removeParameters(juce::XmlElement& document, const juce::StringArray& ids)
{
    for (const auto& id : ids)
        if (auto* child = document.getChildByAttribute("id", id))
            document.removeChildElement(child, true);
}

/** A few blocks with notes at the given velocities, inside blocks; channel 1. */
std::vector<float> playNotes(AudioPluginAudioProcessor& processor,
                             const std::vector<juce::uint8>& velocities)
{
    processor.prepareToPlay(44100.0, 512);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, 512);
    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer midi;
        if (block < static_cast<int>(velocities.size()))
            midi.addEvent(
                juce::MidiMessage::noteOn(1, 60, velocities[static_cast<std::size_t>(block)]), 137);
        processor.processBlock(buffer, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
    }
    processor.releaseResources();
    return out;
}

struct LoadedLayers : testing::Test
{
    juce::File root = DataLocations::sampleRoot();
    juce::File kick = root.getChildFile("Kicks/Kick.wav");

    void SetUp() override
    {
        root.deleteRecursively();
        writeMonoFile(kick, decayingTone(6000, 0.01), 44100.0);
    }
    void TearDown() override { root.deleteRecursively(); }

    void load(AudioPluginAudioProcessor& processor)
    {
        for (int layer = 0; layer < 3; ++layer)
            ASSERT_EQ(processor.loadSample(layer, kick, false), "");
    }
};
} // namespace

TEST_F(LoadedLayers, AStateSavedBeforeVelocityAndOverlapPlaysExactlyAsBefore)
{
    // A project saved by the version before: its document has no Velocity and no Overlap.
    AudioPluginAudioProcessor saved;
    setParameter(saved, "Gain 2", -3.0f);
    auto old = stateOf(saved);
    removeParameters(*old, {"Velocity", "Overlap"});

    AudioPluginAudioProcessor restored;
    setParameter(restored, "Overlap", 1.0f); // whatever the instance held before
    restore(restored, *old);
    EXPECT_EQ(valueOf(restored, "Velocity"), 0.0f);
    EXPECT_EQ(valueOf(restored, "Overlap"), 0.0f);
    EXPECT_EQ(valueOf(restored, "Gain 2"), -3.0f);
    load(restored);

    // Played as that version played: every note at full level, whatever its velocity, each
    // choking the last; the same as the notes at velocity 127 on an instance of today.
    AudioPluginAudioProcessor today;
    restore(today, *stateOf(saved));
    EXPECT_EQ(valueOf(today, "Velocity"), 100.0f);
    load(today);
    const auto legacy = playNotes(restored, {30, 64, 100});
    EXPECT_EQ(legacy, playNotes(today, {127, 127, 127}));

    // A state that holds the new parameters keeps its values.
    setParameter(saved, "Velocity", 37.0f);
    setParameter(saved, "Overlap", 1.0f);
    restore(restored, *stateOf(saved));
    EXPECT_EQ(valueOf(restored, "Velocity"), 37.0f);
    EXPECT_EQ(valueOf(restored, "Overlap"), 1.0f);
}

TEST(NotePlayingState, APresetWithoutVelocityAndOverlapLoadsTheirOldValues)
{
    ScopedFolder folder;
    AudioPluginAudioProcessor source;
    auto document = stateOf(source);
    removeParameters(*document, {"Velocity", "Overlap"});
    const auto file = folder / "Old.preset";
    ASSERT_TRUE(document->writeTo(file));

    AudioPluginAudioProcessor processor;
    setParameter(processor, "Overlap", 1.0f);
    ASSERT_TRUE(processor.presetManager.loadPresetFile(file));
    EXPECT_EQ(valueOf(processor, "Velocity"), 0.0f);
    EXPECT_EQ(valueOf(processor, "Overlap"), 0.0f);
}

TEST_F(LoadedLayers, NothingWakesWhileNothingWaitsAndAudioThreadWorkIsTakenUp)
{
    AudioPluginAudioProcessor processor;
    load(processor);
    processor.sampleLayers.handlePendingWork();
    MessageLoop::runFor(20);

    // Loaded and idle: no timer of its own, nor of the parameter tree.
    auto& treeTimer = (juce::Timer&)processor.parameters; // its Timer base is private
    EXPECT_FALSE(treeTimer.isTimerRunning());

    // A change on the message thread (or a host's parameter thread) is worked in at once.
    setParameter(processor, "Reverse 1", 1.0f);
    EXPECT_TRUE(processor.sampleLayers.hasPendingWork());
    MessageLoop::runFor(5);
    EXPECT_FALSE(processor.sampleLayers.hasPendingWork());

    // Prepared, playing steady blocks on a real-time thread: the watch's thread sleeps.
    processor.prepareToPlay(44100.0, 256);
    EXPECT_TRUE(AudioThreadWork::watchThreadRunning());
    const auto wakeUpsBefore = AudioThreadWork::watchWakeUps();
    const auto render = [&processor](int blocks, const char* automatedId)
    {
        std::thread audio(
            [&]
            {
                juce::AudioBuffer<float> buffer(2, 256);
                juce::MidiBuffer midi;
                for (int block = 0; block < blocks; ++block)
                    processor.processBlock(buffer, midi); // a real-time block marks the thread
                EXPECT_TRUE(AudioThreadWork::isRealtimeAudioThread());
                if (automatedId != nullptr)
                    setParameter(processor, automatedId, 1.0f); // automation with the block
            });
        audio.join();
    };
    render(50, nullptr);
    MessageLoop::runFor(20);
    EXPECT_EQ(AudioThreadWork::watchWakeUps(), wakeUpsBefore) << "no wake without work";

    // Automation that reshapes a layer, on the audio thread: the watch posts the work at once.
    render(1, "Reverse 2");
    for (int i = 0; i < 100 && processor.sampleLayers.hasPendingWork(); ++i)
        MessageLoop::runFor(1);
    EXPECT_FALSE(processor.sampleLayers.hasPendingWork()) << "the watch posted it";
    EXPECT_TRUE(processor.engine.layers[1].hasPendingBuffers());
    EXPECT_EQ(AudioThreadWork::watchWakeUps(), wakeUpsBefore + 1);
}

TEST(AudioThreadWatch, InstancesMadeAndDestroyedAtOnceNeverHang)
{
    // The watch's thread starts with the first instance and stops with the last: one destroyed
    // before that thread first sleeps must still stop it (a lost wake would hang here).
    for (int round = 0; round < 50; ++round)
    {
        const AudioThreadWork work([] {});
        EXPECT_TRUE(AudioThreadWork::watchThreadRunning());
    }
    EXPECT_FALSE(AudioThreadWork::watchThreadRunning());
}

TEST(AudioThreadWatch, AnInstanceMadeWhileTheLastGoesOnAnotherThreadNeverHangs)
{
    // A host may create an instance on its own thread while the last one is destroyed on
    // another (an LV2 host re-creating the plug-in): the old watch thread must still end.
    for (int round = 0; round < 50; ++round)
    {
        auto last = std::make_unique<AudioThreadWork>([] {});
        std::unique_ptr<AudioThreadWork> next;
        std::thread other([&next] { next = std::make_unique<AudioThreadWork>([] {}); });
        last.reset();
        other.join();
        EXPECT_TRUE(AudioThreadWork::watchThreadRunning());
        next.reset();
    }
    EXPECT_FALSE(AudioThreadWork::watchThreadRunning());
}
