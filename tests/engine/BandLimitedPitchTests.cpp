// Pitched layers read at "Quality" high: a table of sines at four pitches and three host
// rates, measured in the engine's own output, and the promise that a step of exactly 1 (and
// classic quality) reads as before.

#include "processor/engine/BandLimitedReader.h"
#include "processor/engine/SincTable.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr std::size_t analysed = 16384;

std::vector<float> sineAt(double hz, double rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * pi * hz * static_cast<double>(i) / rate));
    return data;
}

/** The read step of layer 1 at a pitch, as the engine sums it. */
float stepFor(float semitones)
{
    const float ratio = std::pow(10.0f, 0.025f * semitones);
    return ((1.0f + ratio - 1.0f) + 1.0f) - 1.0f;
}

/** Layer 1 holding a sine, played by a note at the given pitch and quality, and analysed over
    `analysed` samples once the filters' start has died away (after 0.3 s). The read position
    is a 32-bit float, as in the engine, whose sums round to the float grid of their size:
    within one power of two the rounded step is constant, so the stretch analysed lies within
    one (the pitched tone is the sine at that rounded step). */
struct Played
{
    FrequencyAnalysis::PowerSpectrum spectrum;
    double toneHz;
};

Played playedSine(double rate, double hz, float semitones, bool high)
{
    const double step = stepFor(semitones);
    double binade = 1.0;
    while (binade < std::max(1.01 * analysed * step, 0.3 * rate * step))
        binade *= 2.0;
    const auto grid = static_cast<float>(binade);
    const double roundedStep = static_cast<double>((grid + stepFor(semitones)) - grid);
    const auto skip = static_cast<int>(std::ceil(binade / step)) + 2;
    const int outputFrames = skip + static_cast<int>(analysed);
    // At least as long as the output: the combined stage shapes the hit for the length of its
    // longest layer's data, then lets it pass unshaped, which would be a step in the sound.
    const int dataFrames =
        std::max(static_cast<int>(std::ceil(outputFrames * step)) + 2048, outputFrames + 2048);

    EngineHarness harness(rate);
    harness.settings.highQuality = high;
    harness.settings.slots[0].pitch = semitones;
    harness.load(0, sineAt(hz, rate, dataFrames));
    const auto out = harness.render(outputFrames, 512);
    return {FrequencyAnalysis::kaiserWindowed(out.data() + skip, analysed, rate), hz * roundedStep};
}

double decibels(double powerRatio)
{
    return 10.0 * std::log10(std::max(powerRatio, 1e-30));
}
} // namespace

// Every component that is not the pitched tone is at least 90 dB below the layer's level, and
// everything is, when the tone lies above half the rate; the tone keeps its level within
// 0.1 dB up to 0.45 of the rate. Classic quality is measured too, to show what the table
// catches: its worst cases alias far above -90 dB.
TEST(BandLimitedPitch, PitchedSinesHoldNoAliasesOrImagesAt90dB)
{
    const double rates[] = {44100.0, 48000.0, 96000.0};
    const double tones[] = {1000.0, 5000.0, 10000.0, 15000.0};
    const float pitches[] = {-12.0f, -5.0f, 5.0f, 12.0f};

    for (const double rate : rates)
    {
        // The layer's level: a sine read at a step of 1 (its filters barely touch 1 kHz).
        const double full =
            FrequencyAnalysis::peakPower(playedSine(rate, 1000.0, 0.0f, true).spectrum);
        double worstClassic = -300.0;
        for (const double hz : tones)
        {
            for (const float semitones : pitches)
            {
                const auto high = playedSine(rate, hz, semitones, true);
                const auto classic = playedSine(rate, hz, semitones, false);
                const double pitchedHz = high.toneHz;
                const bool audible = pitchedHz < 0.5 * rate;
                const auto highParts =
                    FrequencyAnalysis::splitTone(high.spectrum, audible ? pitchedHz : -1.0);
                const auto classicParts =
                    FrequencyAnalysis::splitTone(classic.spectrum, audible ? pitchedHz : -1.0);
                worstClassic = std::max(worstClassic, decibels(classicParts.worstRest / full));

                char label[160];
                std::snprintf(label, sizeof(label),
                              "%.0f Hz at %+.0f semitones, %.0f Hz rate: worst other %.1f dB at "
                              "%.0f Hz (classic %.1f dB)",
                              hz, static_cast<double>(semitones), rate,
                              decibels(highParts.worstRest / full), highParts.worstRestHz,
                              decibels(classicParts.worstRest / full));
                SCOPED_TRACE(label);
                if (std::getenv("PELLINAX_PRINT") != nullptr)
                    std::printf("%s\n", label);
                EXPECT_LT(decibels(highParts.worstRest / full), -90.0);

                if (pitchedHz <= 0.45 * rate)
                {
                    // The same tone played at a step of 1: the filters shape both alike.
                    const auto reference = FrequencyAnalysis::splitTone(
                        playedSine(rate, pitchedHz, 0.0f, true).spectrum, pitchedHz);
                    EXPECT_NEAR(decibels(highParts.tone / reference.tone), 0.0, 0.1);
                }
            }
        }
        EXPECT_GT(worstClassic, -60.0) << "classic quality aliases audibly at " << rate << " Hz";
    }
}

