/*
 * Checks the hit envelope's value at each stage boundary, checks that the block-wise tracker
 * matches the envelope's direct formula, and checks the one-pole filter's knob mapping,
 * coefficient range, block form and response. The `envelope` helper builds every envelope these
 * tests use, with a default rate of 1000 Hz so that stage times equal frame counts. The filter
 * tests take coefficients once from `coefficients()` and pass them to `lowPass` for every sample.
 */
#include "processor/engine/HitEnvelope.h"
#include "processor/engine/OnePoleFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
HitEnvelope envelope(float attackMs, float decayMs, float sustain, float releaseMs,
                     std::uint64_t length, float rate = 1000.0f)
{
    HitEnvelope e;
    e.attackMs = attackMs;
    e.decayMs = decayMs;
    e.sustain = sustain;
    e.releaseMs = releaseMs;
    // The release is placed against this length: with length 1000 and release 100 the level is
    // still the sustain at frame 900 and reaches 0 at frame 1000.
    e.lengthSamples = length;
    e.sampleRate = rate;
    return e;
}
} // namespace

TEST(HitEnvelope, StageBoundaries)
{
    // At 1000 Hz one millisecond is one frame, so the times below are frame counts.
    const float riseAtEnd = 1.0f; // the attack reaches 1 where it ends
    struct Case
    {
        const char* what;
        HitEnvelope e;
        float x, expected;
    };
    // Worked curve: halfway through a 10-frame attack the level is (1−e⁻¹)/(1−e⁻²) ≈ 0.731, not
    // the linear 0.5; a 2000-frame release over 1000 frames of data is already halfway through at
    // frame 0, giving 0.5 × 0.731 ≈ 0.366.
    const Case cases[] = {
        {"attack 0, decay > 0: full level at once", envelope(0, 100, 0.2f, 0, 1000), 0, 1.0f},
        {"attack 0, decay 0: sustain at once", envelope(0, 0, 0.3f, 0, 1000), 0, 0.3f},
        {"default sustain 1 is flat", envelope(0, 0, 1.0f, 0, 1000), 500, 1.0f},
        {"any attack makes the first sample silent", envelope(10, 0, 1.0f, 0, 1000), 0, 0.0f},
        {"attack ends at full level", envelope(10, 100, 0.5f, 0, 1000), 10, riseAtEnd},
        {"attack is fast at first", envelope(10, 0, 1, 0, 1000), 5,
         (1.0f - std::exp(-1.0f)) / (1.0f - std::exp(-2.0f))},
        {"decay floors at sustain", envelope(0, 10, 0.4f, 0, 1000), 500, 0.4f},
        {"sustain 1 holds whatever the decay", envelope(0, 10, 1.0f, 0, 1000), 50, 1.0f},
        {"release 0 holds sustain to the end", envelope(0, 0, 0.6f, 0, 1000), 999, 0.6f},
        {"release starts from sustain", envelope(0, 0, 0.6f, 100, 1000), 900, 0.6f},
        {"release reaches 0 at the end", envelope(0, 0, 0.6f, 100, 1000), 1000, 0.0f},
        {"release as long as the data starts before frame 0", envelope(0, 0, 0.5f, 1000, 1000), 0,
         0.5f},
        {"release longer than the data", envelope(0, 0, 0.5f, 2000, 1000), 0,
         0.5f * (1.0f - (1.0f - std::exp(1.0f)) / (1.0f - std::exp(2.0f)))},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.e.valueAt(c.x), c.expected, 1e-5f) << c.what;
}

TEST(HitEnvelope, TrackerFollowsTheDirectFormulasAtAnyStep)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    float worst = 0.0f;

    for (int trial = 0; trial < 300; ++trial)
    {
        // Each time is zero one time in five, so the zero-length stage cases are drawn too; each
        // trial's data is 97 frames longer than the last.
        const auto e = envelope(unit(random) < 0.2f ? 0.0f : unit(random) * 200.0f,
                                unit(random) < 0.2f ? 0.0f : unit(random) * 300.0f, unit(random),
                                unit(random) < 0.2f ? 0.0f : unit(random) * 400.0f,
                                static_cast<std::uint64_t>(20000 + trial * 97), 44100.0f);
        // Steps as pitch settings make them: non-integer, so positions round as they advance.
        const float step = 0.0625f + unit(random) * 3.0f;
        HitEnvelopeTracker tracker;
        float x = 0.0f;
        for (int block = 0; x < static_cast<float>(e.lengthSamples); ++block)
        {
            // Restarting at each block of up to 256 positions means the tracker must pick up from
            // any position and still agree with `valueAt` within 2e-6.
            tracker.begin(e);
            // Summing in float makes positions carry the same rounding a float read position
            // would.
            for (int i = 0; i < 256 && x < static_cast<float>(e.lengthSamples); ++i, x = step + x)
                worst = std::max(worst, std::abs(tracker.next(x) - e.valueAt(x)));
        }
    }
    EXPECT_LT(worst, 2e-6f);
}

