// Measurements of synthetic sounds whose answers are known on paper.
#include "analysis/SoundAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double pi = 3.141592653589793;

/** A sine at hz that starts at once (or rises linearly over riseSeconds) and decays
    exponentially with time constant tau, amplitude peak. */
std::vector<float> decayingSine(double hz, double tau, double seconds, double rate, float peak,
                                double riseSeconds = 0.0)
{
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double rise = riseSeconds > 0.0 ? std::min(1.0, t / riseSeconds) : 1.0;
        const double fall = riseSeconds > 0.0 ? std::exp(-std::max(0.0, t - riseSeconds) / tau)
                                              : std::exp(-t / tau);
        samples[i] = peak * static_cast<float>(rise * fall * std::sin(2.0 * pi * hz * t));
    }
    return samples;
}

/** Noise of even power spread over lowHz to highHz: many sines of random phase, one every
    8 Hz (closer than the analysis resolves), so that its spectral centroid is the middle of
    the band. */
std::vector<float> bandOfNoise(double lowHz, double highHz, double seconds, double rate)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * pi);
    std::vector<double> sum(static_cast<size_t>(seconds * rate), 0.0);
    for (double hz = lowHz; hz <= highHz; hz += 8.0)
    {
        const double start = phase(random);
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += std::sin(start + 2.0 * pi * hz * static_cast<double>(i) / rate);
    }
    double peak = 0.0;
    for (const double s : sum)
        peak = std::max(peak, std::abs(s));
    std::vector<float> samples(sum.size());
    for (size_t i = 0; i < sum.size(); ++i)
        samples[i] = static_cast<float>(0.5 * sum[i] / peak);
    return samples;
}

SoundAnalyser::Result analyse(const std::vector<float>& mono, double rate)
{
    return SoundAnalyser::analyse({mono.data()}, static_cast<int>(mono.size()), rate);
}
} // namespace

TEST(SoundAnalyser, MeasuresADecayingSineOfKnownPitchAndDecay)
{
    struct Case
    {
        double hz, tau, rate;
    };
    // -40 dB after tau * ln(100) seconds.
    for (const auto c : {Case{55.0, 0.15, 44100.0}, Case{220.0, 0.1, 48000.0},
                         Case{440.0, 0.1, 48000.0}, Case{1000.0, 0.05, 96000.0}})
    {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate);
        const auto sound = decayingSine(c.hz, c.tau, 1.5, c.rate, 0.5f);
        const auto m = analyse(sound, c.rate).measurements;
        EXPECT_NEAR(m.lengthSeconds, 1.5, 1.0e-3);
        float peak = 0.0f;
        for (const float s : sound)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(m.peakDecibels, 20.0 * std::log10(peak), 1.0e-4);
        EXPECT_NEAR(m.pitchHz, c.hz, c.hz * 0.01);
        EXPECT_NEAR(m.decaySeconds, c.tau * std::log(100.0), 0.01);
        EXPECT_LT(m.attackSeconds, std::max(0.002, 0.25 / c.hz)); // a quarter period at most
        EXPECT_LT(m.flatness, 0.05);
        EXPECT_NEAR(m.centroidHz, c.hz, std::max(15.0, c.hz * 0.05));
        EXPECT_NEAR(m.lowShare + m.midShare + m.highShare, 1.0, 1.0e-9);
        if (c.hz < 100.0 || c.hz > 400.0)
        {
            EXPECT_GT(c.hz < 100.0 ? m.lowShare : m.midShare, 0.95);
        }
    }
}

TEST(SoundAnalyser, MeasuresAnAttackRiseAndTheLoudnessOfASteadyTone)
{
    // A linear rise over 20 ms: from 10 % to 90 % takes 16 ms.
    const auto rising = decayingSine(440.0, 0.2, 1.0, 48000.0, 0.5f, 0.020);
    EXPECT_NEAR(analyse(rising, 48000.0).measurements.attackSeconds, 0.016, 0.0015);

    // A 1 kHz tone at -20 dBFS, mono and so centred in a stereo mix, both channels at -23:
    // -20 LUFS by BS.1770.
    std::vector<float> tone(static_cast<size_t>(2 * 48000));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * static_cast<float>(
                             std::sin(2.0 * pi * 1000.0 * static_cast<double>(i) / 48000.0));
    const auto m = analyse(tone, 48000.0).measurements;
    EXPECT_NEAR(m.loudnessLufs, -20.0, 0.2);
    EXPECT_NEAR(m.pitchHz, 1000.0, 5.0);
}