// At a step of exactly 1 the frames themselves are read, at either quality: sample for sample
// the same output. A pitched layer differs.
TEST(BandLimitedPitch, AStepOfOneReadsTheSameAtEitherQuality)
{
    for (const float semitones : {0.0f, 0.01f})
    {
        std::vector<float> outputs[2];
        for (const bool high : {false, true})
        {
            EngineHarness harness;
            harness.settings.highQuality = high;
            harness.settings.slots[0].pitch = semitones;
            harness.settings.slots[0].filter = 0.3f;
            harness.settings.slots[3].decay = 0.4f;
            harness.load(0, sineAt(3000.0, 44100.0, 6000), sineAt(7000.0, 44100.0, 5000));
            harness.load(1, sineAt(11000.0, 44100.0, 3000));
            outputs[high ? 1 : 0] = harness.render(8000, 256, 17, 1);
        }
        if (semitones == 0.0f)
            EXPECT_EQ(outputs[0], outputs[1]);
        else
            EXPECT_NE(outputs[0], outputs[1]);
    }
}

// The same band-limited layer sounds the same whichever way the engine renders it: in
// parallel (the layers side by side), in cut mode (one after another), reversed, and on one
// channel; pitched up less than an octave (the data themselves) and more (an octave copy).
TEST(BandLimitedPitch, EveryRenderingPathReadsBandLimited)
{
    for (const float pitch : {7.0f, 19.0f})
    {
        SCOPED_TRACE(pitch);
        const auto render = [pitch](bool cut, bool stereo)
        {
            EngineHarness harness;
            harness.settings.highQuality = true;
            harness.settings.cut = cut;
            harness.settings.reverse = true;
            harness.settings.slots[0].pitch = pitch;
            harness.load(0, sineAt(15000.0, 44100.0, 30000), sineAt(14000.0, 44100.0, 29000));
            std::vector<float> out;
            for (int block = 0; block < 40; ++block)
            {
                juce::AudioBuffer<float> buffer(2, 500);
                buffer.clear();
                harness.engine.applySettings(harness.settings);
                harness.engine.render(
                    {buffer.getWritePointer(0), stereo ? buffer.getWritePointer(1) : nullptr, 500},
                    block == 0 ? EngineHarness::noteOn(0) : juce::MidiBuffer());
                out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 500);
            }
            return out;
        };

        const auto parallel = render(false, true);
        const auto cut = render(true, true);
        const auto mono = render(false, false);
        ASSERT_EQ(parallel.size(), cut.size());
        for (std::size_t i = 0; i < parallel.size(); ++i)
        {
            ASSERT_NEAR(parallel[i], cut[i], 1e-6f) << "sample " << i;
            ASSERT_NEAR(parallel[i], mono[i], 1e-6f) << "sample " << i;
        }

        // 15 kHz up 7 semitones is 22.5 kHz, up 19 is 45 kHz: above half of 44.1 kHz, so
        // nothing of it remains (measured while the layer plays).
        const std::size_t from = 4000, to = pitch < 12.0f ? 12000 : 8000;
        double energy = 0.0;
        for (std::size_t i = from; i < to; ++i)
            energy += static_cast<double>(parallel[i]) * parallel[i];
        EXPECT_LT(10.0 * std::log10(energy / static_cast<double>(to - from) / 0.125), -90.0);
    }
}

