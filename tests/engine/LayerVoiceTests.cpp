/*
 * Checks LayerVoice, which reads one layer's sample data and plays it. The first tests cover its
 * interpolated reads forwards and mirrored, the pitch step it works out from three ratios, and how
 * many frames of a buffer actually sound. Further tests cover how pairs handed in through
 * submitBuffers are taken by beginRender. The last two drive a whole engine through EngineHarness
 * and switch a slot's active flag, showing that pending data and restarts wait for an inactive
 * layer and that an audition begins at its block's first sample.
 */
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

TEST(LayerVoice, ReadsWithLinearInterpolationForwardsAndMirrored)
{
    const LayerVoice::Samples data{1.0f, 3.0f, 7.0f};
    struct Case
    {
        float x;
        bool reverse;
        float expected;
    };
    // A fractional x mixes the two neighbouring samples, so 1.25 gives 3 + 0.25 × (7 − 3) = 4.
    // Reversed, x is read at size − 1 − x, so 1.75 lands on 0.25 and gives 1 + 0.25 × (3 − 1) =
    // 1.5.
    const Case cases[] = {
        {0.0f, false, 1.0f}, {1.0f, false, 3.0f}, {0.5f, false, 2.0f}, {1.25f, false, 4.0f},
        {2.0f, false, 7.0f}, {0.0f, true, 7.0f},  {1.0f, true, 3.0f},  {0.5f, true, 5.0f},
        {1.75f, true, 1.5f}, {2.0f, true, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LayerVoice::readSample(data, c.x, c.reverse), c.expected)
            << "x " << c.x << (c.reverse ? " reversed" : "");

    // Each channel is mirrored by its own size.
    const LayerVoice::Samples shorter{5.0f, 6.0f};
    EXPECT_FLOAT_EQ(LayerVoice::readSample(shorter, 0.0f, true), 6.0f);
}

TEST(LayerVoice, StepAddsTheExcessesOfTheThreeRatios)
{
    LayerVoice voice;
    const float twelveUp = std::pow(10.0f, 0.025f * 12.0f);
    struct Case
    {
        float master, own, key, step;
    };
    // The step is 1 plus each ratio's excess over 1, not their product. twelveUp is about 1.995,
    // so two of them give 1 + 2 × 0.995 ≈ 2.99. With 0.501, 0.501 and 0.25 the sum is 1 − 0.499 −
    // 0.499 − 0.75 = −0.748, so minimumStep is used instead.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f},
        {twelveUp, twelveUp, 1.0f, 2.0f * twelveUp - 1.0f}, // about 2.99, not 3.98
        {1.0f, 1.0f, 2.0f, 2.0f},
        {1.0f, 0.5f, 1.0f, 0.5f},
        // The sum would reach zero or below: the step is floored and the layer still ends.
        {0.501f, 0.501f, 0.25f, LayerVoice::minimumStep},
        {1.0f, 0.501f, 0.03125f, LayerVoice::minimumStep},
    };
    for (const auto& c : cases)
    {
        voice.masterPitchRatio = c.master;
        voice.pitchRatio = c.own;
        voice.keyRatio = c.key;
        EXPECT_NEAR(voice.triggeredStep(), c.step, 1e-6f);
    }
    EXPECT_NEAR(2.0f * twelveUp - 1.0f, 2.99f, 0.005f);
}

TEST(LayerVoice, ABufferSoundsWhileAFollowingFrameExists)
{
    for (const int frames : {0, 1, 2, 3, 10})
    {
        LayerVoice voice;
        voice.active = true;
        voice.gain = 1.0;
        voice.pitchRatio = 1.0f;
        voice.envelope.sustain = 1.0f;
        voice.envelope.lengthSamples = static_cast<std::uint64_t>(frames);
        setFilterFromKnob(voice.filters, 0.5);
        voice.submitBuffers(constant(frames, 0.5f), constant(frames, 0.5f), true);

        std::vector<float> left(64, 0.0f), right(64, 0.0f);
        voice.renderAudition({left.data(), right.data(), 64});
        const auto sounding =
            std::count_if(left.begin(), left.end(), [](float v) { return v != 0.0f; });
        // Interpolating needs a frame after the read position, so a buffer of n frames sounds for
        // n − 1 samples: 10 frames give 9, while 0 or 1 frame give none.
        EXPECT_EQ(sounding, std::max(0, frames - 1)) << frames << " frames";
        EXPECT_EQ(voice.position, -1.0f) << "idle afterwards";
    }
}

