#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

namespace
{
/** The attack knob value that gives an attack of the given number of frames at 44.1 kHz. */
float attackKnobForFrames(double frames)
{
    const double ms = frames / 44.1;
    return static_cast<float>(std::log(ms + 1.0) / std::log(1001.0));
}

std::unique_ptr<EngineHarness> threeLayers(int frames = 20000, float value = 0.5f)
{
    auto harness = std::make_unique<EngineHarness>();
    for (int layer = 0; layer < 3; ++layer)
        harness->load(layer, constant(frames, value));
    return harness;
}

std::vector<float> channel(const juce::AudioBuffer<float>& buffer, int ch = 0)
{
    return {buffer.getReadPointer(ch), buffer.getReadPointer(ch) + buffer.getNumSamples()};
}
} // namespace

TEST(HitEngine, ANoteOnInsideABlockStartsTheHitAndItsCombinedEnvelopeAtItsOwnSample)
{
    // Zero-mean data, so that the filters' memory of the previous hit fades within a few dozen
    // samples and what the layers contribute stands out.
    EngineHarness harness;
    for (int layer = 0; layer < 3; ++layer)
        harness.load(layer, sine(20000, 0.25));
    harness.settings.slots[3].attack = attackKnobForFrames(100.0);
    harness.block(512, EngineHarness::noteOn(0));
    harness.block(512);
    ASSERT_TRUE(harness.engine.isPlaying());

    const auto out = channel(harness.block(512, EngineHarness::noteOn(100)));
    const auto peak = [&out](int from)
    {
        float p = 0.0f;
        for (int i = from; i < from + 4; ++i)
            p = std::max(p, std::abs(out[static_cast<std::size_t>(i)]));
        return p;
    };
    // The previous hit plays on until the note.
    EXPECT_GT(peak(60), 0.5f * peak(400));
    EXPECT_GT(peak(96), 0.5f * peak(400));

    // After silence, the new hit's combined attack begins at the note, not at the block's
    // start 100 samples earlier (which would leave it almost open by then).
    harness.render(30000, 512, -1);
    ASSERT_FALSE(harness.engine.isPlaying());
    const auto again = channel(harness.block(512, EngineHarness::noteOn(100)));
    float early = 0.0f, late = 0.0f;
    for (int i = 100; i < 104; ++i)
        early = std::max(early, std::abs(again[static_cast<std::size_t>(i)]));
    for (int i = 400; i < 404; ++i)
        late = std::max(late, std::abs(again[static_cast<std::size_t>(i)]));
    EXPECT_LT(early, 0.1f * late);
}

TEST(HitEngine, MidiEventsAfterANoteOnLeaveTheHitAtItsNotesSample)
{
    const auto owner = threeLayers();
    auto& harness = *owner;
    juce::MidiBuffer midi = EngineHarness::noteOn(100);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 200);
    const auto out = channel(harness.block(512, midi));
    EXPECT_EQ(out.at(99), 0.0f);
    EXPECT_NE(out.at(100), 0.0f);
}

TEST(HitEngine, NoteOffsNeverShortenAHitAndVelocityZeroStartsNone)
{
    const auto renderWith = [](const juce::MidiBuffer& second)
    {
        const auto owner = threeLayers(3000);
        auto& harness = *owner;
        std::vector<float> out = channel(harness.block(512, EngineHarness::noteOn(0)));
        const auto more = channel(harness.block(512, second));
        out.insert(out.end(), more.begin(), more.end());
        for (int i = 0; i < 10; ++i)
        {
            const auto tail = channel(harness.block(512));
            out.insert(out.end(), tail.begin(), tail.end());
        }
        return out;
    };
    juce::MidiBuffer noteOff;
    noteOff.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    EXPECT_EQ(renderWith(noteOff), renderWith({}));

    const auto owner = threeLayers();
    auto& harness = *owner;
    const auto out = harness.block(512, EngineHarness::noteOn(0, 60, 0));
    EXPECT_EQ(out.getMagnitude(0, 512), 0.0f);
    EXPECT_FALSE(harness.engine.isPlaying());
}

