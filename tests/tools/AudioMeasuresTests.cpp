// The meters the renderer and the starter kit are judged by, against known answers: the
// inter-sample peak of a quarter-rate sine, and the loudness test signals of EBU Tech 3341.

#include "measures/LoudnessMeter.h"
#include "measures/TruePeakMeter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

std::vector<float> sineWave(int frames, double rate, double hz, double amplitude,
                            double phase = 0.0)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * pi * hz * i / rate + phase));
    return data;
}

/** The same with its first and last 200 samples faded in and out, so that no abrupt start or
    end adds an overshoot of its own. */
std::vector<float> taperedSine(int frames, double rate, double hz, double amplitude,
                               double phase = 0.0)
{
    auto data = sineWave(frames, rate, hz, amplitude, phase);
    constexpr int taper = 200;
    for (int i = 0; i < taper; ++i)
    {
        const auto gain = static_cast<float>(0.5 - 0.5 * std::cos(pi * i / taper));
        data[static_cast<std::size_t>(i)] *= gain;
        data[static_cast<std::size_t>(frames - 1 - i)] *= gain;
    }
    return data;
}

double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

double truePeakOf(const std::vector<float>& mono)
{
    return TruePeakMeter::of({mono.data()}, static_cast<int>(mono.size()));
}

/** Stereo sine stretches of {seconds, dBFS} one after another, at 48 kHz. */
double loudnessOfSineSequence(std::initializer_list<std::pair<double, double>> parts)
{
    std::vector<float> signal;
    for (const auto& [seconds, level] : parts)
    {
        const auto part = sineWave(static_cast<int>(seconds * 48000), 48000.0, 1000.0,
                                   std::pow(10.0, level / 20.0));
        signal.insert(signal.end(), part.begin(), part.end());
    }
    return LoudnessMeter::integrated({signal.data(), signal.data()},
                                     static_cast<int>(signal.size()), 48000.0);
}
} // namespace

TEST(TruePeakMeter, FindsThePeaksBetweenSamples)
{
    // A quarter-rate sine sampled 45 degrees off its crests: every sample is at -3 dB of the
    // wave's real peak, which lies halfway between two samples.
    const auto offCrest = taperedSine(4800, 48000.0, 12000.0, 1.0, pi / 4.0);
    TruePeakMeter meter(1);
    const float* channel[] = {offCrest.data()};
    meter.process(channel, static_cast<int>(offCrest.size()));
    meter.finish();
    EXPECT_NEAR(decibels(meter.samplePeak()), -3.01, 0.01);
    EXPECT_NEAR(decibels(meter.truePeak()), 0.0, 0.05);

    // A low tone's samples are its peaks.
    EXPECT_NEAR(decibels(truePeakOf(taperedSine(48000, 48000.0, 997.0, 0.5))), decibels(0.5), 0.01);

    // A louder sample earlier does not hide a larger peak between quieter samples later.
    auto mixed = std::vector<float>(200, 0.0f);
    mixed[100] = 0.8f;
    mixed.insert(mixed.end(), offCrest.begin(), offCrest.end());
    EXPECT_NEAR(decibels(truePeakOf(mixed)), 0.0, 0.05);
}

TEST(TruePeakMeter, GivesTheSameAnswerForAnyBlockSizeAndTakesTheLouderChannel)
{
    const auto left = taperedSine(5000, 44100.0, 11025.0, 0.5, 0.3);
    const auto right = taperedSine(5000, 44100.0, 11025.0, 0.9, pi / 4.0);
    const double whole = TruePeakMeter::of({left.data(), right.data()}, 5000);
    EXPECT_NEAR(whole, 0.9, 0.01);

    for (const int block : {1, 7, 64, 333})
    {
        TruePeakMeter meter(2);
        for (int start = 0; start < 5000; start += block)
        {
            const float* channels[] = {left.data() + start, right.data() + start};
            meter.process(channels, std::min(block, 5000 - start));
        }
        meter.finish();
        EXPECT_DOUBLE_EQ(meter.truePeak(), whole) << "blocks of " << block;
    }
}

TEST(LoudnessMeter, KWeightingAt48kHzIsTheTabledFilter)
{
    const auto shelf = LoudnessMeter::shelfAt(48000.0);
    EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR(shelf.a2, 0.73248077421585, 1e-9);
    const auto highPass = LoudnessMeter::highPassAt(48000.0);
    EXPECT_NEAR(highPass.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR(highPass.a2, 0.99007225036621, 1e-9);
}

TEST(LoudnessMeter, MeasuresTheReferenceSignalsAndGates)
{
    struct Case
    {
        const char* what;
        double measured, expected;
    };
    const Case cases[] = {
        {"stereo 1 kHz at -23 dBFS", loudnessOfSineSequence({{20.0, -23.0}}), -23.0},
        {"stereo 1 kHz at -33 dBFS", loudnessOfSineSequence({{20.0, -33.0}}), -33.0},
        // The relative gate drops the quiet stretches, the absolute gate the silent ones.
        {"-36, -23, -36 dBFS", loudnessOfSineSequence({{4.0, -36.0}, {24.0, -23.0}, {4.0, -36.0}}),
         -23.0},
        {"-72, -36, -23, -36, -72 dBFS",
         loudnessOfSineSequence(
             {{4.0, -72.0}, {4.0, -36.0}, {24.0, -23.0}, {4.0, -36.0}, {4.0, -72.0}}),
         -23.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.measured, c.expected, 0.1) << c.what;

    // One channel of a full-scale 1 kHz sine reads -3.01 LKFS, at any rate.
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        const auto tone = sineWave(static_cast<int>(rate * 3), rate, 1000.0, 1.0);
        EXPECT_NEAR(LoudnessMeter::integrated({tone.data()}, static_cast<int>(tone.size()), rate),
                    -3.01, 0.05)
            << rate;
    }

    // A sound shorter than one block is measured as it plays, followed by silence; silence
    // has no loudness.
    const auto blip = sineWave(4800, 48000.0, 1000.0, 1.0); // 100 ms
    EXPECT_NEAR(LoudnessMeter::integrated({blip.data()}, 4800, 48000.0), -3.01 - 6.02, 0.1);
    const std::vector<float> silence(48000, 0.0f);
    EXPECT_TRUE(std::isinf(LoudnessMeter::integrated({silence.data()}, 48000, 48000.0)));
}
