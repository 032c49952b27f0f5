/*
 * Tests for a per-layer sample pipeline that loads a WAV or AIFF file, trims each channel's
 * silence, normalises it, fades its end and resamples it to the host rate, then builds playback
 * channels from that data. The fixture hands the pipeline lambdas that read its own fields, so a
 * test changes a switch and the pipeline sees it the next time it asks. The usual order is
 * loadFile, which returns an empty string on success, then the prepared data (before resampling),
 * the resampled data or buildPlaybackChannel. The free functions normalise and trimmedCopy are
 * also checked directly.
 */
#include "sample_library/LayerSamplePipeline.h"
#include "sample_library/SampleShaping.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

namespace
{
/** A pipeline with switches the test sets directly. */
struct PipelineFixture
{
    // The pipeline reads these through the lambdas on each query, not once at construction, so
    // setting one after loading takes effect at the next refreshSettings or buildPlaybackChannel.
    bool inverted = false, reversed = false, cut = false;
    // At 44.1 kHz, 15.625 ms is 689.0625 frames. The cut test expects boundaries at 689.0625 and
    // 1378.125 frames, which are the first value and the sum of both.
    double firstCutMs = 15.625, secondCutMs = 15.625;
    // The constructor's initialiser list overrides this default with its rule argument.
    SampleShaping::Rule shaping = SampleShaping::current;
    // Declared after the switches so they are initialised before the lambdas can read them. The
    // lambdas capture this, so a fixture must stay where it was built and never be copied or
    // moved.
    LayerSamplePipeline pipeline;

    // layerIndex picks which of the three cut segments the pipeline plays: the cut test gets the
    // first from 0, the middle from 1 and the last from 2. The sixth lambda always returns false.
    explicit PipelineFixture(int layerIndex = 0, SampleShaping::Rule rule = SampleShaping::current)
        : shaping(rule)
        , pipeline(layerIndex, {[this] { return inverted; }, [this] { return reversed; },
                                [this] { return cut; }, [this] { return firstCutMs; },
                                [this] { return secondCutMs; }, [] { return false; },
                                [this] { return shaping; }})
    {
    }
};

std::vector<float> constantSamples(int n, float value)
{
    return std::vector<float>(static_cast<std::size_t>(n), value);
}

// A fade gain running from 1 at t = 0 to 0 at t = 1, staying high early and falling fast at the
// end. At t = 0.8: (e^1.6 − 1) / (e^2 − 1) = 3.953 / 6.389 = 0.619, so the gain is 0.381.
float fadeOutGainAt(float t)
{
    return 1.0f - (std::exp(2.0f * t) - 1.0f) / (std::exp(2.0f) - 1.0f);
}
} // namespace

TEST(LayerSamplePipeline, MonoFilesGiveTwoEqualChannels)
{
    ScopedFolder folder;
    writeMonoFile(folder / "mono.wav", decayingTone(20000, 0.01), 44100.0);
    PipelineFixture f;
    ASSERT_EQ(f.pipeline.loadFile(folder / "mono.wav", 44100.0), "");
    EXPECT_FALSE(f.pipeline.getResampledLeft().empty());
    // A mono file must be played identically on both channels.
    EXPECT_EQ(f.pipeline.buildPlaybackChannel(0), f.pipeline.buildPlaybackChannel(1));
}

// The right channel starts 441 frames later than the left and has the same tail. Trimming each
// channel by itself should leave the right one about 441 frames shorter.
TEST(LayerSamplePipeline, EachChannelIsTrimmedOnItsOwn)
{
    ScopedFolder folder;
    const int frames = 22050;
    const auto tone = decayingTone(frames, 0.01);
    auto late = tone;
    std::fill(late.begin(), late.begin() + 441, 0.0f); // 10 ms of silence at 44.1 kHz
    writeSampleFile(folder / "stereo.wav", {tone, late}, 44100.0);

    PipelineFixture f;
    ASSERT_EQ(f.pipeline.loadFile(folder / "stereo.wav", 44100.0), "");
    const auto left = f.pipeline.getPreparedLeft().size();
    const auto right = f.pipeline.getPreparedRight().size();
    // The 2-frame tolerance allows for where the trim threshold falls on the tone's first cycle.
    EXPECT_NEAR(static_cast<double>(left - right), 441.0, 2.0);
}

