// "Quality": new instances and new presets read band-limited ("High"); a state or a preset
// saved before the switch existed restores "Classic", so that it sounds exactly as it did;
// the loading resampler follows the switch.

#include "processor/PluginProcessor.h"
#include "sample_library/SampleProcessing.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
std::vector<float> tone(int frames, double cyclesPerFrame)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            static_cast<float>(0.6 * std::exp(-2.0 * i / frames) *
                               std::sin(2.0 * 3.141592653589793 * cyclesPerFrame * i));
    return data;
}

float qualityOf(AudioPluginAudioProcessor& processor)
{
    return processor.parameters.getRawParameterValue("Quality")->load();
}

void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

/** The processor's state as a document, and the same without the "Quality" child: what a
    version before the switch saved. */
std::unique_ptr<juce::XmlElement> savedXml(AudioPluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return juce::AudioProcessor::getXmlFromBinary(block.getData(),
                                                  static_cast<int>(block.getSize()));
}

void removeQuality(juce::XmlElement& document)
{
    if (auto* child = document.getChildByAttribute("id", "Quality"))
        document.removeChildElement(child, true);
}

void restore(AudioPluginAudioProcessor& processor, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

/** Three pitched layers of bright tones: a hit whose sound depends on the reading. */
void loadPitchedLayers(AudioPluginAudioProcessor& processor)
{
    processor.prepareToPlay(44100.0, 256);
    for (std::size_t n = 0; n < 3; ++n)
        processor.engine.layers[n].submitBuffers(tone(20000, 0.21 + 0.07 * static_cast<double>(n)),
                                                 tone(19000, 0.33), false);
}

std::vector<float> renderHit(AudioPluginAudioProcessor& processor)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, 256);
    for (int block = 0; block < 60; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 64, 1.0f), 3);
        buffer.clear();
        processor.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            out.insert(out.end(), buffer.getReadPointer(channel),
                       buffer.getReadPointer(channel) + 256);
    }
    return out;
}
} // namespace

TEST(Quality, NewInstancesAndPresetsAreHighOlderStatesAndPresetsRestoreClassic)
{
    AudioPluginAudioProcessor processor;
    EXPECT_EQ(qualityOf(processor), 1.0f);
    EXPECT_EQ(processor.parameters.getParameter("Quality")->getCurrentValueAsText(), "High");

    // A state saved now keeps its quality either way.
    auto current = savedXml(processor);
    ASSERT_NE(current, nullptr);
    AudioPluginAudioProcessor fresh;
    setParameter(fresh, "Quality", 0.0f);
    restore(fresh, *current);
    EXPECT_EQ(qualityOf(fresh), 1.0f);

    // A state from before the switch: classic, whatever the instance held.
    auto older = savedXml(processor);
    removeQuality(*older);
    restore(fresh, *older);
    EXPECT_EQ(qualityOf(fresh), 0.0f);
    EXPECT_EQ(fresh.parameters.getParameter("Quality")->getCurrentValueAsText(), "Classic");

    // Presets: a new one is saved with the instance's quality (high by default); one saved
    // before the switch existed loads classic.
    auto& presets = processor.presetManager;
    ASSERT_TRUE(presets.savePreset("Bright").wasOk());
    const auto file = presets.getPresetFile("Bright");
    auto document = juce::parseXML(file);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->getChildByAttribute("id", "Quality"), nullptr);
    EXPECT_EQ(document->getChildByAttribute("id", "Quality")->getDoubleAttribute("value"), 1.0);

    setParameter(processor, "Quality", 0.0f);
    ASSERT_TRUE(presets.loadPreset("Bright"));
    EXPECT_EQ(qualityOf(processor), 1.0f);

    removeQuality(*document);
    ASSERT_TRUE(document->writeTo(presets.getPresetFile("Old Bright")));
    ASSERT_TRUE(presets.loadPreset("Old Bright"));
    EXPECT_EQ(qualityOf(processor), 0.0f);
}

// What decides that an older project sounds as it did: its hit, rendered after the restore,
// equals sample for sample the hit at classic quality, and differs from the hit at high.
TEST(Quality, AStateFromBeforeTheSwitchRendersBitForBitAsClassic)
{
    const auto render = [](float quality, bool restoreOlder)
    {
        AudioPluginAudioProcessor processor;
        setParameter(processor, "Pitch 1", 5.0f);
        setParameter(processor, "Pitch 2", -7.0f);
        setParameter(processor, "Pitch 4", 2.0f);
        setParameter(processor, "Pitch Tracking", 1.0f);
        setParameter(processor, "Filter 3", 0.7f);
        setParameter(processor, "Quality", quality);
        if (restoreOlder)
        {
            auto older = savedXml(processor);
            removeQuality(*older);
            AudioPluginAudioProcessor restored;
            restore(restored, *older);
            loadPitchedLayers(restored);
            return renderHit(restored);
        }
        loadPitchedLayers(processor);
        return renderHit(processor);
    };

    const auto classic = render(0.0f, false);
    const auto high = render(1.0f, false);
    const auto older = render(1.0f, true); // saved at high, but without the switch
    EXPECT_EQ(older, classic);
    EXPECT_NE(older, high);
}