TEST(OnePoleFilter, KnobPositionsSetTheCutoffs)
{
    struct Case
    {
        double knob, highPass, lowPass;
    };
    // Below 0.5 the knob sweeps the low-pass as 10·2000^(2·knob), so 0.25 gives about 447 Hz;
    // above 0.5 it sweeps the high-pass in the same way.
    const Case cases[] = {
        {0.0, 10.0, 10.0},       {0.25, 10.0, 10.0 * std::pow(2000.0, 0.5)},
        {0.5, 10.0, 20000.0},    {0.75, 10.0 * std::pow(2000.0, 0.5), 20000.0},
        {1.0, 20000.0, 20000.0},
    };
    for (const auto& c : cases)
    {
        StereoFilterSet filters;
        setFilterFromKnob(filters, c.knob);
        EXPECT_NEAR(filters.highPassLeft.cutoffHz, c.highPass, 1e-9) << c.knob;
        EXPECT_NEAR(filters.highPassRight.cutoffHz, c.highPass, 1e-9) << c.knob;
        EXPECT_NEAR(filters.lowPassLeft.cutoffHz, c.lowPass, 1e-9) << c.knob;
        EXPECT_NEAR(filters.lowPassRight.cutoffHz, c.lowPass, 1e-9) << c.knob;
    }
}

TEST(OnePoleFilter, CoefficientsStayFiniteFrom8To384Kilohertz)
{
    // At the low rates the 20 and 40 kHz cutoffs lie above half the rate, and 0 Hz is included, so
    // the coefficients must stay finite even there; the alternating ±1 input is a full-scale tone
    // at half the rate.
    for (const double rate : {8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 96000.0, 384000.0})
        for (const double cutoff : {0.0, 10.0, 20000.0, 40000.0})
        {
            OnePoleFilter filter;
            filter.sampleRate = rate;
            filter.cutoffHz = cutoff;
            const auto c = filter.coefficients();
            EXPECT_TRUE(std::isfinite(c.g) && std::isfinite(c.normaliser)) << rate << " " << cutoff;
            double y = 0.0;
            for (int i = 0; i < 1000; ++i)
                y = filter.lowPass(i % 2 == 0 ? 1.0 : -1.0, c);
            EXPECT_TRUE(std::isfinite(y));
        }
}

TEST(OnePoleFilter, BlockCoefficientsMatchTheDirectForm)
{
    // Both filters start from the same defaults; only the block one reuses precomputed
    // coefficients, so agreement within 1e-12 shows that precomputing them leaves the output
    // unchanged.
    OnePoleFilter direct, block;
    direct.cutoffHz = block.cutoffHz = 1234.5;
    const auto c = block.coefficients();
    for (int i = 0; i < 2000; ++i)
    {
        const double u = std::sin(i * 0.37) + 0.3 * std::sin(i * 2.1);
        ASSERT_NEAR(block.lowPass(u, c), direct.lowPassDirect(u), 1e-12);
    }
}

TEST(OnePoleFilter, AttenuatesOneOctaveAboveItsCutoffAndPassesBelow)
{
    // The measured response of the low-pass and of the high-pass taken as input minus it.
    const auto gainAt = [](double frequency, double cutoff, bool highPass)
    {
        OnePoleFilter filter;
        filter.cutoffHz = cutoff;
        const auto c = filter.coefficients();
        double peak = 0.0;
        for (int i = 0; i < 44100; ++i)
        {
            const double u = std::sin(2.0 * 3.14159265358979323846 * frequency * i / 44100.0);
            const double y = filter.lowPass(u, c);
            // Only the second half second is measured, once the filter's start has settled.
            if (i > 22050)
                peak = std::max(peak, std::abs(highPass ? u - y : y));
        }
        return peak;
    };
    // A first-order low-pass gives √0.5 ≈ 0.707 at its cutoff and about 1/√17 ≈ 0.24 at four times
    // it.
    EXPECT_NEAR(gainAt(1000.0, 1000.0, false), std::sqrt(0.5), 0.01) << "-3 dB at the cut-off";
    EXPECT_GT(gainAt(100.0, 1000.0, false), 0.99);
    EXPECT_LT(gainAt(4000.0, 1000.0, false), 0.3);
    EXPECT_LT(gainAt(100.0, 1000.0, true), 0.11);
    EXPECT_GT(gainAt(10000.0, 1000.0, true), 0.99);
}