TEST(LayerSamplePipeline, ResamplesToTheHostRate)
{
    ScopedFolder folder;
    writeMonoFile(folder / "48k.wav", constantSamples(48000, 0.5f), 48000.0);
    for (const double host : {44100.0, 96000.0, 48000.0})
    {
        PipelineFixture f;
        ASSERT_EQ(f.pipeline.loadFile(folder / "48k.wav", host), "");
        // For a 48 kHz file, the ratio is 48000 / host. If n is 48000, a 44.1 kHz host gives
        // floor(48000 / 1.0884) = 44100 and a 96 kHz host gives 96000.
        const auto n = static_cast<double>(f.pipeline.getPreparedLeft().size());
        EXPECT_EQ(f.pipeline.getResampledLeft().size(),
                  static_cast<std::size_t>(std::floor(n / (48000.0 / host))))
            << host;
    }

    // A new host rate rebuilds the layer from the file in memory, without reading it again.
    PipelineFixture f;
    ASSERT_EQ(f.pipeline.loadFile(folder / "48k.wav", 44100.0), "");
    (folder / "48k.wav").deleteFile();
    // The file was deleted, so the 96000 frames (48000 / 0.5) can only come from data the pipeline
    // kept after loading.
    f.pipeline.setTargetSampleRate(96000.0);
    EXPECT_EQ(f.pipeline.getResampledLeft().size(), 96000u);
}

TEST(LayerSamplePipeline, SilenceGivesASilentLayer)
{
    ScopedFolder folder;
    writeMonoFile(folder / "silence.wav", constantSamples(4410, 0.0f), 44100.0);
    PipelineFixture f;
    ASSERT_EQ(f.pipeline.loadFile(folder / "silence.wav", 44100.0), "");
    // Every sample lies below the trim threshold, so both channels trim to nothing.
    EXPECT_TRUE(f.pipeline.buildPlaybackChannel(0).empty());
    EXPECT_TRUE(f.pipeline.buildPlaybackChannel(1).empty());
}

// Under absoluteTrim, the 500 ms (22050-frame) fade ends at the sample's end even when the sample
// is shorter. A 4410-frame sample therefore starts 17640 frames into the fade, at t = 17640 /
// 22050 = 0.8.
TEST(LayerSamplePipeline, UnderTheFirstRuleAShortSampleLiesWhollyInTheLoadFadeOut)
{
    ScopedFolder folder;
    writeMonoFile(folder / "100ms.wav", constantSamples(4410, 0.5f), 44100.0, 32);
    PipelineFixture f(0, SampleShaping::Rule::absoluteTrim);
    ASSERT_EQ(f.pipeline.loadFile(folder / "100ms.wav", 44100.0), "");
    const auto& data = f.pipeline.getPreparedLeft();
    ASSERT_EQ(data.size(), 4410u);
    // Normalised to 0.5, then the first sample sits at t = 0.8 of a 500 ms fade.
    EXPECT_NEAR(data[0] / 0.5f, 0.38f, 0.005f);
    EXPECT_NEAR(data[0], 0.5f * fadeOutGainAt(0.8f), 1e-6f);
}

namespace
{
/** A decaying one-shot of the given length and peak, with silence before and after it. */
std::vector<float> oneShot(double seconds, double hertz, double decayPerSecond, double peakDb,
                           double silenceBefore = 0.0, double silenceAfter = 0.0)
{
    const double rate = 44100.0;
    // Leading silence in whole frames, truncated: 0.1 s gives 4410.
    const auto before = static_cast<std::size_t>(silenceBefore * rate);
    const auto frames = static_cast<int>(seconds * rate);
    std::vector<float> data(before + static_cast<std::size_t>(frames) +
                            static_cast<std::size_t>(silenceAfter * rate));
    // Decibels to linear amplitude: −2 dB is 0.794, and −70 dB is about 0.000316, below 0.01 (−40
    // dB) as written.
    const double peak = std::pow(10.0, peakDb / 20.0);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        // The 0.3 rad phase makes the first sample non-zero (sin 0.3 ≈ 0.30). The loop at the
        // sound's start relies on this, so the sound begins exactly where the one-shot starts.
        data[before + static_cast<std::size_t>(i)] =
            static_cast<float>(peak * std::exp(-t * decayPerSecond) *
                               std::sin(2.0 * 3.141592653589793 * hertz * t + 0.3));
    }
    return data;
}