TEST(SoundAnalyser, MeasuresNoiseBurstsOfKnownBrightness)
{
    struct Case
    {
        double lowHz, highHz;
    };
    for (const auto c : {Case{500.0, 1500.0}, Case{2000.0, 4000.0}, Case{6000.0, 12000.0}})
    {
        SCOPED_TRACE(testing::Message() << c.lowHz << " to " << c.highHz << " Hz");
        const auto noise = bandOfNoise(c.lowHz, c.highHz, 0.4, 48000.0);
        const auto m = analyse(noise, 48000.0).measurements;
        EXPECT_NEAR(m.centroidHz, 0.5 * (c.lowHz + c.highHz), 0.05 * (c.lowHz + c.highHz));
        EXPECT_EQ(m.pitchHz, 0.0);
    }

    // White noise: its centroid is half the Nyquist frequency and its flatness that of an
    // exponentially distributed power, e^-0.577 = 0.56; a share of each band in proportion.
    std::mt19937 random(3);
    std::normal_distribution<float> gaussian(0.0f, 0.2f);
    std::vector<float> white(static_cast<size_t>(0.5 * 48000));
    for (auto& s : white)
        s = gaussian(random);
    const auto m = analyse(white, 48000.0).measurements;
    EXPECT_NEAR(m.centroidHz, 12000.0, 400.0);
    EXPECT_NEAR(m.flatness, 0.56, 0.05);
    EXPECT_NEAR(m.highShare, 20000.0 / 24000.0, 0.02);
    EXPECT_NEAR(m.lowShare, 200.0 / 24000.0, 0.005);
    EXPECT_EQ(m.pitchHz, 0.0);
}

TEST(SoundAnalyser, SilenceAndEmptyInputHaveNoLevelAndNoPitch)
{
    const std::vector<float> silence(48000, 0.0f);
    for (const int frames : {0, 48000})
    {
        const auto result = SoundAnalyser::analyse({silence.data()}, frames, 48000.0);
        EXPECT_TRUE(std::isinf(result.measurements.peakDecibels));
        EXPECT_TRUE(std::isinf(result.measurements.loudnessLufs));
        EXPECT_EQ(result.measurements.centroidHz, 0.0);
        EXPECT_EQ(result.measurements.pitchHz, 0.0);
        for (const float d : result.descriptors)
            EXPECT_TRUE(std::isfinite(d));
    }

    // A click of one sample: measured without dividing by nothing.
    std::vector<float> click(4800, 0.0f);
    click[100] = 1.0f;
    const auto result = analyse(click, 48000.0);
    EXPECT_NEAR(result.measurements.peakDecibels, 0.0, 1.0e-6);
    for (const float d : result.descriptors)
        EXPECT_TRUE(std::isfinite(d));
}

