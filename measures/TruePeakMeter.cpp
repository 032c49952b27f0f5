#include "TruePeakMeter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
/** The smallest and largest of up to 16 samples. */
std::pair<float, float> minAndMax(const float* data, int n) noexcept
{
#if defined(__SSE2__)
    if (n == 16)
    {
        __m128 low = _mm_loadu_ps(data), high = low;
        for (int i = 4; i < 16; i += 4)
        {
            const __m128 four = _mm_loadu_ps(data + i);
            low = _mm_min_ps(low, four);
            high = _mm_max_ps(high, four);
        }
        low = _mm_min_ps(low, _mm_movehl_ps(low, low));
        high = _mm_max_ps(high, _mm_movehl_ps(high, high));
        low = _mm_min_ss(low, _mm_shuffle_ps(low, low, 1));
        high = _mm_max_ss(high, _mm_shuffle_ps(high, high, 1));
        return {_mm_cvtss_f32(low), _mm_cvtss_f32(high)};
    }
#endif
    float low = data[0], high = data[0];
    for (int i = 1; i < n; ++i)
    {
        low = std::min(low, data[i]);
        high = std::max(high, data[i]);
    }
    return {low, high};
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
            float* c = result.coefficients.data() + (phase - 1) * taps;
            const double fraction = static_cast<double>(phase) / phases;
            std::array<double, taps> exact{};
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
                exact[static_cast<std::size_t>(j)] = sinc * window;
                sum += sinc * window;
            }
            for (std::size_t j = 0; j < exact.size(); ++j)
            {
                c[j] = static_cast<float>(exact[j] / sum);
                absoluteSum += std::abs(static_cast<double>(c[j]));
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

namespace
{
constexpr int taps = 2 * TruePeakMeter::halfTaps;
constexpr int mostPoints = 64;

/** The largest magnitude of the points between sample m and m + 1 for numPoints points,
    the window of the first starting at data; coefficients holds the three phases' taps one
    after another. Each phase is a short convolution, computed for all points at once so
    that it runs on vectors. */
[[gnu::always_inline]] inline float largestInterpolated(const float* data, int numPoints,
                                                        const float* coefficients) noexcept
{
    float largest = 0.0f;
    float y[mostPoints];
    for (int phase = 0; phase < 3; ++phase)
    {
        for (int m = 0; m < numPoints; ++m)
            y[m] = 0.0f;
        for (int j = 0; j < taps; ++j)
        {
            const float coefficient = coefficients[phase * taps + j];
            const float* x = data + j;
            for (int m = 0; m < numPoints; ++m)
                y[m] += coefficient * x[m];
        }
        for (int m = 0; m < numPoints; ++m)
            largest = std::max(largest, std::abs(y[m]));
    }
    return largest;
}

using PeakFunction = float (*)(const float*, int, const float*) noexcept;

float peakBaseline(const float* data, int numPoints, const float* coefficients) noexcept
{
    return largestInterpolated(data, numPoints, coefficients);
}

// Also compiled for wider vector instruction sets; the best one the processor has is picked
// once, when the program loads.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2")]] float peakAvx2(const float* data, int numPoints,
                                       const float* coefficients) noexcept
{
    return largestInterpolated(data, numPoints, coefficients);
}

[[gnu::target("avx512f")]] float peakAvx512(const float* data, int numPoints,
                                            const float* coefficients) noexcept
{
    return largestInterpolated(data, numPoints, coefficients);
}

PeakFunction bestPeakFunction() noexcept
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return peakAvx512;
    if (__builtin_cpu_supports("avx2"))
        return peakAvx2;
    return peakBaseline;
}
#else
PeakFunction bestPeakFunction() noexcept
{
    return peakBaseline;
}
#endif

const PeakFunction peakFunction = bestPeakFunction();
} // namespace

float TruePeakMeter::interpolatedPeak(const float* data, int numPoints)
{
    static_assert(stretch <= mostPoints);
    return peakFunction(data, numPoints, kernel().coefficients.data());
}

void TruePeakMeter::processChunk(int numFrames)
{
    const auto& k = kernel();
    const int total = taps + numFrames;
    constexpr int bins = (taps + chunk) / stretch + 1;
    for (auto& channel : history)
    {
        float* data = channel.data();

        // The smallest and largest sample of every stretch, each sample looked at once.
        std::array<float, bins> lowest{}, highest{};
        for (int s = 0; s * stretch < total; ++s)
        {
            const auto range =
                minAndMax(data + s * stretch, std::min(total - s * stretch, stretch));
            lowest[static_cast<std::size_t>(s)] = range.first;
            highest[static_cast<std::size_t>(s)] = range.second;
        }
        for (int s = taps / stretch; s * stretch < total; ++s)
            largestSample = std::max(
                largestSample, static_cast<double>(std::max(-lowest[static_cast<std::size_t>(s)],
                                                            highest[static_cast<std::size_t>(s)])));
        peak = std::max(peak, largestSample);

        // The point after sample m has its window in data[m - halfTaps + 1 .. m + halfTaps];
        // this chunk completes the windows of the points after m = i - halfTaps for its new
        // samples i. A stretch of points is skipped when no point can beat the peak: each is
        // at most the window's largest magnitude times the kernel's absolute sum, and, as the
        // kernel sums to 1, at most its neighbour's magnitude plus that sum times the spread
        // of the window's samples (the tighter bound for smooth, low sounds).
        for (int first = 0; first < numFrames; first += stretch)
        {
            const int points = std::min(stretch, numFrames - first);
            const int windowStart = first + 1, windowEnd = first + points + taps - 1;
            float low = data[windowStart], high = low;
            for (int s = windowStart / stretch; s * stretch < windowEnd; ++s)
            {
                low = std::min(low, lowest[static_cast<std::size_t>(s)]);
                high = std::max(high, highest[static_cast<std::size_t>(s)]);
            }
            const double largest = std::max(-low, high);
            const double spread = static_cast<double>(high) - static_cast<double>(low);
            const double bound =
                std::min(largest * k.largestGain, largest + spread * k.largestGain);
            if (bound * 1.000001 > peak) // the float kernel sums to 1 within rounding
                peak = std::max(peak,
                                static_cast<double>(interpolatedPeak(data + windowStart, points)));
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