double decibelsOf(double gain)
{
    // 0.5 gives −6.02 dB; a gain of 0 gives −infinity.
    return 20.0 * std::log10(gain);
}

double peakOf(const std::vector<float>& data)
{
    // Peak magnitude, so a negative peak counts too.
    float peak = 0.0f;
    for (const float s : data)
        peak = std::max(peak, std::abs(s));
    return peak;
}

double energyOf(const std::vector<float>& data)
{
    // Sum of squares accumulated in double, compared only as a ratio of two such sums.
    double sum = 0.0;
    for (const float s : data)
        sum += static_cast<double>(s) * s;
    return sum;
}
} // namespace

TEST(LayerSamplePipeline, ShortQuietAndLongOneShotsKeepTheirLevelLengthAndTail)
{
    // Each sample's sound lasts `seconds` (framed by silence where given). Loaded under the
    // current rule, a layer keeps its normalised level (a peak of 0.5, -6 dBFS), the length
    // of its sound, and the energy of its normalised sound but for the fade-out's share.
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        double seconds;
        double lengthKept; // the shortest part of the sound's frames the layer keeps
        double energyKept; // the smallest part of its energy the layer keeps
        // Allowed distance, in dB, of the layer's peak from −6.02 dB.
        double peakToleranceDb;
    };
    const Case cases[] = {
        {"a 17 ms tom at -2 dBFS", oneShot(0.017, 180.0, 60.0, -2.0), 0.017, 0.99, 0.85, 0.2},
        {"a 5 ms click at -1 dBFS", oneShot(0.005, 2000.0, 300.0, -1.0), 0.005, 0.99, 0.85, 0.2},
        {"a 0.40 s bongo at -2 dBFS", oneShot(0.40, 420.0, 18.0, -2.0), 0.40, 0.9, 0.95, 0.2},
        {"a ghost note at -45 dBFS", oneShot(0.30, 230.0, 14.0, -45.0), 0.30, 0.9, 0.95, 0.2},
        {"a hat at -70 dBFS framed by silence", oneShot(0.08, 7000.0, 60.0, -70.0, 0.1, 0.2), 0.08,
         0.99, 0.85, 0.2},
        {"a 1.2 s kick", oneShot(1.2, 55.0, 4.0, -1.0), 1.2, 0.95, 0.97, 0.2},
    };

    ScopedFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file before loading it into a fresh fixture.
        writeMonoFile(folder / "one-shot.wav", c.samples, 44100.0, 32);
        PipelineFixture f;
        ASSERT_EQ(f.pipeline.loadFile(folder / "one-shot.wav", 44100.0), "");
        const auto& layer = f.pipeline.getPreparedLeft();
        const double frames = c.seconds * 44100.0;

        ASSERT_FALSE(layer.empty()) << "the sample vanished";
        EXPECT_NEAR(decibelsOf(peakOf(layer)), decibelsOf(0.5), c.peakToleranceDb);
        // The 17 ms tom is 749.7 frames, so it must keep at least 0.99 × 749.7 ≈ 742 of them.
        EXPECT_GE(static_cast<double>(layer.size()), frames * c.lengthKept);
        // One frame of slack covers seconds × 44100 not being a whole number.
        EXPECT_LE(static_cast<double>(layer.size()), frames + 1.0) << "its silence is trimmed";

        // The sound as normalised, unfaded: the layer keeps most of its energy.
        std::vector<float> sound;
        // Drops only leading zeros. Trailing silence stays in the sound but adds no energy.
        for (const float s : c.samples)
            if (s != 0.0f || !sound.empty())
                sound.push_back(s);
        // Scales the signed maximum, not the magnitude, to 0.5, as normalise does. The energy is
        // then compared at the level the layer was normalised to.
        const double gain = 0.5 / *std::max_element(sound.begin(), sound.end());
        EXPECT_GE(energyOf(layer) / (energyOf(sound) * gain * gain), c.energyKept);
    }
}