TEST(HitEngine, CombinedStageOffDiscardsNoteOns)
{
    const auto owner = threeLayers();
    auto& harness = *owner;
    harness.settings.slots[3].active = false;
    EXPECT_EQ(harness.block(512, EngineHarness::noteOn(0)).getMagnitude(0, 512), 0.0f);
    harness.settings.slots[3].active = true;
    EXPECT_EQ(harness.block(512).getMagnitude(0, 512), 0.0f);
    EXPECT_FALSE(harness.engine.isPlaying());
}

TEST(HitEngine, CutModePlaysTheLayersOneAfterAnotherWithoutAGapAtAnyBlockSize)
{
    const int lengths[] = {300, 450, 700};
    for (const int blockSize : {7, 64, 299, 300, 512})
    {
        SCOPED_TRACE("block size " + std::to_string(blockSize));
        EngineHarness harness;
        for (int layer = 0; layer < 3; ++layer)
            harness.load(layer, constant(lengths[layer], 0.25f * static_cast<float>(layer + 1)));
        harness.settings.cut = true;

        const int noteAt = 37;
        const auto out = harness.render(2000, blockSize, noteAt);
        EXPECT_EQ(harness.engine.envelope.lengthSamples, 300u + 450u + 700u) << "the sum";

        const auto [first, end] = soundingRange(out);
        EXPECT_EQ(first, noteAt) << "layer 1 starts at the note-on";
        // Each layer renders its length minus one frame; a following layer shares the last
        // sample of the one before it, unless that one ended exactly at a block's end. The
        // combined stage, counted from the note, spans the whole sum: its filters ring on
        // over the last samples.
        EXPECT_GE(end - first, 1450 - 3 - 2);
        EXPECT_LE(end - first, 1450);
        for (int i = first; i < end; ++i)
            ASSERT_NE(out[static_cast<std::size_t>(i)], 0.0f) << "a gap at " << i;
        EXPECT_FALSE(harness.engine.isPlaying());
    }
}

TEST(HitEngine, ParallelCombinedLengthIsTheLongestLayerAndTheRestPassesThrough)
{
    EngineHarness harness;
    harness.load(0, constant(1000, 0.5f));
    harness.load(1, constant(600, 0.5f));
    harness.settings.slots[2].active = false; // inactive layers still count, but have no data
    harness.settings.slots[0].pitch = -12.0f; // about half speed: lasts about 2000 frames
    harness.settings.slots[3].sustain = 0.0f; // the combined stage mutes what it covers

    const auto out = harness.render(3000, 256);
    EXPECT_EQ(harness.engine.envelope.lengthSamples, 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 0.0f) << i;
    const auto [first, end] = soundingRange(out);
    EXPECT_EQ(first, 1000) << "past the combined length the layers pass unshaped";
    EXPECT_NEAR(end, 2000, 10);
}

TEST(HitEngine, KeyTrackingAtNote72PlaysAnOctaveHigher)
{
    for (const bool tracking : {false, true})
    {
        EngineHarness harness;
        harness.load(0, constant(4000, 0.5f));
        harness.settings.slots[1].active = harness.settings.slots[2].active = false;
        harness.settings.pitchTracking = tracking;
        EXPECT_EQ(harness.blocksUntilLayerIdle(0, 10000, 72), tracking ? 2000 : 4000)
            << (tracking ? "tracking" : "no tracking");
        EXPECT_EQ(harness.engine.layers[0].keyRatio, 1.0f) << "reset when the layer ends";
    }
}