// The loading resampler follows the switch: a file at another rate than the host's is
// resampled band-limited at high quality, by the Lagrange interpolator at classic (exactly as
// before the switch), and a change of the switch resamples the layers again.
TEST(Quality, TheLoadingResamplerFollowsTheSwitch)
{
    ScopedFolder folder;
    const auto file = folder / "Tone.wav";
    writeMonoFile(file, tone(24000, 10000.0 / 48000.0), 48000.0);

    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(44100.0, 256);
    processor.sampleLayers.handlePendingWork();
    ASSERT_EQ(processor.sampleLayers.loadFile(0, file, false), juce::String());

    const auto& layer = processor.sampleLayers.getLayer(0);
    const double ratio = 48000.0 / 44100.0;
    const auto expect = [&](SampleProcessing::Resampling resampling)
    {
        EXPECT_EQ(layer.getResampledLeft(),
                  SampleProcessing::resample(layer.getPreparedLeft(), ratio, resampling));
    };
    expect(SampleProcessing::Resampling::bandLimited);

    setParameter(processor, "Quality", 0.0f);
    processor.sampleLayers.handlePendingWork();
    expect(SampleProcessing::Resampling::lagrange);
    EXPECT_EQ(layer.getResampledLeft(), SampleProcessing::resample(layer.getPreparedLeft(), ratio))
        << "classic is the resampler as it always was";

    setParameter(processor, "Quality", 1.0f);
    processor.sampleLayers.handlePendingWork();
    expect(SampleProcessing::Resampling::bandLimited);
}

// The plug-in keeps the reads of the steps it plays: those of the pitches set (made when they
// change) and, with pitch tracking, of a note's step once a hit has asked for it. A replayed
// read sounds as the live one, bit for bit.
TEST(Quality, HeldPitchesAndRepeatedNotesReplayKeptReads)
{
    struct Played
    {
        std::vector<float> samples;
        std::vector<std::uint64_t> replayedPerHit; // runs of layer 1 that replayed a kept read
    };
    const auto play = [](bool keep)
    {
        AudioPluginAudioProcessor processor;
        processor.prepareToPlay(48000.0, 256);
        for (auto& layer : processor.engine.layers)
        {
            layer.submitBuffers(tone(6000, 0.13), tone(6000, 0.17), false);
            layer.keepingReads = keep;
        }
        setParameter(processor, "Quality", 1.0f);
        setParameter(processor, "Pitch Tracking", 1.0f);
        setParameter(processor, "Pitch 1", 3.0f);
        setParameter(processor, "Pitch 4", -1.5f);
        processor.sampleLayers.handlePendingWork();

        Played played;
        juce::AudioBuffer<float> buffer(2, 256);
        const auto& layer = processor.engine.layers[0];
        for (const int note : {60, 67, 67, 60})
        {
            const auto before = layer.keptRunsReplayed;
            for (int block = 0; block < 30; ++block)
            {
                juce::MidiBuffer midi;
                if (block == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), 10);
                processor.processBlock(buffer, midi);
                for (int channel = 0; channel < 2; ++channel)
                    played.samples.insert(played.samples.end(), buffer.getReadPointer(channel),
                                          buffer.getReadPointer(channel) + 256);
            }
            played.replayedPerHit.push_back(layer.keptRunsReplayed - before);
            processor.sampleLayers.handlePendingWork(); // as the message thread does meanwhile
        }
        return played;
    };

    const auto live = play(false);
    const auto kept = play(true);
    ASSERT_EQ(live.samples.size(), kept.samples.size());
    EXPECT_EQ(
        std::memcmp(live.samples.data(), kept.samples.data(), live.samples.size() * sizeof(float)),
        0);
    EXPECT_GT(kept.replayedPerHit[0], 0u) << "the pitches set were kept";
    EXPECT_EQ(kept.replayedPerHit[1], 0u) << "a note not played before reads live";
    EXPECT_GT(kept.replayedPerHit[2], 0u) << "and is kept once it has asked";
    EXPECT_GT(kept.replayedPerHit[3], 0u);
}
