/*
 * Tests AudioPluginAudioProcessor::processBlock through a harness that prepares at 44.1 kHz with
 * 512-sample blocks, gives every layer two sine buffers, and runs one short block so the engine
 * has taken them. Tests render blocks, optionally starting a hit with a note-on, and compare the
 * output with an untouched harness or with the levelLeft and levelRight peaks. They cover master
 * gain and its per-block glide, a switched-off stage, mono output, empty, long and channel-less
 * blocks, and a rate change during a hit.
 */
#include "processor/PluginProcessor.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
struct ProcessorHarness
{
    AudioPluginAudioProcessor processor;

    ProcessorHarness()
    {
        processor.prepareToPlay(44100.0, 512);
        for (auto& layer : processor.engine.layers)
            layer.submitBuffers(sine(30000, 0.01), sine(30000, 0.013), false);
        block(16); // the engine takes the data
    }

    void set(const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }

    // Clears the buffer so the output holds only what the processor writes. With noteOn, key 60 at
    // full velocity starts a hit on sample 0.
    juce::AudioBuffer<float> block(int n, int channels = 2, bool noteOn = false)
    {
        juce::AudioBuffer<float> buffer(channels, n);
        buffer.clear();
        juce::MidiBuffer midi;
        if (noteOn)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        processor.processBlock(buffer, midi);
        return buffer;
    }
};
} // namespace

TEST(ProcessBlock, MasterGainScalesTheOutputAndTheLevelsFollowThePeaks)
{
    struct Case
    {
        float masterGain;
        double decibels;
    };
    // Plain master gain against decibels: 5 gives 0 dB, 0 gives -12, 10 gives +12 and 7.5 gives
    // +6, so each unit is 2.4 dB. For +6 dB the expected factor is 10^(6/20), about 1.995.
    const Case cases[] = {{5.0f, 0.0}, {0.0f, -12.0}, {10.0f, 12.0}, {7.5f, 6.0}};

    // Every harness loads the same buffers, so its output differs from this unity render only by
    // gain.
    ProcessorHarness reference;
    const auto unity = reference.block(512, 2, true);
    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        harness.set("Master Gain", c.masterGain);
        harness.block(16); // a steady gain from here on
        const auto out = harness.block(512, 2, true);
        const auto expectedGain = static_cast<float>(std::pow(10.0, c.decibels / 20.0));
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_NEAR(out.getSample(ch, i), unity.getSample(ch, i) * expectedGain, 1e-6f)
                    << "master gain " << c.masterGain;
                if (c.masterGain == 5.0f)
                {
                    // At 0 dB the samples must match exactly, not merely within tolerance.
                    ASSERT_EQ(out.getSample(ch, i), unity.getSample(ch, i)) << "unity is exact";
                }
            }
        }
        // Each level is exactly that channel's peak over the block.
        EXPECT_EQ(harness.processor.levelLeft.load(), out.getMagnitude(0, 0, 512));
        EXPECT_EQ(harness.processor.levelRight.load(), out.getMagnitude(1, 0, 512));
        EXPECT_GT(harness.processor.levelRight.load(), 0.0f);
    }
}

TEST(ProcessBlock, CombinedStageOffSilencesTheOutputAndTheLevels)
{
    ProcessorHarness harness;
    harness.set("Active 4", 0.0f);
    const auto out = harness.block(512, 2, true);
    // The two-argument getMagnitude spans every channel.
    EXPECT_EQ(out.getMagnitude(0, 512), 0.0f);
    EXPECT_EQ(harness.processor.levelLeft.load(), 0.0f);
    EXPECT_EQ(harness.processor.levelRight.load(), 0.0f);
}

TEST(ProcessBlock, AOneChannelOutputGetsTheLeftChannel)
{
    ProcessorHarness stereo, mono;
    const auto expected = stereo.block(256, 2, true);
    const auto out = mono.block(256, 1, true);
    ASSERT_EQ(out.getNumChannels(), 1);
    EXPECT_GT(out.getMagnitude(0, 0, 256), 0.0f);
    // With one channel, the right level copies the left.
    EXPECT_EQ(mono.processor.levelRight.load(), mono.processor.levelLeft.load());
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(out.getSample(0, i), expected.getSample(0, i), 1e-6f);
}