TEST(HitEngine, ReverseFourReadsTheLayersBackwards)
{
    for (const bool reverse : {false, true})
    {
        EngineHarness harness;
        auto click = constant(200, 0.0f);
        click[5] = 1.0f;
        harness.load(0, click);
        harness.settings.slots[1].active = harness.settings.slots[2].active = false;
        harness.settings.reverse = reverse;
        const auto out = channel(harness.block(256, EngineHarness::noteOn(0)));
        const auto loudest = std::max_element(
            out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_EQ(loudest - out.begin(), reverse ? 194 : 5);
    }
}

TEST(HitEngine, OfflineRenderWithAnInactiveLayerKeepsPlayingUntilThatLayerHasPlayed)
{
    const auto owner = threeLayers(1000);
    auto& harness = *owner;
    harness.settings.slots[1].active = false;
    harness.engine.startOfflineRender();
    for (int i = 0; i < 10; ++i)
        harness.block(512);
    EXPECT_TRUE(harness.engine.isPlaying()) << "layer 2 still holds position 0";

    harness.settings.slots[1].active = true;
    const auto out = harness.render(3000, 512, -1);
    EXPECT_GT(soundingRange(out).second, 0);
    EXPECT_FALSE(harness.engine.isPlaying());

    // Later triggers work as usual.
    EXPECT_GT(harness.block(512, EngineHarness::noteOn(0)).getMagnitude(0, 512), 0.0f);
}

TEST(HitEngine, AnOfflineAuditionSoundsItsLayerAloneAndEndsAtRest)
{
    // What one layer sounds like alone, auditioned with its play button.
    auto reference = std::make_unique<EngineHarness>();
    reference->load(1, sine(3000, 0.01));
    reference->engine.layers[1].requestRestart();
    const auto alone = reference->render(4096, 512, -1);

    // The same layer among others, with a click on layer 1's play button and a trigger that no
    // block has taken yet.
    EngineHarness harness;
    harness.load(0, sine(5000, 0.02));
    harness.load(1, sine(3000, 0.01));
    harness.load(2, sine(5000, 0.03));
    harness.engine.layers[0].requestRestart();
    harness.engine.triggerHit();
    harness.engine.startOfflineAudition(1);
    EXPECT_TRUE(harness.engine.hasSoundingLayers());
    EXPECT_EQ(harness.render(4096, 512, -1), alone);
    EXPECT_FALSE(harness.engine.hasSoundingLayers());
    EXPECT_FALSE(harness.engine.isPlaying());
}

TEST(HitEngine, AnOfflineHitHasSoundLeftUntilItsActiveLayersHaveEnded)
{
    const auto owner = threeLayers(1000);
    auto& harness = *owner;
    harness.settings.slots[1].active = false;
    harness.engine.startOfflineRender();
    harness.block(512);
    EXPECT_TRUE(harness.engine.hasSoundingLayers());
    harness.block(512);
    harness.block(512);
    EXPECT_FALSE(harness.engine.hasSoundingLayers()) << "layer 2 is switched off";
    EXPECT_TRUE(harness.engine.isPlaying());

    harness.engine.endOfflineRender();
    EXPECT_FALSE(harness.engine.isPlaying());
    for (const auto& layer : harness.engine.layers)
        EXPECT_EQ(layer.position, -1.0f);

    // With the engine switched off, nothing is left to render.
    harness.engine.startOfflineRender();
    harness.settings.slots[3].active = false;
    harness.block(512);
    EXPECT_FALSE(harness.engine.hasSoundingLayers());
}

TEST(HitEngine, TriggerHitStartsAtTheBlocksFirstSampleWhateverOffsetsAreHeld)
{
    const auto owner = threeLayers();
    auto& harness = *owner;
    harness.settings.slots[0].active = false;
    harness.block(512, EngineHarness::noteOn(300)); // layer 1 holds offset 300
    harness.render(40000, 512, -1);
    harness.settings.slots[0].active = true;
    harness.settings.slots[1].active = harness.settings.slots[2].active = false;
    harness.engine.triggerHit();
    const auto out = channel(harness.block(512));
    EXPECT_NE(out.at(0), 0.0f);
}

// The whole chain against the formulas evaluated directly, sample by sample: interpolated
// reads, gain, filters, envelopes, pitch, reverse, combined stage and polarity.
TEST(HitEngine, OneLayerMatchesTheDirectFormulasWithinTolerance)
{
    const int frames = 6000;
    const auto left = sine(frames, 0.013, 0.6f);
    const auto right = sine(frames, 0.0071, 0.4f);

    // Settings made before the data are loaded, so that no gain glides into the hit.
    EngineHarness harness;
    auto& s = harness.settings;
    s.slots[1].active = s.slots[2].active = false;
    s.slots[0] = {0.31f, 0.42f, 0.35f, 0.27f, 0.31f, 3.7f, -3.5f, true};
    s.slots[3] = {0.12f, 0.5f, 0.6f, 0.2f, 0.62f, -2.1f, 2.0f, true};
    s.reverse = true;
    s.phaseInvert = true;
    harness.load(0, left, right);
    const auto rendered = harness.render(7000, 100, 0, 0);
    EngineHarness second;
    second.settings = s;
    second.load(0, left, right);
    const auto renderedRight = second.render(7000, 100, 0, 1);

    // The direct evaluation.
    const double rate = 44100.0;
    const auto timeMs = [](float v) { return static_cast<float>(std::pow(1001.0, v) - 1.0); };
    const auto makeEnvelope = [&](const EngineSettings::Slot& slot, std::uint64_t length)
    {
        HitEnvelope e;
        e.attackMs = timeMs(slot.attack);
        e.decayMs = timeMs(slot.decay);
        e.sustain = slot.sustain;
        e.releaseMs = timeMs(slot.release);
        e.lengthSamples = length;
        e.sampleRate = static_cast<float>(rate);
        return e;
    };
    StereoFilterSet layerFilters, combinedFilters;
    layerFilters.setSampleRate(rate);
    combinedFilters.setSampleRate(rate);
    setFilterFromKnob(layerFilters, s.slots[0].filter);
    setFilterFromKnob(combinedFilters, s.slots[3].filter);
    const auto layerEnvelope = makeEnvelope(s.slots[0], frames);
    const auto combinedEnvelope = makeEnvelope(s.slots[3], frames);
    const double layerGain = std::pow(10.0, 0.05 * s.slots[0].gain);
    const double combinedGain = std::pow(10.0, 0.05 * s.slots[3].gain);
    const float step = ((std::pow(10.0f, 0.025f * s.slots[3].pitch) +
                         std::pow(10.0f, 0.025f * s.slots[0].pitch) - 1.0f) +
                        1.0f) -
                       1.0f;

    // The layer alone.
    std::vector<float> layerLeft(7000, 0.0f), layerRight(7000, 0.0f);
    std::size_t layerEnd = 0;
    float x = 0.0f;
    while (layerEnd < 7000 && static_cast<float>(frames) > x + 1.0f)
    {
        const double e = layerEnvelope.valueAt(x);
        const double xl = LayerVoice::readSample(left, x, true) * layerGain;
        const double xr = LayerVoice::readSample(right, x, true) * layerGain;
        const double hl = xl - layerFilters.highPassLeft.lowPassDirect(xl);
        const double hr = xr - layerFilters.highPassRight.lowPassDirect(xr);
        layerLeft[layerEnd] = static_cast<float>(e * layerFilters.lowPassLeft.lowPassDirect(hl));
        layerRight[layerEnd] = static_cast<float>(e * layerFilters.lowPassRight.lowPassDirect(hr));
        ++layerEnd;
        x = step + x;
        if (x >= static_cast<float>(frames))
            break;
    }

    // The combined stage shapes the sum until the end of the block in which the hit ended.
    const std::size_t blockSize = 100;
    const std::size_t combinedEnd =
        std::min<std::size_t>((layerEnd + blockSize - 1) / blockSize * blockSize, frames);
    std::vector<float> expectedLeft(7000, 0.0f), expectedRight(7000, 0.0f);
    for (std::size_t i = 0; i < combinedEnd; ++i)
    {
        const double ce = combinedEnvelope.valueAt(static_cast<float>(i));
        const double cl = layerLeft[i] * combinedGain, cr = layerRight[i] * combinedGain;
        const double chl = cl - combinedFilters.highPassLeft.lowPassDirect(cl);
        const double chr = cr - combinedFilters.highPassRight.lowPassDirect(cr);
        expectedLeft[i] =
            static_cast<float>(ce * combinedFilters.lowPassLeft.lowPassDirect(chl) * -1.0);
        expectedRight[i] =
            static_cast<float>(ce * combinedFilters.lowPassRight.lowPassDirect(chr) * -1.0);
    }

    float peak = 0.0f, worst = 0.0f;
    for (std::size_t i = 0; i < 7000; ++i)
    {
        peak = std::max(peak, std::abs(expectedLeft[i]));
        worst = std::max({worst, std::abs(rendered[i] - expectedLeft[i]),
                          std::abs(renderedRight[i] - expectedRight[i])});
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(worst, 2e-5f * peak);
}

// Data handed in for the very block that plays the note (a host that restores a state and
// bounces at once) are shaped as data taken earlier: the layers' envelopes and the combined
// stage span the new data from the hit's first sample.
TEST(HitEngine, DataTakenInTheNotesOwnBlockAreShapedFromItsFirstSample)
{
    for (const bool cut : {false, true})
    {
        EngineHarness early, late;
        for (auto* harness : {&early, &late})
        {
            auto& s = harness->settings;
            s.cut = cut;
            s.slots[0].release = 0.4f;
            s.slots[1].decay = 0.3f;
            s.slots[1].sustain = 0.5f;
            s.slots[3] = {0.1f, 0.35f, 0.4f, 0.3f, 0.45f, 0.0f, -12.0f, true};
        }
        for (int layer = 0; layer < 3; ++layer)
        {
            auto data = sine(3000 + 1000 * layer, 0.01 + 0.003 * layer);
            early.load(layer, data); // taken in a block before the note
            late.engine.layers[static_cast<std::size_t>(layer)].submitBuffers(data, data, false);
        }
        EXPECT_EQ(late.render(12000, 512), early.render(12000, 512)) << (cut ? "cut" : "parallel");
    }
}

// A gain that changes between two blocks moves in a straight line across the next block
// instead of jumping at its start; a gain that holds still is applied exactly.
TEST(HitEngine, ChangedLayerAndCombinedGainsGlideAcrossTheBlock)
{
    const int block = 512;
    for (const std::size_t slot : {std::size_t{0}, std::size_t{3}})
    {
        EngineHarness steady, moved;
        for (auto* harness : {&steady, &moved})
        {
            harness->settings.slots[1].active = harness->settings.slots[2].active = false;
            harness->load(0, sine(40000, 0.02, 0.8f));
            harness->block(block, EngineHarness::noteOn(0));
            harness->block(block);
        }
        moved.settings.slots[slot].gain = -12.0f;
        const auto referenceBlock = steady.block(block);
        const auto changedBlock = moved.block(block);
        const float* reference = referenceBlock.getReadPointer(0);
        const float* changed = changedBlock.getReadPointer(0);

        // The gain the changed block received, read where the reference is loud enough.
        const double target = std::pow(10.0, -12.0 / 20.0);
        double previous = 1.0, largestStep = 0.0;
        for (int i = 0; i < block; ++i)
        {
            if (std::abs(reference[i]) < 0.2f)
                continue;
            const double gain = changed[i] / reference[i];
            const double expected = 1.0 + (target - 1.0) * i / block;
            EXPECT_NEAR(gain, expected, 0.02) << "slot " << slot + 1 << ", sample " << i;
            largestStep = std::max(largestStep, std::abs(gain - previous));
            previous = gain;
        }
        EXPECT_LT(largestStep, 0.03) << "slot " << slot + 1 << ": no step of " << 1.0 - target;

        // The next block holds the new gain: it glides no further.
        moved.block(block);
        EXPECT_FALSE(moved.engine.gainGlides || moved.engine.layers[0].gainGlides);
    }
}

TEST(GainGlide, SpansTheBlockUpToFiftyMillisecondsAndHoldsASteadyGainExactly)
{
    const auto glide = GainGlide::across(1.0, 0.5, 100, 44100.0);
    EXPECT_EQ(glide.at(0), 1.0);
    EXPECT_DOUBLE_EQ(glide.at(50), 0.75);
    EXPECT_EQ(glide.at(100), 0.5);

    const auto longBlock = GainGlide::across(0.0, 1.0, 1 << 20, 48000.0);
    EXPECT_EQ(longBlock.length, 2400) << "one long block reaches its gain after 50 ms";
    EXPECT_EQ(longBlock.at(2400), 1.0);
    EXPECT_EQ(longBlock.at(100000), 1.0);

    const double gain = 0.3163;
    for (const auto& steady :
         {GainGlide::across(gain, gain, 512, 44100.0), GainGlide::constant(gain)})
        for (const int i : {0, 1, 511, 4000})
            EXPECT_EQ(steady.at(i), gain);
}
