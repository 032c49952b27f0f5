#include "TruePeakMeter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** The zeroth-order modified Bessel function of the first kind, by its power series. */
double besselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}
} // namespace

const TruePeakMeter::Kernel& TruePeakMeter::kernel()
{
    static const Kernel k = []
    {
        // Sinc interpolation at a quarter, a half and three quarters of a sample, under a
        // Kaiser window spanning halfTaps samples each side. Each phase is scaled to a gain
        // of exactly 1 at DC, so a constant reads as itself.
        constexpr double beta = 6.0;
        Kernel result;
        for (int phase = 1; phase < phases; ++phase)
        {
            auto& c = result.coefficients[static_cast<std::size_t>(phase - 1)];
            const double fraction = static_cast<double>(phase) / phases;
            double sum = 0.0, absoluteSum = 0.0;
            for (int j = 0; j < taps; ++j)
            {
                // Tap j holds the sample at offset j - halfTaps + 1 from the point's left
                // neighbour; d is its distance from the interpolated point.
                const double d = static_cast<double>(j - halfTaps + 1) - fraction;
                const double sinc = std::sin(pi * d) / (pi * d);
                const double r = d / (halfTaps + 0.5);
                const double window =
                    besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(beta);
                c[static_cast<std::size_t>(j)] = sinc * window;
                sum += c[static_cast<std::size_t>(j)];
            }
            for (auto& value : c)
            {
                value /= sum;
                absoluteSum += std::abs(value);
            }
            result.largestGain = std::max(result.largestGain, absoluteSum);
        }
        return result;
    }();
    return k;
}

TruePeakMeter::TruePeakMeter(int channelCount)
    : history(static_cast<std::size_t>(channelCount),
              std::vector<float>(static_cast<std::size_t>(taps + chunk), 0.0f))
    , numChannels(channelCount)
{
}

void TruePeakMeter::process(const float* const* channels, int numFrames)
{
    for (int start = 0; start < numFrames; start += chunk)
    {
        const int n = std::min(chunk, numFrames - start);
        for (int c = 0; c < numChannels; ++c)
            std::copy(channels[c] + start, channels[c] + start + n,
                      history[static_cast<std::size_t>(c)].begin() + taps);
        processChunk(n);
    }
}

void TruePeakMeter::finish()
{
    if (finished)
        return;
    finished = true;
    // The points between the last samples and the silence after them.
    for (auto& channel : history)
        std::fill(channel.begin() + taps, channel.end(), 0.0f);
    processChunk(halfTaps);
}

void TruePeakMeter::processChunk(int numFrames)
{
    const auto& k = kernel();
    for (auto& channel : history)
    {
        float* data = channel.data();
        float largest = 0.0f;
        for (int i = 0; i < taps + numFrames; ++i)
            largest = std::max(largest, std::abs(data[i]));
        for (int i = taps; i < taps + numFrames; ++i)
            largestSample = std::max(largestSample, static_cast<double>(std::abs(data[i])));
        peak = std::max(peak, largestSample);

        // No point between these samples can beat the peak found so far.
        if (static_cast<double>(largest) * k.largestGain > peak)
        {
            // Points between sample m and m + 1, for every m whose window ends in this chunk:
            // the window of the point after m holds samples m - halfTaps + 1 to m + halfTaps.
            for (int last = taps; last < taps + numFrames; ++last)
            {
                const float* window = data + last - taps + 1;
                for (const auto& c : k.coefficients)
                {
                    double y = 0.0;
                    for (int j = 0; j < taps; ++j)
                        y += c[static_cast<std::size_t>(j)] * static_cast<double>(window[j]);
                    peak = std::max(peak, std::abs(y));
                }
            }
        }

        // Keep the last taps samples for the next chunk.
        std::copy(data + numFrames, data + numFrames + taps, data);
    }
}

double TruePeakMeter::of(const std::vector<const float*>& channels, int numFrames)
{
    TruePeakMeter meter(static_cast<int>(channels.size()));
    meter.process(channels.data(), numFrames);
    meter.finish();
    return meter.truePeak();
}