TEST(LayerSamplePipeline, TheFadeOutTakesTheShorterOfHalfASecondAndTheLastQuarter)
{
    ScopedFolder folder;
    // Short, middle and long cases: a quarter of 4410 is 1102.5 frames, a quarter of 44100 is
    // 11025, and for 176400 the 22050-frame cap applies.
    for (const int frames : {4410, 44100, 176400})
    {
        writeMonoFile(folder / "flat.wav", constantSamples(frames, 0.5f), 44100.0, 32);
        PipelineFixture f;
        ASSERT_EQ(f.pipeline.loadFile(folder / "flat.wav", 44100.0), "");
        const auto& data = f.pipeline.getPreparedLeft();
        ASSERT_EQ(data.size(), static_cast<std::size_t>(frames));
        const auto fade = std::min(22050.0f, static_cast<float>(frames) / 4.0f);
        // Truncated. For 4410 frames, 4410 − 1102.5 = 3307.5 becomes index 3307, the last
        // untouched index is 3306, and the fade's t is measured from 3307.5.
        const auto start = static_cast<std::size_t>(static_cast<float>(frames) - fade);
        EXPECT_EQ(data[start - 1], 0.5f) << frames << ": untouched before the fade";
        const auto i = start + static_cast<std::size_t>(fade / 2.0f);
        // For 4410 frames, i = 3307 + 551 = 3858, so t = (3858 − 3307.5) / 1102.5 ≈ 0.499.
        const float t = (static_cast<float>(i) - (static_cast<float>(frames) - fade)) / fade;
        EXPECT_NEAR(data[i], 0.5f * fadeOutGainAt(t), 1e-6f) << frames;
    }
}

TEST(LayerSamplePipeline, CutModeSplitsTheSampleIntoThreeSegments)
{
    ScopedFolder folder;
    writeMonoFile(folder / "long.wav", constantSamples(44100, 0.5f), 44100.0);
    const auto length = [&](int layerIndex)
    {
        PipelineFixture f(layerIndex);
        f.cut = true;
        EXPECT_EQ(f.pipeline.loadFile(folder / "long.wav", 44100.0), "");
        return std::make_pair(f.pipeline.buildPlaybackChannel(0).size(),
                              f.pipeline.getResampledLeft().size());
    };
    // 689.0625 and 1378.125 frames, truncated.
    EXPECT_EQ(length(0).first, 689u);
    // The middle segment runs from frame 689 to frame 1377 inclusive: 689 frames.
    EXPECT_EQ(length(1).first, 1377u - 689u + 1u);
    const auto [third, whole] = length(2);
    // The last segment starts at floor(1378.125) = 1378 and runs to the end of the resampled data.
    EXPECT_EQ(third, whole - 1378u);

    // A layer 1 sample shorter than its cut gives an empty buffer.
    writeMonoFile(folder / "tiny.wav", constantSamples(300, 0.5f), 44100.0);
    // Layer index 0: its 300 frames all fall before the first boundary at 689 frames.
    PipelineFixture tiny(0);
    tiny.cut = true;
    ASSERT_EQ(tiny.pipeline.loadFile(folder / "tiny.wav", 44100.0), "");
    EXPECT_TRUE(tiny.pipeline.buildPlaybackChannel(0).empty());
}

