#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

/** Power spectra of test signals: a radix-2 FFT, one transform of a whole signal, and
    Welch's average over Hann-windowed frames. */
namespace FrequencyAnalysis
{
inline constexpr double pi = 3.14159265358979323846;

/** In-place FFT; the size must be a power of two. */
inline void fft(std::vector<std::complex<double>>& data)
{
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * pi / static_cast<double>(length);
        const std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length)
        {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const auto a = data[start + k];
                const auto b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
                w *= unit;
            }
        }
    }
}

/** Power per frequency bin, from 0 Hz to half the rate, with the width of one bin. */
struct PowerSpectrum
{
    std::vector<double> power;
    double binHz = 0.0;

    double frequencyOf(std::size_t bin) const { return static_cast<double>(bin) * binHz; }
    std::size_t binOf(double hz) const
    {
        return std::min(power.size() - 1, static_cast<std::size_t>(std::lround(hz / binHz)));
    }

    /** The power-weighted mean frequency. */
    double centroid() const
    {
        double weighted = 0.0, total = 0.0;
        for (std::size_t k = 0; k < power.size(); ++k)
        {
            weighted += frequencyOf(k) * power[k];
            total += power[k];
        }
        return total > 0.0 ? weighted / total : 0.0;
    }

    /** The bin of the largest power between two frequencies. */
    std::size_t peakBetween(double lowHz, double highHz) const
    {
        const auto first = binOf(lowHz), last = binOf(highHz);
        return static_cast<std::size_t>(
            std::max_element(power.begin() + static_cast<std::ptrdiff_t>(first),
                             power.begin() + static_cast<std::ptrdiff_t>(last) + 1) -
            power.begin());
    }
};

/** One transform of the whole signal, zero-padded, without a window: for a sound that
    decays to silence by itself. */
inline PowerSpectrum ofWhole(const std::vector<float>& signal, double rate)
{
    std::size_t n = 1;
    while (n < signal.size())
        n <<= 1;
    std::vector<std::complex<double>> data(n);
    for (std::size_t i = 0; i < signal.size(); ++i)
        data[i] = signal[i];
    fft(data);
    PowerSpectrum result{std::vector<double>(n / 2 + 1), rate / static_cast<double>(n)};
    for (std::size_t k = 0; k <= n / 2; ++k)
        result.power[k] = std::norm(data[k]);
    return result;
}

/** Welch's average over Hann-windowed frames of a size (a power of two), a quarter frame
    apart; the last frame is zero-padded. */
inline PowerSpectrum welch(const std::vector<float>& signal, double rate, std::size_t frame)
{
    PowerSpectrum result{std::vector<double>(frame / 2 + 1, 0.0),
                         rate / static_cast<double>(frame)};
    std::vector<std::complex<double>> data(frame);
    for (std::size_t start = 0; start < signal.size(); start += frame / 4)
    {
        for (std::size_t i = 0; i < frame; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) /
                                                       static_cast<double>(frame));
            data[i] = start + i < signal.size() ? window * signal[start + i] : 0.0;
        }
        fft(data);
        for (std::size_t k = 0; k <= frame / 2; ++k)
            result.power[k] += std::norm(data[k]);
    }
    return result;
}
/** One transform of a segment (its size a power of two) under a Kaiser window: with a large
    beta (20 gives side lobes far below -150 dB, a main lobe about 7 bins to each side), tones
    120 dB apart are told apart. The power of a steady tone is the sum over its main lobe. */
inline PowerSpectrum kaiserWindowed(const float* segment, std::size_t size, double rate,
                                    double beta = 20.0)
{
    const auto besselI0 = [](double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 500 && term > 1e-20 * sum; ++k)
        {
            term *= 0.25 * x * x / (static_cast<double>(k) * static_cast<double>(k));
            sum += term;
        }
        return sum;
    };
    std::vector<std::complex<double>> data(size);
    const double half = 0.5 * static_cast<double>(size - 1);
    for (std::size_t i = 0; i < size; ++i)
    {
        const double r = (static_cast<double>(i) - half) / half;
        data[i] = segment[i] * besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r)));
    }
    fft(data);
    PowerSpectrum result{std::vector<double>(size / 2 + 1), rate / static_cast<double>(size)};
    for (std::size_t k = 0; k <= size / 2; ++k)
        result.power[k] = std::norm(data[k]);
    return result;
}

/** A steady tone's power and the strongest other component in a Kaiser-windowed spectrum. */
struct ToneAndRest
{
    double tone = 0.0;      // the power summed over the tone's main lobe (0 with no tone)
    double worstRest = 0.0; // the largest bin's power outside it
    double worstRestHz = 0.0;
};

/** Splits a spectrum into the tone at toneHz (none when toneHz is negative) and the rest;
    the tone's main lobe is taken as lobeBins to each side of its bin. */
inline ToneAndRest splitTone(const PowerSpectrum& spectrum, double toneHz, int lobeBins = 12)
{
    ToneAndRest result;
    const auto bins = static_cast<std::ptrdiff_t>(spectrum.power.size());
    const auto toneBin =
        toneHz >= 0.0 ? static_cast<std::ptrdiff_t>(std::lround(toneHz / spectrum.binHz)) : -1000;
    for (std::ptrdiff_t k = 0; k < bins; ++k)
    {
        const double p = spectrum.power[static_cast<std::size_t>(k)];
        if (toneHz >= 0.0 && std::abs(k - toneBin) <= lobeBins)
            result.tone += p;
        else if (p > result.worstRest)
        {
            result.worstRest = p;
            result.worstRestHz = spectrum.frequencyOf(static_cast<std::size_t>(k));
        }
    }
    return result;
}

/** The largest bin's power: for a steady tone, its peak, the level others are held against. */
inline double peakPower(const PowerSpectrum& spectrum)
{
    return *std::max_element(spectrum.power.begin(), spectrum.power.end());
}
} // namespace FrequencyAnalysis