TEST(SoundAnalyser, DescribesAGlidingPitchABodyToneAndTheBurstsOfAClap)
{
    constexpr double rate = 48000.0;
    using Index = SoundDescriptors::Index;

    // A tone that falls an octave every 75 ms, as a tom or a kick does, against a steady one:
    // the glide is the fall from just after the peak to 80 ms after the onset.
    const auto tone = [&](double octavesPerSecond)
    {
        std::vector<float> samples(static_cast<size_t>(0.5 * rate));
        double phase = 0.0;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double t = static_cast<double>(i) / rate;
            phase += 2.0 * pi * 240.0 * std::pow(2.0, -octavesPerSecond * t) / rate;
            samples[i] = 0.5f * static_cast<float>(std::exp(-t / 0.3) * std::sin(phase));
        }
        return samples;
    };
    const auto gliding = analyse(tone(1.0 / 0.075), rate).descriptors;
    EXPECT_NEAR(gliding[Index::pitchGlide], 1.0, 0.15);
    const auto steady = analyse(tone(0.0), rate).descriptors;
    EXPECT_NEAR(steady[Index::pitchGlide], 0.0, 0.05);
    EXPECT_LT(steady[Index::aperiodicityLate], 0.1);

    // A body tone at 200 Hz in noise stands out of the spectrum from 60 Hz to 1 kHz; noise
    // alone has no such peak.
    std::mt19937 random(5);
    std::normal_distribution<float> gaussian(0.0f, 0.1f);
    std::vector<float> noise(static_cast<size_t>(0.3 * rate)), snare(noise.size());
    for (size_t i = 0; i < noise.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        noise[i] = gaussian(random) * static_cast<float>(std::exp(-t / 0.08));
        snare[i] = noise[i] +
                   0.3f * static_cast<float>(std::exp(-t / 0.08) * std::sin(2.0 * pi * 200.0 * t));
    }
    const auto withBody = analyse(snare, rate).descriptors;
    const auto without = analyse(noise, rate).descriptors;
    EXPECT_GT(withBody[Index::bodyProminence], without[Index::bodyProminence] + 2.0f);
    EXPECT_GT(without[Index::aperiodicityLate], 0.5f);

    // A clap: four short bursts of noise 10 ms apart; a single burst is one.
    std::vector<float> clap(static_cast<size_t>(0.2 * rate), 0.0f),
        single(static_cast<size_t>(0.2 * rate), 0.0f);
    for (size_t i = 0; i < clap.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double sinceBurst = std::fmod(t, 0.010);
        const double envelope =
            t < 0.040 ? std::exp(-sinceBurst / 0.0015) : std::exp(-(t - 0.030) / 0.03);
        const float n = gaussian(random);
        clap[i] = n * static_cast<float>(envelope);
        single[i] = n * static_cast<float>(std::exp(-t / 0.03));
    }
    EXPECT_EQ(analyse(clap, rate).descriptors[Index::fineBursts], 4.0f);
    EXPECT_EQ(analyse(single, rate).descriptors[Index::fineBursts], 1.0f);
}

TEST(SoundAnalyser, PicturesWhereTheEnergyLiesInBandsAndTimesWhateverTheLevel)
{
    using namespace SoundDescriptors;
    const auto shapeAt = [](const SoundDescriptorValues& d, int time, int band)
    { return d[static_cast<size_t>(shape + time * shapeBands + band)]; };

    // A 1.3 kHz tone decaying by 60 dB a second (tau 145 ms), at two levels and two rates.
    const double tau = 1.0 / std::log(1000.0);
    const auto loud = analyse(decayingSine(1300.0, tau, 1.5, 48000.0, 0.9f), 48000.0).descriptors;
    const auto quiet =
        analyse(decayingSine(1300.0, tau, 1.5, 48000.0, 0.009f), 48000.0).descriptors;
    const auto other = analyse(decayingSine(1300.0, tau, 1.5, 44100.0, 0.9f), 44100.0).descriptors;
    for (size_t i = static_cast<size_t>(shape); i < static_cast<size_t>(count); ++i)
        EXPECT_NEAR(quiet[i], loud[i], 0.05) << "descriptor " << i;
    // At another rate the same, where the energy is (far below, the window's leakage differs).
    for (size_t i = static_cast<size_t>(shape); i < static_cast<size_t>(cepstrumMean); ++i)
    {
        if (loud[i] > -40.0f)
        {
            EXPECT_NEAR(other[i], loud[i], 1.0) << "descriptor " << i;
        }
    }
    // Each time's centroid (log2 Hz) and flatness; the early falls after them are in dB a
    // second, held to the rate in the test of their own.
    for (size_t i = static_cast<size_t>(timeCentroid); i < static_cast<size_t>(fallEarly); ++i)
        EXPECT_NEAR(other[i], loud[i], 0.05) << "descriptor " << i;
    // Its energy lies in the band from 1 to 1.6 kHz, 20 dB or more above the bands an octave
    // away, and falls 60 dB a second: about 6 dB from the first time (frames centred near
    // 12 ms) to the third (near 115 ms).
    for (int time = 0; time < 4; ++time)
    {
        EXPECT_GT(shapeAt(loud, time, 6), shapeAt(loud, time, 4) + 20.0f) << "time " << time;
        EXPECT_GT(shapeAt(loud, time, 6), shapeAt(loud, time, 8) + 20.0f) << "time " << time;
        EXPECT_LT(shapeAt(loud, time + 1, 6), shapeAt(loud, time, 6)) << "time " << time;
    }
    EXPECT_NEAR(loud[bandFall + 6], 6.0, 2.5);
    EXPECT_NEAR(loud[timeCentroid], std::log2(1300.0), 0.1);
    EXPECT_LT(loud[timeFlatness], 0.05);

    // A burst of white noise 30 ms long: flat from the first time, and nothing after 400 ms
    // (where it has ended the picture holds the floor, -90 dB).
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> burst(static_cast<size_t>(0.5 * 48000.0), 0.0f);
    for (size_t i = 0; i < static_cast<size_t>(0.03 * 48000.0); ++i)
        burst[i] = uniform(random);
    const auto noise = analyse(burst, 48000.0).descriptors;
    EXPECT_GT(noise[timeFlatness], 0.3);
    EXPECT_GT(noise[timeCentroid], std::log2(8000.0));
    EXPECT_NEAR(shapeAt(noise, 0, 11), shapeAt(noise, 0, 10) + 6.0f, 1.5f)
        << "white noise: the top band (10 to 24 kHz) holds four times the one below (6.5-10 kHz)";
    for (int band = 0; band < shapeBands; ++band)
        EXPECT_EQ(shapeAt(noise, 4, band), -90.0f) << "band " << band;
    EXPECT_EQ(noise[timeLevel + 5], -90.0f);
}