TEST(LayerSamplePipeline, PolarityAndCutModeGiveTheDataAFreshLoadWithThemGives)
{
    ScopedFolder folder;
    auto tone = decayingTone(88200, 0.013); // longer than the load fade-out
    for (auto& s : tone)
        s = s > 0.0f ? s : s * 0.6f; // asymmetric, so inverting before normalising differs
    writeMonoFile(folder / "tone.wav", tone, 44100.0);

    // Whatever path led to the settings, the layer holds what a load with them gives: a
    // restored state loads with its final settings.
    for (const auto rule : {SampleShaping::Rule::absoluteTrim, SampleShaping::Rule::relativeTrim})
    {
        SCOPED_TRACE(static_cast<int>(rule));
        // Layer 1, so the cut keeps only the middle segment.
        PipelineFixture f(1, rule);
        ASSERT_EQ(f.pipeline.loadFile(folder / "tone.wav", 44100.0), "");
        const auto before = f.pipeline.buildPlaybackChannel(0);

        f.inverted = true;
        f.cut = true;
        // true because the new switches changed the layer's data.
        EXPECT_TRUE(f.pipeline.refreshSettings());
        EXPECT_FALSE(f.pipeline.refreshSettings()) << "applying it twice changes nothing";

        PipelineFixture loaded(1, rule);
        loaded.inverted = true;
        loaded.cut = true;
        ASSERT_EQ(loaded.pipeline.loadFile(folder / "tone.wav", 44100.0), "");
        // A refresh must reach the same prepared data a load with the final switches gives, not
        // data inverted after the fact.
        EXPECT_EQ(f.pipeline.getPreparedLeft(), loaded.pipeline.getPreparedLeft());
        EXPECT_EQ(f.pipeline.buildPlaybackChannel(0), loaded.pipeline.buildPlaybackChannel(0));
        EXPECT_LT(loaded.pipeline.getPreparedLeft()[10], 0.0f) << "a rising start now falls";
        PipelineFixture parallel(0, rule);
        parallel.inverted = true;
        ASSERT_EQ(parallel.pipeline.loadFile(folder / "tone.wav", 44100.0), "");
        const auto& data = parallel.pipeline.getPreparedLeft();
        // Normalising after inverting scales the new signed maximum, which comes from the former
        // negative half-waves, to 0.5.
        EXPECT_FLOAT_EQ(*std::max_element(data.begin(), data.end()), 0.5f)
            << "the inverted data are normalised";

        f.inverted = false;
        f.cut = false;
        f.pipeline.refreshSettings();
        // Exact equality: turning the switches off must rebuild from the file's data, not undo the
        // earlier changes.
        EXPECT_EQ(f.pipeline.buildPlaybackChannel(0), before) << "and back again exactly";
    }
}

TEST(LayerSamplePipeline, ReverseBuildsTheChannelBackwardsWithoutReloading)
{
    ScopedFolder folder;
    writeMonoFile(folder / "tone.wav", decayingTone(8000, 0.013), 44100.0);
    PipelineFixture f;
    ASSERT_EQ(f.pipeline.loadFile(folder / "tone.wav", 44100.0), "");
    auto forwards = f.pipeline.buildPlaybackChannel(0);
    (folder / "tone.wav").deleteFile();
    f.reversed = true;
    // No refreshSettings is called. buildPlaybackChannel reads the reversed switch itself.
    auto backwards = f.pipeline.buildPlaybackChannel(0);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, forwards);
}