TEST(ProcessBlock, EmptyBlocksAndBlocksLongerThanPreparedWork)
{
    ProcessorHarness harness;
    // Re-preparing for 64 samples makes the 16384-sample block below far longer than prepared.
    harness.processor.prepareToPlay(44100.0, 64);
    const auto empty = harness.block(0, 2, true);
    EXPECT_EQ(harness.processor.levelLeft.load(), 0.0f);
    const auto longBlock = harness.block(16384, 2, true);
    // Sound in the middle of the long block shows it is rendered past the prepared size.
    EXPECT_GT(longBlock.getMagnitude(0, 8000, 8000), 0.0f);
    const auto noChannels = harness.block(64, 0, true);
    EXPECT_EQ(noChannels.getNumChannels(), 0);
}

TEST(ProcessBlock, ANewRateWhileAHitSoundsNeitherRestartsNorSilencesIt)
{
    ProcessorHarness harness;
    harness.block(512, 2, true);
    harness.block(512);
    // The playback position of the first layer before the rate change; it must keep advancing
    // afterwards.
    const float before = harness.processor.engine.layers[0].position;

    harness.processor.prepareToPlay(48000.0, 512);
    const auto out = harness.block(512);
    EXPECT_GT(out.getMagnitude(0, 0, 512), 0.0f);
    EXPECT_GT(harness.processor.engine.layers[0].position, before) << "not restarted";
    EXPECT_TRUE(harness.processor.engine.isPlaying());
    // The envelopes, filters and hostSampleRate all take the new rate without a restart.
    EXPECT_EQ(harness.processor.engine.layers[0].envelope.sampleRate, 48000.0f);
    EXPECT_EQ(harness.processor.engine.envelope.sampleRate, 48000.0f);
    EXPECT_EQ(harness.processor.engine.layers[0].filters.lowPassLeft.sampleRate, 48000.0);
    EXPECT_EQ(harness.processor.hostSampleRate.load(), 48000.0);
}

// Host automation of "Master Gain" arrives once per block: each change glides across the next
// block instead of stepping at its start (a staircase heard as zipper noise), while a steady
// setting is applied exactly.
TEST(ProcessBlock, MasterGainAutomationGlidesInsteadOfStepping)
{
    ProcessorHarness steady, automated;
    const int block = 1024;
    steady.block(block, 2, true);
    automated.block(block, 2, true);

    // A ramp from 0 dB to about -6 dB over four blocks, one value per block.
    const float values[] = {4.75f, 4.5f, 4.25f, 4.0f};
    // The default gain is unity, the starting point of the first glide.
    float previousGain = 1.0f;
    for (const float value : values)
    {
        automated.set("Master Gain", value);
        const auto reference = steady.block(block);
        const auto out = automated.block(block);
        // The same 2.4 dB per unit mapping, so 4.75 gives -0.6 dB, a factor of about 0.933.
        const float gain = std::pow(10.0f, 0.05f * (value * 2.4f - 12.0f));
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < block; ++i)
            {
                // A straight line from the previous block's gain at sample 0 toward the new gain,
                // which it reaches only at the first sample of the next block; halfway through, at
                // sample 512, it is the mean of the two.
                const double expected =
                    previousGain + (gain - previousGain) * static_cast<double>(i) / block;
                const float in = reference.getSample(ch, i);
                // The tolerance scales with the input, plus a floor for near-silent samples.
                ASSERT_NEAR(out.getSample(ch, i), in * expected, 1e-6f * std::abs(in) + 1e-9f)
                    << "master gain " << value << ", sample " << i;
            }
        }
        previousGain = gain;
    }

    // Held still, the gain is exact again from the next block on.
    const auto reference = steady.block(block);
    const auto out = automated.block(block);
    for (int i = 0; i < block; ++i)
        ASSERT_EQ(out.getSample(0, i), reference.getSample(0, i) * previousGain) << i;
}