TEST(SoundAnalyser, TellsHowFastASoundAndItsHighsFallEarlyHoweverLongItIsHeld)
{
    using Index = SoundDescriptors::Index;
    // White noise decaying exponentially falls 20 log10(e) / tau dB a second, in every band:
    // the same whether the sample lasts 2 s or is cut at 300 ms, at either rate.
    struct Case
    {
        double tau, rate, seconds;
    };
    const Case cases[] = {{0.020, 48000.0, 2.0}, {0.020, 44100.0, 0.3}, {0.060, 48000.0, 0.3},
                          {0.060, 44100.0, 2.0}, {0.200, 48000.0, 2.0}, {0.200, 48000.0, 0.3}};
    for (const auto& c : cases)
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        std::vector<float> noise(static_cast<size_t>(c.seconds * c.rate));
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = uniform(random) *
                       static_cast<float>(std::exp(-static_cast<double>(i) / c.rate / c.tau));
        const auto d = analyse(noise, c.rate).descriptors;
        const double expected = 20.0 * std::log10(std::exp(1.0)) / c.tau;
        EXPECT_NEAR(d[Index::fallEarly], expected, 0.1 * expected)
            << "tau " << c.tau << ", " << c.rate << " Hz, " << c.seconds << " s";
        EXPECT_NEAR(d[Index::highFallEarly], expected, 0.1 * expected)
            << "tau " << c.tau << ", " << c.rate << " Hz, " << c.seconds << " s";
        EXPECT_GT(d[Index::highFlatness], 0.5f) << "noise is flat in the highs";
    }

    // A tone falling 60 dB a second, at either rate.
    for (const double rate : {44100.0, 48000.0})
        EXPECT_NEAR(analyse(decayingSine(1300.0, 1.0 / std::log(1000.0), 1.5, rate, 0.9f), rate)
                        .descriptors[Index::fallEarly],
                    60.0, 3.0)
            << rate << " Hz";

    // Partials from 5 to 12 kHz (a bell-like metal) stand out of the highs; a band of noise
    // does not.
    const double metalRate = 48000.0;
    std::vector<float> partials(static_cast<size_t>(metalRate), 0.0f);
    for (const double hz : {5300.0, 6700.0, 8100.0, 9900.0, 11300.0})
    {
        const auto partial = decayingSine(hz, 0.3, 1.0, metalRate, 0.15f);
        for (size_t i = 0; i < partials.size(); ++i)
            partials[i] += partial[i];
    }
    const auto metal = analyse(partials, metalRate).descriptors;
    const auto hiss = analyse(bandOfNoise(5000.0, 12000.0, 1.0, metalRate), metalRate).descriptors;
    EXPECT_GT(metal[Index::highCrest], hiss[Index::highCrest] + 3.0f);
    EXPECT_LT(metal[Index::highFlatness], 0.1f);
    EXPECT_GT(hiss[Index::highFlatness], 0.5f);
}
