// The loading resampler between 44.1, 48 and 96 kHz: files holding sines at each rate, read
// for a host at each rate, measured in the resampled data.

#include "sample_library/SampleProcessing.h"
#include "tests/support/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr std::size_t analysed = 16384;

std::vector<float> sineAt(double hz, double rate, std::size_t frames)
{
    std::vector<float> data(frames);
    for (std::size_t i = 0; i < frames; ++i)
        data[i] = static_cast<float>(0.5 * std::sin(2.0 * pi * hz * static_cast<double>(i) / rate));
    return data;
}

/** The middle of a signal, where no end is within reach of the kernel. */
FrequencyAnalysis::PowerSpectrum middleOf(const std::vector<float>& signal, double rate)
{
    return FrequencyAnalysis::kaiserWindowed(signal.data() + (signal.size() - analysed) / 2,
                                             analysed, rate);
}

double decibels(double powerRatio)
{
    return 10.0 * std::log10(std::max(powerRatio, 1e-30));
}
} // namespace

// At high quality every component that is not the file's tone (everything, when the tone lies
// above half the host's rate) is at least 90 dB below the file's level, and the tone keeps its
// level within 0.1 dB up to 0.45 of the host's rate. Classic quality aliases audibly, as the
// last lines check: a 23 kHz tone in a 48 kHz file comes back at 19.1 kHz for a 44.1 kHz host.
TEST(Resampling, FilesAtEachRateHoldNoAliasesOrImagesAt90dBAtAnyHostRate)
{
    using SampleProcessing::Resampling;
    const double rates[] = {44100.0, 48000.0, 96000.0};
    const double tones[] = {1000.0, 5000.0, 10000.0, 15000.0, 21000.0, 23000.0};

    for (const double fileRate : rates)
    {
        for (const double hostRate : rates)
        {
            const double ratio = fileRate / hostRate;
            const auto frames = static_cast<std::size_t>(3.0 * analysed * std::max(1.0, ratio));
            // The file's level: its own sine at 1 kHz, untouched.
            const double full =
                FrequencyAnalysis::peakPower(middleOf(sineAt(1000.0, hostRate, frames), hostRate));

            for (const double hz : tones)
            {
                if (hz >= 0.5 * fileRate)
                    continue;
                const auto resampled = SampleProcessing::resample(sineAt(hz, fileRate, frames),
                                                                  ratio, Resampling::bandLimited);
                const bool audible = hz < 0.5 * hostRate;
                const auto measured = FrequencyAnalysis::splitTone(middleOf(resampled, hostRate),
                                                                   audible ? hz : -1.0);

                char label[120];
                std::snprintf(label, sizeof(label),
                              "%.0f Hz in a %.0f Hz file for a %.0f Hz host: worst other %.1f dB "
                              "at %.0f Hz",
                              hz, fileRate, hostRate, decibels(measured.worstRest / full),
                              measured.worstRestHz);
                SCOPED_TRACE(label);
                EXPECT_LT(decibels(measured.worstRest / full), -90.0);
                if (hz <= 0.45 * std::min(hostRate, fileRate))
                {
                    const auto reference = FrequencyAnalysis::splitTone(
                        middleOf(sineAt(hz, hostRate, frames), hostRate), hz);
                    EXPECT_NEAR(decibels(measured.tone / reference.tone), 0.0, 0.1);
                }
            }
        }
    }

    // Classic: the Lagrange interpolator, as loading always read.
    const auto classic =
        SampleProcessing::resample(sineAt(23000.0, 48000.0, 3 * analysed), 48000.0 / 44100.0);
    const double full =
        FrequencyAnalysis::peakPower(middleOf(sineAt(1000.0, 44100.0, 3 * analysed), 44100.0));
    const auto spectrum = middleOf(classic, 44100.0);
    EXPECT_GT(decibels(spectrum.power[spectrum.peakBetween(18500.0, 19700.0)] / full), -20.0);
}

// A ratio of exactly 1 copies the file; any ratio gives floor(n / ratio) samples, as classic.
TEST(Resampling, BandLimitedKeepsTheLengthsAndCopiesAtTheSameRate)
{
    using SampleProcessing::Resampling;
    const auto input = sineAt(3000.0, 48000.0, 1001);
    EXPECT_EQ(SampleProcessing::resample(input, 1.0, Resampling::bandLimited), input);
    for (const double ratio : {48000.0 / 44100.0, 44100.0 / 96000.0, 2.0, 0.5})
        EXPECT_EQ(SampleProcessing::resample(input, ratio, Resampling::bandLimited).size(),
                  SampleProcessing::resample(input, ratio).size())
            << ratio;
    EXPECT_TRUE(SampleProcessing::resample({}, 2.0, Resampling::bandLimited).empty());
}