TEST(LayerSamplePipeline, NormalisingLeavesNonPositiveChannelsAndLimitsTheGain)
{
    struct Case
    {
        std::vector<float> in, out;
    };
    const Case cases[] = {
        {{0.25f, -0.1f, 0.1f}, {0.5f, -0.2f, 0.2f}},  // the signed maximum becomes 0.5
        {{0.2f, -0.3f}, {0.5f, -0.75f}},              // the negative peak may pass -0.5
        {{-0.5f, -0.2f, 0.0f}, {-0.5f, -0.2f, 0.0f}}, // largest 0: unscaled
        {{-0.8f, -0.3f}, {-0.8f, -0.3f}},             // largest below 0: unscaled
        {{0.02f, -0.9f}, {0.02f / 0.9f, -1.0f}},      // limited at full scale
    };
    for (const auto& c : cases)
    {
        auto samples = c.in;
        SampleProcessing::normalise(samples);
        ASSERT_EQ(samples.size(), c.out.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_FLOAT_EQ(samples[i], c.out[i]);
    }
}

TEST(LayerSamplePipeline, TrimsAtMinus40DecibelsAsTheLoudnessRuleSays)
{
    const float quiet = 0.01f; // exactly -40 dB
    // Only index 1 sits at exactly 0.01, so the start must pass it. Index 5 is also 0.01 and must
    // stay at the end.
    const std::vector<float> channel{0.0f, quiet, 0.02f, 0.5f, 0.03f, quiet, 0.005f, 0.0f};
    const auto trimmed = SampleProcessing::trimmedCopy(channel.data(), 8, false);
    // The copy begins above -40 dB; a sample at exactly -40 dB stays at the end.
    EXPECT_EQ(trimmed, (std::vector<float>{0.02f, 0.5f, 0.03f, quiet}));
    // true gives the trimmed copy inverted in sign.
    EXPECT_EQ(SampleProcessing::trimmedCopy(channel.data(), 8, true).front(), -0.02f);
    const std::vector<float> allQuiet{0.0f, 0.005f, -0.009f};
    // |−0.009| is below 0.01, so nothing passes the start threshold.
    EXPECT_TRUE(SampleProcessing::trimmedCopy(allQuiet.data(), 3, false).empty());
}

TEST(LayerSamplePipeline, UnreadableFilesLeaveThePreviousDataInPlace)
{
    ScopedFolder folder;
    writeMonoFile(folder / "good.wav", decayingTone(8000, 0.01), 44100.0);
    writeMonoFile(folder / "whole.wav", decayingTone(44100, 0.01), 44100.0, 16);
    juce::MemoryBlock bytes;
    (folder / "whole.wav").loadFileAsData(bytes);
    (folder / "truncated.wav").replaceWithData(bytes.getData(), bytes.getSize() / 2);
    (folder / "garbage.wav").replaceWithText("RIFF....WAVEfmt definitely not audio");
    (folder / "empty.wav").create();
    // An empty frame list, so the file has a header and no frames.
    writeMonoFile(folder / "no-frames.wav", {}, 44100.0);
    (folder / "Folder.wav").createDirectory();
    // 44100 × 61 / 10 = 269010 frames at 4410 Hz, 61 seconds, just over the limit.
    writeMonoFile(folder / "long.wav", std::vector<float>(44100 * 61 / 10, 0.1f), 4410.0, 16);

    PipelineFixture f;
    ASSERT_EQ(f.pipeline.loadFile(folder / "good.wav", 44100.0), "");
    const auto before = f.pipeline.buildPlaybackChannel(0);

    struct Case
    {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"missing.wav", "does not exist"},      {"truncated.wav", "cut short"},
        {"garbage.wav", "is corrupt"},          {"empty.wav", "is not a WAV file"},
        {"no-frames.wav", "no audio"},          {"Folder.wav", "is a folder"},
        {"long.wav", "longer than 60 seconds"},
    };
    for (const auto& c : cases)
    {
        const auto error = f.pipeline.loadFile(folder / c.file, 44100.0);
        EXPECT_TRUE(error.contains(c.says)) << c.file << ": " << error;
        // A failed load keeps the previous file as well as its data.
        EXPECT_EQ(f.pipeline.getFile(), folder / "good.wav");
        EXPECT_EQ(f.pipeline.buildPlaybackChannel(0), before) << c.file;
    }
}

TEST(LayerSamplePipeline, ReadsAiffAndSixteenBitFiles)
{
    ScopedFolder folder;
    writeMonoFile(folder / "tom.aif", decayingTone(4800, 0.01), 48000.0, 16);
    PipelineFixture f;
    ASSERT_EQ(f.pipeline.loadFile(folder / "tom.aif", 48000.0), "");
    // 4800 frames at 48 kHz, a host at the same rate; a fair part must survive trimming.
    EXPECT_GT(f.pipeline.getResampledLeft().size(), 4000u);
}