// The octave copies: a read pitched up an octave or more takes the copy of its octave, and
// reads there what the reader reads from the data themselves at the full step (for content
// the step keeps), at any position and beyond both ends.
TEST(BandLimitedPitch, OctaveCopiesReadAsTheDataThemselves)
{
    EXPECT_EQ(BandLimitedReader::octaveFor(0.5f), 0);
    EXPECT_EQ(BandLimitedReader::octaveFor(1.97f), 0);
    EXPECT_EQ(BandLimitedReader::octaveFor(1.99f), 1); // 12 semitones up, as the engine sums it
    EXPECT_EQ(BandLimitedReader::octaveFor(3.9f), 1);
    EXPECT_EQ(BandLimitedReader::octaveFor(4.0f), 2);
    EXPECT_EQ(BandLimitedReader::octaveFor(7.95f), 3);
    EXPECT_EQ(BandLimitedReader::octaveFor(100.0f), 3);

    for (const float step : {1.99f, 2.7f, 3.9f, 5.0f, 7.5f})
    {
        // Sines up to 0.42 of the rate the data are heard at, faded in and out smoothly (an
        // abrupt edge would hold content at every frequency).
        std::vector<float> data(6000);
        for (std::size_t i = 0; i < data.size(); ++i)
        {
            const auto t = static_cast<double>(i);
            const double edge = std::min(t, static_cast<double>(data.size() - 1) - t) / 1000.0;
            const double fade = edge < 1.0 ? 0.5 - 0.5 * std::cos(pi * edge) : 1.0;
            data[i] = static_cast<float>(fade * (0.3 * std::sin(2.0 * pi * 0.42 / step * t) +
                                                 0.3 * std::sin(2.0 * pi * 0.13 / step * t + 1.0) +
                                                 0.3 * std::sin(2.0 * pi * 0.01 * t)));
        }
        const int octave = BandLimitedReader::octaveFor(step);
        ASSERT_GT(octave, 0);
        const auto copy = BandLimitedReader::octaveDown(data, octave);
        ASSERT_EQ(copy.size(), (data.size() + (std::size_t{1} << octave) - 1) / (1u << octave) +
                                   2 * BandLimitedReader::octavePad);
        const BandLimitedReader direct(step);
        const BandLimitedReader fromCopy(step / static_cast<float>(1 << octave));
        double worst = 0.0;
        for (double x = -20.0; x < 6020.0; x += 0.7321 * step)
        {
            const double inCopy =
                x / static_cast<double>(1 << octave) + BandLimitedReader::octavePad;
            worst = std::max(worst, std::abs(static_cast<double>(
                                        fromCopy.read(copy.data(), copy.size(), inCopy) -
                                        direct.read(data.data(), data.size(), x))));
        }
        EXPECT_LT(20.0 * std::log10(worst), -90.0) << "step " << step << ", worst " << worst;
    }
    EXPECT_TRUE(BandLimitedReader::octaveDown({}, 1).empty());
}

