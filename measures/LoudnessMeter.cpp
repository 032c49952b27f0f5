/*
 * Measures integrated loudness: each channel runs through the shelf and then the high-pass biquad,
 * and its squared output is added into 100 ms step totals shared by all channels. Overlapping 400
 * ms blocks are built from four consecutive steps, and the mean of the blocks passing both gates
 * becomes the result. Filter coefficients come from the bilinear transform with prewarping, so any
 * sample rate works.
 */
#include "LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LoudnessMeter
{
namespace
{
constexpr double pi = 3.14159265358979323846;

/** One biquad section in transposed direct form II. */
struct Biquad
{
    Section s;
    double z1 = 0.0, z2 = 0.0;

    double process(double x) noexcept
    {
        // With a0 normalized to 1, two state values replace the delayed input and output.
        const double y = s.b0 * x + z1;
        z1 = s.b1 * x - s.a1 * y + z2;
        z2 = s.b2 * x - s.a2 * y;
        return y;
    }
};

double blockLoudness(double weightedMeanSquare)
{
    // The -0.691 offset is part of BS.1770's loudness formula.
    return -0.691 + 10.0 * std::log10(weightedMeanSquare);
}
} // namespace

// The K-weighting filters derived for any rate from their analogue prototypes; at 48 kHz
// they give the coefficients tabled in BS.1770.
Section shelfAt(double rate)
{
    constexpr double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // Prewarps the analogue corner frequency so that it falls at the same place after the bilinear
    // transform.
    const double k = std::tan(pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Section highPassAt(double rate)
{
    constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double integrated(const std::vector<const float*>& channels, int numFrames, double rate)
{
    // At 44100 Hz a step is 4410 frames. 10000 frames make ceil(10000 / 4410) = 3 steps, which is
    // raised to 4, so the signal is padded to 17640 frames.
    const auto step = static_cast<int>(std::lround(0.1 * rate));
    const int blockSteps = 4;
    const int steps = std::max(blockSteps, (numFrames + step - 1) / step);
    const auto padded = static_cast<std::size_t>(steps) * static_cast<std::size_t>(step);

    // The K-weighted power of every 100 ms step, summed over the channels.
    std::vector<double> stepPower(static_cast<std::size_t>(steps), 0.0);
    for (const float* channel : channels)
    {
        Biquad shelf{shelfAt(rate)}, highPass{highPassAt(rate)};
        for (std::size_t i = 0; i < padded; ++i)
        {
            const double x =
                i < static_cast<std::size_t>(numFrames) ? static_cast<double>(channel[i]) : 0.0;
            const double y = highPass.process(shelf.process(x));
            stepPower[i / static_cast<std::size_t>(step)] += y * y;
        }
    }

    // 400 ms blocks every 100 ms.
    std::vector<double> blocks;
    // `steps` steps give `steps` - 3 blocks, each starting one step after the last.
    for (int first = 0; first + blockSteps <= steps; ++first)
    {
        double sum = 0.0;
        for (int s = first; s < first + blockSteps; ++s)
            sum += stepPower[static_cast<std::size_t>(s)];
        // Divides by the 4 × `step` frames in a block, giving the channel-summed mean square.
        blocks.push_back(sum / (blockSteps * step));
    }

    const auto gatedMean = [&blocks](double threshold)
    {
        double sum = 0.0;
        int count = 0;
        for (const double power : blocks)
            if (power > 0.0 && blockLoudness(power) > threshold)
            {
                sum += power;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };

    const double absolute = gatedMean(-70.0);
    // Written as a negation so that a NaN is also treated as silence.
    if (!(absolute > 0.0))
        return -std::numeric_limits<double>::infinity();
    const double relative = gatedMean(blockLoudness(absolute) - 10.0);
    return blockLoudness(relative);
}
} // namespace LoudnessMeter