TEST(LayerVoice, ANewerPairReplacesOneNotYetTaken)
{
    LayerVoice voice;
    voice.active = true;
    voice.submitBuffers(constant(10, 0.1f), constant(10, 0.1f), false);
    // Each submission made before beginRender overwrites the pending pair, and the restart flag
    // travels with the pair that survives.
    voice.submitBuffers(constant(20, 0.2f), constant(20, 0.2f), false);
    voice.submitBuffers(constant(30, 0.3f), constant(30, 0.3f), true);
    EXPECT_TRUE(voice.hasPendingBuffers());

    voice.beginRender(); // the audio thread takes what is pending: only the newest pair
    EXPECT_FALSE(voice.hasPendingBuffers());
    EXPECT_EQ(voice.currentLength(), 30u) << "older pairs never reach the audio thread";
    EXPECT_EQ(voice.position, 0.0f) << "the restart request came with it";

    // Once taken, the next pair goes in as usual and the taken one keeps playing till then.
    voice.submitBuffers(constant(40, 0.4f), constant(40, 0.4f), false);
    // Submitting does not touch the pair the audio thread holds; only the next beginRender swaps
    // it.
    EXPECT_EQ(voice.currentLength(), 30u);
    voice.beginRender();
    EXPECT_EQ(voice.currentLength(), 40u);
}

TEST(LayerVoice, DataAndRestartsWaitWhileTheLayerIsInactive)
{
    EngineHarness harness;
    harness.settings.slots[1].active = harness.settings.slots[2].active = false;
    harness.settings.slots[0].active = false;
    auto& voice = harness.engine.layers[0];
    // The restart is requested while the layer is inactive and must still be waiting when the
    // layer is switched on below.
    voice.submitBuffers(constant(100, 0.5f), constant(100, 0.5f), true);
    for (int i = 0; i < 20; ++i)
        harness.block(64);
    EXPECT_EQ(voice.currentLength(), 0u)
        << "an inactive layer is not rendered, so it swaps nothing";
    voice.submitBuffers(constant(200, 0.5f), constant(200, 0.5f), false);
    EXPECT_TRUE(voice.hasPendingBuffers());
    EXPECT_EQ(voice.currentLength(), 0u);

    harness.settings.slots[0].active = true;
    auto first = harness.block(64);
    EXPECT_GT(first.getMagnitude(0, 0, 64), 0.0f) << "the waiting restart plays as an audition";
    EXPECT_EQ(voice.currentLength(), 200u) << "the newest data";
}

TEST(LayerVoice, AnAuditionAfterANoteInsideABlockStartsAtItsBlocksFirstSample)
{
    // A note's offset belongs to its hit: a layer that was off then never holds it.
    EngineHarness harness;
    harness.load(0, constant(1000, 0.5f));
    harness.settings.slots[0].active = false;
    // The note lands while slot 0 is off, so this layer never takes its in-block offset, and the
    // restart requested later has no offset to inherit.
    harness.block(128, EngineHarness::noteOn(40));
    for (int i = 0; i < 4; ++i)
        harness.block(128);

    harness.settings.slots[0].active = true;
    harness.engine.layers[0].requestRestart();
    const auto first = harness.block(128);
    // Sound at sample 0 of both following blocks shows the audition started at the block's start,
    // not at the old note's offset.
    EXPECT_GT(std::abs(first.getSample(0, 0)), 0.0f);
    const auto second = harness.block(128);
    EXPECT_GT(std::abs(second.getSample(0, 0)), 0.0f);
}