// The reader alone: silence outside the data, the frames themselves at whole positions read
// at the data's rate, and the kernel's widening following the step up to its limit.
TEST(BandLimitedPitch, TheReaderWeighsFramesAsItsKernelSays)
{
    std::vector<float> data(1000, 0.0f);
    data[500] = 1.0f;
    const BandLimitedReader unit(0.5f);
    EXPECT_FLOAT_EQ(unit.getScale(), 1.0f);
    EXPECT_EQ(unit.getNumTaps(), SincTable::taps);
    // An impulse read around it traces the kernel itself.
    for (const double offset : {0.0, 0.25, 1.5, -3.75, 20.125, 63.5})
        EXPECT_NEAR(unit.read(data.data(), data.size(), 500.0 + offset), SincTable::exactAt(offset),
                    2e-6)
            << offset;
    // Beyond the ends the data are silent: a read near them weighs only the frames inside.
    EXPECT_EQ(unit.read(data.data(), 10, 3.5), 0.0f);

    const BandLimitedReader widened(2.0f);
    EXPECT_FLOAT_EQ(widened.getScale(), 0.5f);
    EXPECT_EQ(widened.getNumTaps(), 2 * SincTable::taps);
    for (const double offset : {0.0, 0.3, 7.0, -40.5})
        EXPECT_NEAR(widened.read(data.data(), data.size(), 500.0 + offset),
                    0.5 * SincTable::exactAt(0.5 * offset), 2e-6)
            << offset;

    const BandLimitedReader far(100.0f);
    EXPECT_FLOAT_EQ(far.getScale(), 1.0f / BandLimitedReader::maxWidening);
    EXPECT_LE(far.getNumTaps(), BandLimitedReader::maxTaps);

    // The two channels of a pair read exactly as each alone.
    std::vector<float> other(1000);
    for (std::size_t i = 0; i < other.size(); ++i)
        other[i] = std::sin(0.1f * static_cast<float>(i));
    for (const float step : {0.7f, 1.3f})
    {
        const BandLimitedReader reader(step);
        float l = 0.0f, r = 0.0f;
        reader.readPair(data.data(), other.data(), data.size(), 480.37, l, r);
        EXPECT_EQ(l, reader.read(data.data(), data.size(), 480.37));
        EXPECT_EQ(r, reader.read(other.data(), other.size(), 480.37));
    }
}

// Data oversampled twice, read by the short kernel, give what the full kernel reads from the
// data themselves, at any position and beyond both ends: full-scale noise differs by less
// than the two banks' own interpolation (about -100 dB each) can explain. A pair reads
// exactly as each channel alone, and a run as single reads.
TEST(BandLimitedPitch, OversampledDataReadAsTheDataThemselves)
{
    std::vector<float> noise(3000), sine(3000);
    juce::Random random(11);
    for (std::size_t i = 0; i < noise.size(); ++i)
    {
        noise[i] = random.nextFloat() * 2.0f - 1.0f;
        sine[i] = std::sin(0.37f * static_cast<float>(i));
    }
    const auto oversampledNoise = BandLimitedReader::oversample(noise);
    const auto oversampledSine = BandLimitedReader::oversample(sine);
    ASSERT_EQ(oversampledNoise.size(), 2 * noise.size() + 2 * BandLimitedReader::oversamplePad);

    const BandLimitedReader full(0.8f);
    double worst = 0.0;
    std::vector<double> positions;
    for (double x = 0.0; x < 3000.0; x += 0.8137)
        positions.push_back(x);
    for (const double x : {0.0, 0.5, 2998.25, 2999.0})
        positions.push_back(x);
    std::vector<float> runLeft(positions.size()), runRight(positions.size());
    BandLimitedReader::readOversampledRun(
        oversampledNoise.data(), oversampledSine.data(), oversampledNoise.size(), positions.data(),
        static_cast<int>(positions.size()), runLeft.data(), runRight.data(), 1);
    for (std::size_t k = 0; k < positions.size(); ++k)
    {
        const double x = positions[k];
        const float short1 =
            BandLimitedReader::readOversampled(oversampledNoise.data(), oversampledNoise.size(), x);
        worst = std::max(worst, std::abs(static_cast<double>(short1) -
                                         full.read(noise.data(), noise.size(), x)));
        float l = 0.0f, r = 0.0f;
        BandLimitedReader::readOversampledPair(oversampledNoise.data(), oversampledSine.data(),
                                               oversampledNoise.size(), x, l, r);
        ASSERT_EQ(l, short1) << x;
        ASSERT_EQ(r, BandLimitedReader::readOversampled(oversampledSine.data(),
                                                        oversampledSine.size(), x))
            << x;
        ASSERT_EQ(runLeft[k], l) << x;
        ASSERT_EQ(runRight[k], r) << x;
    }
    EXPECT_LT(20.0 * std::log10(worst), -95.0) << "worst difference " << worst;

    // Too long to be oversampled: such data are read by the full kernel.
    EXPECT_TRUE(BandLimitedReader::oversample(
                    std::vector<float>(BandLimitedReader::maxOversampledFrames + 1, 0.1f))
                    .empty());
    EXPECT_TRUE(BandLimitedReader::oversample({}).empty());
}
