/*
 * Measures one decoded sound and fills both the measurements shown to users and the descriptor
 * vector used to tell sound types apart. analyse mixes the channels to mono, takes peak and
 * loudness, then builds an Envelope of RMS blocks of about a millisecond that fixes onset, attack
 * and decays. From just before the onset it walks half-overlapping spectral frames, summing them
 * into whole, early and late SpectrumSums and feeding ShapeFrames and per-band energy lists. The
 * descriptors are then read from these sums, from YIN periodicity windows near and after the
 * onset, and from a finer envelope of the first 50 ms. Empty or silent input returns a Result left
 * at its defaults.
 */
#include "SoundAnalyser.h"

#include "FramePower.h"

#include "../measures/LoudnessMeter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
using Index = SoundDescriptors::Index;

// Added inside logs and used as the smallest divisor so silent bins and flat stretches give finite
// numbers.
constexpr double tiny = 1.0e-20;

// A zero value maps to log2(floor) rather than minus infinity.
float log2Floor(double value, double floor)
{
    return static_cast<float>(std::log2(std::max(value, floor)));
}

/** The amplitude envelope: the RMS of the mono signal over blocks of about a millisecond. */
struct Envelope
{
    // hop is the block length in samples: at 44100 Hz and 1 ms, lround(44.1) = 44.
    int hop = 1;
    double rate = 44100.0;
    std::vector<double> values;
    int peakBlock = 0;
    double peak = 0.0;

    Envelope(const std::vector<float>& mono, double sampleRate, double blockSeconds = 0.001)
        : hop(std::max(1, static_cast<int>(std::lround(sampleRate * blockSeconds))))
        , rate(sampleRate)
    {
        const auto frames = static_cast<int>(mono.size());
        for (int start = 0; start < frames; start += hop)
        {
            const int end = std::min(frames, start + hop);
            double sum = 0.0;
            for (int i = start; i < end; ++i)
                sum += static_cast<double>(mono[static_cast<size_t>(i)]) *
                       mono[static_cast<size_t>(i)];
            // The last block may be shorter than hop; dividing by its own length keeps it an RMS.
            values.push_back(std::sqrt(sum / (end - start)));
            // Strictly greater keeps the earliest block when two share the peak.
            if (values.back() > peak)
            {
                peak = values.back();
                peakBlock = static_cast<int>(values.size()) - 1;
            }
        }
    }

    /** Attacks: rises of 12 dB or more out of the quietest point since the last attack, to at
        least -20 dB of the peak, in the first maxBlocks blocks. */
    int attacks(int maxBlocks) const
    {
        int count = 0;
        // quietest starts at 0, so until the first attack the test is only reaching 0.1 of the
        // peak; after that a block must reach four times the quietest level since, about 12 dB.
        double quietest = 0.0;
        for (int b = 0; b < std::min(maxBlocks, numBlocks()); ++b)
        {
            quietest = std::min(quietest, at(b));
            if (at(b) >= std::max(4.0 * quietest, 0.1 * peak))
            {
                ++count;
                quietest = at(b);
            }
        }
        return count;
    }

    /** Each block averaged with its neighbours within radius blocks (a triangular window),
        so that the grain of noise makes no peaks of its own. */
    void smooth(int radius)
    {
        std::vector<double> smoothed(values.size(), 0.0);
        for (int b = 0; b < numBlocks(); ++b)
        {
            double sum = 0.0, weights = 0.0;
            for (int o = -radius; o <= radius; ++o)
                if (b + o >= 0 && b + o < numBlocks())
                {
                    // Weights fall linearly from radius + 1 at the centre: with radius 2 they are
                    // 1, 2, 3, 2, 1, divided at the edges by only the weights used.
                    const double w = radius + 1 - std::abs(o);
                    sum += w * at(b + o);
                    weights += w;
                }
            smoothed[static_cast<size_t>(b)] = sum / weights;
        }
        values = std::move(smoothed);
        // Peak and peak block are found again because smoothing lowers the peak and can move it.
        peak = 0.0;
        for (int b = 0; b < numBlocks(); ++b)
            if (at(b) > peak)
            {
                peak = at(b);
                peakBlock = b;
            }
    }

    int numBlocks() const { return static_cast<int>(values.size()); }
    double at(int block) const { return values[static_cast<size_t>(block)]; }
    double timeOf(double block) const { return (block + 0.5) * hop / rate; }

    /** The (fractional) block where the envelope first reaches fraction of its peak. */
    double firstReaching(double fraction) const
    {
        const double level = peak * fraction;
        for (int b = 0; b <= peakBlock; ++b)
            if (at(b) >= level)
            {
                if (b == 0)
                    return 0.0;
                const double before = at(b - 1);
                // Linear interpolation between the block before and the first at level: peak 1,
                // fraction 0.1, blocks 0.05 then 0.25 at b = 3 give 2 + 0.05 / 0.2 = 2.25.
                return b - 1 + (level - before) / std::max(at(b) - before, tiny);
            }
        return peakBlock;
    }

    /** The (fractional) block after the peak where the envelope last is above fraction of
        its peak. */
    double lastAbove(double fraction) const
    {
        const double level = peak * fraction;
        int last = peakBlock;
        // Scanning back from the end lets a late swell above level count, not just the first fall
        // below it.
        for (int b = numBlocks() - 1; b > peakBlock; --b)
            if (at(b) >= level)
            {
                last = b;
                break;
            }
        // When the sound is still above level at its last block there is nothing to interpolate
        // towards.
        if (last + 1 >= numBlocks())
            return last;
        const double above = at(last), below = at(last + 1);
        // The fraction of the way from block last down to last + 1 at which level is crossed.
        return last + (above - level) / std::max(above - below, tiny);
    }

    /** Peaks in the blocks [from, to) that stand out of the dips around them: the hands of a
        clap, the rattle of a flam. */
    int distinctPeaks(int from, int to) const
    {
        to = std::min(to, numBlocks());
        int count = 0;
        double lastPeak = 0.0, dipSinceLastPeak = 0.0;
        // Starts at block 1 and stops one short of to so every tested block has neighbours on both
        // sides.
        for (int b = std::max(from, 1); b + 1 < to; ++b)
        {
            dipSinceLastPeak = std::min(dipSinceLastPeak, at(b));
            const bool isPeak = at(b) > at(b - 1) && at(b) >= at(b + 1) && at(b) >= 0.25 * peak;
            if (!isPeak)
                continue;
            // The first qualifying peak always counts; later ones count only if the envelope
            // dipped below 60% of the smaller of them and the last counted peak, and otherwise a
            // higher peak just raises lastPeak.
            if (count == 0 || dipSinceLastPeak < 0.6 * std::min(lastPeak, at(b)))
            {
                ++count;
                lastPeak = at(b);
                dipSinceLastPeak = at(b);
            }
            else if (at(b) > lastPeak)
            {
                lastPeak = at(b);
            }
        }
        // Never less than 1, so a sound without a qualifying peak reads as a single burst.
        return std::max(count, 1);
    }
};

/** The energy of the spectral frames added up, with the flatness weighted by frame energy. */
struct SpectrumSum
{
    // Summed power per bin; each added frame must have at least power.size() values.
    std::vector<double> power;
    double flatnessSum = 0.0;
    double energy = 0.0;

    explicit SpectrumSum(int bins)
        : power(static_cast<size_t>(bins), 0.0)
    {
    }

    void add(const std::vector<float>& frame, double frameFlatness, double frameEnergy)
    {
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += frame[k];
        // Flatness averaged with frame energy as weight, so quiet frames barely move it.
        flatnessSum += frameFlatness * frameEnergy;
        energy += frameEnergy;
    }

    double flatness() const { return energy > 0.0 ? flatnessSum / energy : 0.0; }
};

struct SpectrumShape
{
    double centroid = 0.0, spread = 0.0, rolloff = 0.0, total = 0.0;
};

SpectrumShape shapeOf(const std::vector<double>& power, double binHz)
{
    SpectrumShape shape;
    double weighted = 0.0;
    // Bin 0, the DC, is left out of every sum here.
    for (size_t k = 1; k < power.size(); ++k)
    {
        shape.total += power[k];
        weighted += power[k] * static_cast<double>(k) * binHz;
    }
    if (shape.total <= 0.0)
        return shape;
    shape.centroid = weighted / shape.total;
    double spread = 0.0, below = 0.0;
    bool rolloffFound = false;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const double f = static_cast<double>(k) * binHz;
        spread += power[k] * (f - shape.centroid) * (f - shape.centroid);
        below += power[k];
        // rolloff is the first bin frequency with 85% of the energy at or below it.
        if (!rolloffFound && below >= 0.85 * shape.total)
        {
            shape.rolloff = f;
            rolloffFound = true;
        }
    }
    // spread is the energy-weighted standard deviation of frequency around the centroid, in Hz.
    shape.spread = std::sqrt(spread / shape.total);
    return shape;
}

/** The share of the energy between two frequencies. */
double shareBetween(const std::vector<double>& power, double binHz, double lowHz, double highHz)
{
    double inside = 0.0, total = 0.0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const double f = static_cast<double>(k) * binHz;
        total += power[k];
        if (f >= lowHz && f < highHz)
            inside += power[k];
    }
    return total > 0.0 ? inside / total : 0.0;
}

struct Periodicity
{
    double aperiodicity = 1.0;
    double frequency = 0.0;
};

/** YIN's cumulative mean normalised difference over a window of the mono signal, from start:
    the best period between 40 Hz and 2.5 kHz and how far the signal is from repeating with it
    (0: exactly periodic). */
Periodicity periodicityOf(const std::vector<float>& mono, int start, double rate)
{
    Periodicity result;
    const auto frames = static_cast<int>(mono.size());
    // At 44100 Hz: window 1764 samples (40 ms), minLag lround(17.64) = 18 (2.5 kHz) and maxLag at
    // most 1103 (40 Hz), fewer when the signal after start is too short for the window plus the
    // lag.
    const int window = static_cast<int>(std::lround(rate * 0.04));
    const int minLag = std::max(2, static_cast<int>(std::lround(rate / 2500.0)));
    const int maxLag =
        std::min(static_cast<int>(std::lround(rate / 40.0)), frames - start - window - 1);
    // At least an octave of lags must be searchable; otherwise the result stays fully aperiodic
    // with frequency 0.
    if (start < 0 || maxLag < 2 * minLag)
        return result;

    const float* x = mono.data() + start;
    std::vector<double> normalised(static_cast<size_t>(maxLag + 1), 1.0);
    double cumulative = 0.0;
    for (int lag = 1; lag <= maxLag; ++lag)
    {
        float difference = 0.0f;
        const float* y = x + lag;
        for (int i = 0; i < window; ++i)
        {
            const float d = x[i] - y[i];
            difference += d * d;
        }
        cumulative += difference;
        // Each difference is divided by the mean of the differences up to this lag (difference *
        // lag / cumulative), so values near 0 mark a period and values near 1 mark none.
        normalised[static_cast<size_t>(lag)] =
            cumulative > 0.0 ? static_cast<double>(difference) * lag / cumulative : 1.0;
    }

    int best = -1;
    // The first lag under 0.15 is taken and then followed downhill to its local minimum, which
    // prefers the fundamental over its multiples.
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (normalised[static_cast<size_t>(lag)] < 0.15)
        {
            while (lag < maxLag &&
                   normalised[static_cast<size_t>(lag + 1)] < normalised[static_cast<size_t>(lag)])
                ++lag;
            best = lag;
            break;
        }
    // With no lag under the threshold, the lowest value in range is used.
    if (best < 0)
    {
        best = minLag;
        for (int lag = minLag; lag <= maxLag; ++lag)
            if (normalised[static_cast<size_t>(lag)] < normalised[static_cast<size_t>(best)])
                best = lag;
    }

    double lag = best;
    // A parabola through the three values around best refines the lag; it needs neighbours on both
    // sides and upward curvature.
    if (best > minLag && best < maxLag)
    {
        const double a = normalised[static_cast<size_t>(best - 1)];
        const double b = normalised[static_cast<size_t>(best)];
        const double c = normalised[static_cast<size_t>(best + 1)];
        const double curvature = a - 2.0 * b + c;
        if (curvature > 0.0)
            lag += 0.5 * (a - c) / curvature;
    }
    result.aperiodicity = std::clamp(normalised[static_cast<size_t>(best)], 0.0, 1.0);
    // E.g. a refined lag of 100.4 at 44100 Hz gives about 439 Hz.
    result.frequency = rate / lag;
    return result;
}

/** The strongest bin between two frequencies over the mean power between two others. */
double prominence(const std::vector<double>& power, double binHz, double peakLow, double peakHigh,
                  double meanLow, double meanHigh)
{
    double strongest = 0.0, sum = 0.0;
    int count = 0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const double f = static_cast<double>(k) * binHz;
        if (f >= peakLow && f < peakHigh)
            strongest = std::max(strongest, power[k]);
        if (f >= meanLow && f < meanHigh)
        {
            sum += power[k];
            ++count;
        }
    }
    // Returns 1, a neutral ratio, when no bin lies in the mean range or that range holds no power.
    return count > 0 && sum > 0.0 ? strongest / (sum / count) : 1.0;
}

/** The slope of a line fitted to (time, value) pairs by least squares; 0 with fewer than two
    times. */
double slopeOf(const std::vector<std::pair<double, double>>& points)
{
    if (points.size() < 2)
        return 0.0;
    double meanT = 0.0, meanV = 0.0;
    for (const auto& [t, v] : points)
    {
        meanT += t;
        meanV += v;
    }
    meanT /= static_cast<double>(points.size());
    meanV /= static_cast<double>(points.size());
    double covariance = 0.0, variance = 0.0;
    for (const auto& [t, v] : points)
    {
        covariance += (t - meanT) * (v - meanV);
        variance += (t - meanT) * (t - meanT);
    }
    return variance > 0.0 ? covariance / variance : 0.0;
}

/** Spectral flatness (geometric over arithmetic mean) of the power between two frequencies. */
double flatnessBetween(const std::vector<double>& power, double binHz, double lowHz, double highHz)
{
    double logSum = 0.0, sum = 0.0;
    int count = 0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const double f = static_cast<double>(k) * binHz;
        if (f < lowHz || f >= highHz)
            continue;
        logSum += std::log(power[k] + tiny);
        sum += power[k] + tiny;
        ++count;
    }
    // With tiny added to each bin, equal powers give 1 and one strong bin among silent ones gives
    // nearly 0.
    return count > 0 && sum > 0.0 ? std::exp(logSum / count) / (sum / count) : 0.0;
}

/** The signal's first difference: a gentle high-pass that leaves the clicks and the noise of
    a hit and takes the body's low tone away. */
std::vector<float> differenceOf(const std::vector<float>& mono, int from, int to)
{
    std::vector<float> result;
    result.reserve(static_cast<size_t>(std::max(0, to - from)));
    // from = 0 starts at 1 since sample 0 has no predecessor, giving one value fewer.
    for (int i = std::max(from, 1); i < to; ++i)
        result.push_back(mono[static_cast<size_t>(i)] - mono[static_cast<size_t>(i - 1)]);
    return result;
}

/** The frames' energy in the coarse bands of SoundDescriptors::shape, and when each frame is. */
struct ShapeFrames
{
    // These shapeBands - 1 edges in Hz split the bins into shapeBands bands, with everything below
    // 60 Hz in band 0.
    static constexpr double edges[SoundDescriptors::shapeBands - 1] = {
        60.0, 120.0, 200.0, 350.0, 600.0, 1000.0, 1600.0, 2500.0, 4000.0, 6500.0, 10000.0};
    // A frame at time t from the onset falls in the first segment whose edge is above t; frames at
    // or after the last edge belong to none.
    static constexpr double timeEdges[SoundDescriptors::shapeTimes] = {0.025, 0.070, 0.160,
                                                                       0.400, 1.000, 2.000};

    std::vector<int> bandOfBin;
    std::vector<std::array<double, SoundDescriptors::shapeBands>> energies;
    std::vector<double> times; // each frame's centre, in seconds from the onset
    double binHz;
    // Each time's power spectrum and energy-weighted flatness.
    std::vector<SpectrumSum> timeSpectra;

    ShapeFrames(int numBins, double binHzToUse)
        : bandOfBin(static_cast<size_t>(numBins), 0)
        , binHz(binHzToUse)
        , timeSpectra(static_cast<size_t>(SoundDescriptors::shapeTimes), SpectrumSum(numBins))
    {
        for (int k = 0; k < numBins; ++k)
        {
            int band = 0;
            // Each bin goes to the first band whose upper edge is above its frequency: at 43 Hz
            // per bin, bin 3 (129 Hz) passes 60 and 120 and lands in band 2.
            while (band < SoundDescriptors::shapeBands - 1 && k * binHz >= edges[band])
                ++band;
            bandOfBin[static_cast<size_t>(k)] = band;
        }
    }

    void add(const std::vector<float>& frame, double time, double flatness, double energy)
    {
        // Frames past the last time edge stay out of the time spectra but are still kept in
        // energies and times.
        if (const auto segment = static_cast<size_t>(timeOf(time)); segment < timeSpectra.size())
            timeSpectra[segment].add(frame, flatness, energy);
        std::array<double, SoundDescriptors::shapeBands> bands{};
        // Bin 0 is skipped, so DC falls in no band.
        for (size_t k = 1; k < bandOfBin.size(); ++k)
            bands[static_cast<size_t>(bandOfBin[k])] += frame[k];
        energies.push_back(bands);
        times.push_back(time);
    }

    static int timeOf(double time)
    {
        // E.g. 0.1 s passes 0.025 and 0.070 and stops at 0.160, giving segment 2.
        int segment = 0;
        while (segment < SoundDescriptors::shapeTimes && time >= timeEdges[segment])
            ++segment;
        return segment; // shapeTimes: after the last
    }

    void describe(SoundDescriptorValues& d) const
    {
        using namespace SoundDescriptors;
        constexpr double floorDb = -90.0;
        // loudest is the largest total frame energy; every level below is in dB against it.
        double loudest = 0.0;
        for (const auto& bands : energies)
        {
            double sum = 0.0;
            for (const double e : bands)
                sum += e;
            loudest = std::max(loudest, sum);
        }
        const auto decibels = [&](double energy)
        {
            // Floored at -90 dB, which is also what an empty segment or zero energy reads.
            return loudest > 0.0 && energy > 0.0
                       ? static_cast<float>(std::max(floorDb, 10.0 * std::log10(energy / loudest)))
                       : static_cast<float>(floorDb);
        };

        std::array<std::array<double, shapeBands>, shapeTimes> sums{};
        std::array<int, shapeTimes> frames{};
        for (size_t f = 0; f < energies.size(); ++f)
        {
            const auto segment = static_cast<size_t>(timeOf(times[f]));
            if (segment >= static_cast<size_t>(shapeTimes))
                continue;
            ++frames[segment];
            for (size_t b = 0; b < static_cast<size_t>(shapeBands); ++b)
                sums[segment][b] += energies[f][b];
        }
        for (size_t t = 0; t < static_cast<size_t>(shapeTimes); ++t)
        {
            double total = 0.0;
            for (size_t b = 0; b < static_cast<size_t>(shapeBands); ++b)
            {
                // Each band's level in a segment is the mean over that segment's frames, so long
                // segments weigh no more than short ones.
                const double mean = frames[t] > 0 ? sums[t][b] / frames[t] : 0.0;
                total += mean;
                d[static_cast<size_t>(shape) + t * static_cast<size_t>(shapeBands) + b] =
                    decibels(mean);
            }
            d[static_cast<size_t>(timeLevel) + t] = decibels(total);
            d[static_cast<size_t>(timeCentroid) + t] =
                log2Floor(shapeOf(timeSpectra[t].power, binHz).centroid, 20.0);
            d[static_cast<size_t>(timeFlatness) + t] =
                static_cast<float>(timeSpectra[t].flatness());
        }
        // Per band, the level in the first segment (before 25 ms) minus that in the third (70 to
        // 160 ms), in dB, so a positive value means the band has fallen.
        for (size_t b = 0; b < static_cast<size_t>(shapeBands); ++b)
            d[static_cast<size_t>(bandFall) + b] =
                d[static_cast<size_t>(shape) + b] -
                d[static_cast<size_t>(shape) + 2 * static_cast<size_t>(shapeBands) + b];

        // The cepstrum of the bands' log energy over the first 500 ms, frames that are not
        // silent (within 60 dB of the loudest).
        std::array<double, cepstra> sum{}, sumSquares{};
        int counted = 0;
        for (size_t f = 0; f < energies.size(); ++f)
        {
            double frameEnergy = 0.0;
            for (const double e : energies[f])
                frameEnergy += e;
            // Frames at or after 500 ms and those more than 60 dB (a power ratio of 1e-6) below
            // the loudest are skipped; the negated test also skips a zero energy when loudest is
            // 0.
            if (times[f] >= 0.5 || !(frameEnergy > 1.0e-6 * loudest))
                continue;
            ++counted;
            for (size_t c = 0; c < static_cast<size_t>(cepstra); ++c)
            {
                // A DCT-II of the log band energies from coefficient 1 up, leaving out coefficient
                // 0, the overall level; the floor of 1e-9 of loudest keeps empty bands from
                // dominating.
                double coefficient = 0.0;
                for (size_t b = 0; b < static_cast<size_t>(shapeBands); ++b)
                    coefficient += std::log(energies[f][b] + 1.0e-9 * loudest + tiny) *
                                   std::cos(3.14159265358979 * static_cast<double>(c + 1) *
                                            (static_cast<double>(b) + 0.5) / shapeBands);
                coefficient *= 2.0 / shapeBands;
                sum[c] += coefficient;
                sumSquares[c] += coefficient * coefficient;
            }
        }
        for (size_t c = 0; c < static_cast<size_t>(cepstra); ++c)
        {
            const double mean = counted > 0 ? sum[c] / counted : 0.0;
            // Population variance, clamped at 0 against rounding.
            const double variance =
                counted > 0 ? std::max(0.0, sumSquares[c] / counted - mean * mean) : 0.0;
            d[static_cast<size_t>(cepstrumMean) + c] = static_cast<float>(mean);
            d[static_cast<size_t>(cepstrumSpread) + c] = static_cast<float>(std::sqrt(variance));
        }
    }
};

int frameSizeFor(double rate)
{
    // 1024 samples up to 50 kHz, 2048 up to 100 kHz and 4096 above: e.g. 48 kHz takes 1024 and 96
    // kHz takes 2048.
    return rate <= 50000.0 ? 1024 : (rate <= 100000.0 ? 2048 : 4096);
}
} // namespace

namespace SoundAnalyser
{
Result analyse(const std::vector<const float*>& channels, int numFrames, double sampleRate)
{
    Result result;
    auto& m = result.measurements;
    auto& d = result.descriptors;
    // The negated test also rejects a NaN rate.
    if (channels.empty() || numFrames <= 0 || !(sampleRate > 0.0))
        return result;
    m.lengthSeconds = numFrames / sampleRate;

    std::vector<float> mono(static_cast<size_t>(numFrames), 0.0f);
    double peak = 0.0;
    // Channels are averaged, so two channels in opposite phase cancel in mono, while the peak is
    // still taken over every channel's samples.
    const auto gain = 1.0f / static_cast<float>(channels.size());
    for (const float* channel : channels)
        for (int i = 0; i < numFrames; ++i)
        {
            mono[static_cast<size_t>(i)] += channel[i] * gain;
            peak = std::max(peak, static_cast<double>(std::abs(channel[i])));
        }
    if (!(peak > 0.0))
        return result;
    m.peakDecibels = 20.0 * std::log10(peak);
    // A mono file is given to the meter as two equal channels.
    m.loudnessLufs =
        channels.size() == 1
            ? LoudnessMeter::integrated({channels[0], channels[0]}, numFrames, sampleRate)
            : LoudnessMeter::integrated(channels, numFrames, sampleRate);

    const Envelope envelope(mono, sampleRate);
    if (!(envelope.peak > 0.0)) // a signal whose channels cancel
        return result;
    const double blockSeconds = envelope.hop / sampleRate;
    const double onsetBlock = envelope.firstReaching(0.1);
    // Attack runs from 10% to 90% of the envelope peak; if the 90% point comes out before the 10%
    // point it is clamped to 0.
    m.attackSeconds = std::max(0.0, (envelope.firstReaching(0.9) - onsetBlock) * blockSeconds);
    // decaySeconds spans from the peak block to the last block above 1% (-40 dB); decay20 uses 10%
    // (-20 dB).
    m.decaySeconds = (envelope.lastAbove(0.01) - envelope.peakBlock) * blockSeconds;
    const double decay20 = (envelope.lastAbove(0.1) - envelope.peakBlock) * blockSeconds;
    // The onset in samples is the start of the block where 10% is first reached.
    const int onsetSample = static_cast<int>(std::floor(onsetBlock)) * envelope.hop;

    // The spectrum, frame by frame from just before the onset to where the sound has fallen
    // 60 dB, at most two seconds.
    const int size = frameSizeFor(sampleRate);
    // Frames overlap by half: at 44100 Hz, 1024 samples with a hop of 512 and bins of about 43.07
    // Hz.
    const int hop = size / 2;
    const double binHz = sampleRate / size;
    FramePower spectrum(size);
    std::vector<float> frame(static_cast<size_t>(spectrum.numBins()));
    SpectrumSum whole(spectrum.numBins()), early(spectrum.numBins()), late(spectrum.numBins());
    // Starting a quarter frame before the onset keeps the attack inside the first frame.
    const int firstFrame = std::max(0, onsetSample - size / 4);
    // lastAbove(0.001) is the -60 dB point, and the block after it is included; analysis stops
    // there or two seconds after the first frame, whichever is earlier.
    const int lastSample =
        std::min(numFrames, static_cast<int>((envelope.lastAbove(0.001) + 1.0) * envelope.hop));
    const int endSample = std::min(lastSample, firstFrame + static_cast<int>(2.0 * sampleRate));
    // The energy of four bands frame by frame, for their decays.
    const double bandEdges[] = {0.0, 250.0, 2000.0, 6000.0, 1.0e12};
    std::vector<std::array<double, 4>> bandEnergies;
    // The energy above 5 kHz frame by frame (with each frame's time), and the spectrum of
    // the first 150 ms.
    std::vector<std::pair<double, double>> highEnergies;
    SpectrumSum firstMoments(spectrum.numBins());
    constexpr double airHz = 5000.0, firstSeconds = 0.150;
    ShapeFrames shapeFrames(spectrum.numBins(), binHz);
    // Frame flatness uses the bins from 50 Hz up to 16 kHz or 0.45 of the rate; at 44100 Hz and
    // 1024 samples the top bin is 371 unless the spectrum has fewer bins.
    const int flatLow = std::max(1, static_cast<int>(50.0 / binHz));
    const int flatHigh = std::min(spectrum.numBins() - 1,
                                  static_cast<int>(std::min(16000.0, 0.45 * sampleRate) / binHz));
    // The second condition makes at least one frame run even when the sound ends before the first
    // frame starts.
    for (int start = firstFrame; start < endSample || start == firstFrame; start += hop)
    {
        spectrum.compute(mono.data() + start, numFrames - start, frame.data());
        double energy = 0.0;
        for (int k = 1; k < spectrum.numBins(); ++k)
            energy += frame[static_cast<size_t>(k)];
        // Silent frames are skipped entirely: they add to no sum and no per-frame list.
        if (!(energy > 0.0))
            continue;
        double logSum = 0.0, sum = 0.0;
        for (int k = flatLow; k <= flatHigh; ++k)
        {
            // A floor of 1e-12 of the frame energy keeps empty bins from driving the geometric
            // mean to 0.
            const double p = frame[static_cast<size_t>(k)] + energy * 1.0e-12 + tiny;
            logSum += std::log(p);
            sum += p;
        }
        const int n = flatHigh - flatLow + 1;
        const double flat = n > 0 ? std::exp(logSum / n) / (sum / n) : 0.0;

        std::array<double, 4> bands{};
        for (int k = 1; k < spectrum.numBins(); ++k)
        {
            const double f = k * binHz;
            int band = 0;
            // Four bands: below 250 Hz, 250 Hz to 2 kHz, 2 to 6 kHz and above.
            while (band < 3 && f >= bandEdges[band + 1])
                ++band;
            bands[static_cast<size_t>(band)] += frame[static_cast<size_t>(k)];
        }
        bandEnergies.push_back(bands);

        // Time of the frame centre from the onset; the first centre is a quarter frame after the
        // onset, 256 / 44100 ≈ 5.8 ms for 1024 samples, unless the onset lies within a quarter
        // frame of the start.
        const double centre = (start + size / 2 - onsetSample) / sampleRate;
        double air = 0.0;
        for (int k = static_cast<int>(std::ceil(airHz / binHz)); k < spectrum.numBins(); ++k)
            air += frame[static_cast<size_t>(k)];
        highEnergies.emplace_back(centre, air);
        if (centre < firstSeconds)
            firstMoments.add(frame, flat, energy);
        whole.add(frame, flat, energy);
        shapeFrames.add(frame, centre, flat, energy);
        // Early is centres under 30 ms and late from 60 ms; frames between count only in whole and
        // the shape frames.
        if (centre < 0.030)
            early.add(frame, flat, energy);
        if (centre >= 0.060)
            late.add(frame, flat, energy);
    }
    // A sound too short for late frames uses early, or failing that whole, so the late descriptors
    // still have a spectrum.
    if (late.energy <= 0.0)
        late = early.energy > 0.0 ? early : whole;
    if (early.energy <= 0.0)
        early = whole;

    const auto shape = shapeOf(whole.power, binHz);
    m.centroidHz = shape.centroid;
    m.lowShare = shareBetween(whole.power, binHz, 0.0, SoundMeasurements::lowBandHz);
    m.highShare = shareBetween(whole.power, binHz, SoundMeasurements::highBandHz, 1.0e12);
    // Mid is whatever low and high leave.
    m.midShare = shape.total > 0.0 ? std::max(0.0, 1.0 - m.lowShare - m.highShare) : 0.0;
    m.flatness = whole.flatness();

    // YIN starts 5 ms after the envelope peak, but no later than 30 ms after the onset.
    const int pitchStart = envelope.peakBlock * envelope.hop + static_cast<int>(0.005 * sampleRate);
    const auto periodicity = periodicityOf(
        mono, std::min(pitchStart, onsetSample + static_cast<int>(0.03 * sampleRate)), sampleRate);
    // A pitch is reported only for a clearly periodic (under 0.2) and not noisy (flatness under
    // 0.3) sound; otherwise pitchHz keeps its default.
    if (periodicity.aperiodicity < 0.2 && m.flatness < 0.3)
        m.pitchHz = periodicity.frequency;

    // Where the energy lies in time, from the onset.
    double energy = 0.0, earlyEnergy = 0.0, weightedTime = 0.0;
    const int earlyEnd = onsetSample + static_cast<int>(0.05 * sampleRate);
    // The energy-weighted mean time from the onset gives the temporal centroid, and the part in
    // the first 50 ms gives the early share.
    for (int i = onsetSample; i < numFrames; ++i)
    {
        const double e =
            static_cast<double>(mono[static_cast<size_t>(i)]) * mono[static_cast<size_t>(i)];
        energy += e;
        weightedTime += e * (i - onsetSample);
        if (i < earlyEnd)
            earlyEnergy += e;
    }

    d[Index::logCentroid] = log2Floor(shape.centroid, 20.0);
    d[Index::logCentroidEarly] = log2Floor(shapeOf(early.power, binHz).centroid, 20.0);
    d[Index::logCentroidLate] = log2Floor(shapeOf(late.power, binHz).centroid, 20.0);
    d[Index::flatness] = static_cast<float>(whole.flatness());
    d[Index::flatnessEarly] = static_cast<float>(early.flatness());
    d[Index::flatnessLate] = static_cast<float>(late.flatness());
    // Nine shares over these edges, the last open above 8 kHz.
    const double edges[] = {0.0, 60.0, 120.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 1.0e12};
    for (int band = 0; band < 9; ++band)
        d[static_cast<size_t>(Index::band0 + band)] =
            static_cast<float>(shareBetween(whole.power, binHz, edges[band], edges[band + 1]));
    d[Index::logAttack] = log2Floor(m.attackSeconds * 1000.0, 0.1);
    d[Index::logDecay20] = log2Floor(decay20 * 1000.0, 1.0);
    d[Index::logDecay40] = log2Floor(m.decaySeconds * 1000.0, 1.0);
    d[Index::aperiodicity] = static_cast<float>(periodicity.aperiodicity);
    d[Index::logPeriodHz] = log2Floor(periodicity.frequency, 20.0);
    // earlyBursts counts distinct envelope peaks in the 60 ms from the onset block.
    const int onsetBlockIndex = static_cast<int>(std::floor(onsetBlock));
    d[Index::earlyBursts] = static_cast<float>(envelope.distinctPeaks(
        onsetBlockIndex, onsetBlockIndex + static_cast<int>(0.06 / blockSeconds)));
    d[Index::logRolloff] = log2Floor(shape.rolloff, 20.0);
    d[Index::logSpread] = log2Floor(shape.spread, 20.0);
    // Temporal centroid in milliseconds from the onset, floored at 0.1 ms before log2.
    d[Index::logTemporalCentroid] =
        log2Floor(energy > 0.0 ? 1000.0 * weightedTime / energy / sampleRate : 0.0, 0.1);
    d[Index::earlyEnergyShare] = static_cast<float>(energy > 0.0 ? earlyEnergy / energy : 0.0);
    d[Index::highShareLate] = static_cast<float>(shareBetween(late.power, binHz, 4000.0, 1.0e12));
    d[Index::lowShareLate] = static_cast<float>(shareBetween(late.power, binHz, 0.0, 250.0));
    for (size_t band = 0; band < 4; ++band)
    {
        // Per band, the loudest frame and how many hops later the band's power stays at least 1%
        // of it (-20 dB); the run ends at the first frame below.
        size_t loudest = 0;
        for (size_t f = 0; f < bandEnergies.size(); ++f)
            if (bandEnergies[f][band] > bandEnergies[loudest][band])
                loudest = f;
        size_t end = loudest;
        while (!bandEnergies.empty() && end + 1 < bandEnergies.size() &&
               bandEnergies[end + 1][band] >= 0.01 * bandEnergies[loudest][band])
            ++end;
        // Converted to ms plus 1, so a run of no frames gives log2(1) = 0; e.g. 3 hops of 512 at
        // 44100 Hz give log2(34.8 + 1) ≈ 5.16.
        d[Index::logDecayLow + band] = log2Floor(
            1000.0 * static_cast<double>((end - loudest) * static_cast<size_t>(hop)) / sampleRate +
                1.0,
            1.0);
    }
    // Attacks are counted over the first four seconds of blocks.
    d[Index::onsets] = static_cast<float>(envelope.attacks(static_cast<int>(4.0 / blockSeconds)));
    d[Index::highShareEarly] = static_cast<float>(shareBetween(early.power, binHz, 4000.0, 1.0e12));
    d[Index::lowShareEarly] = static_cast<float>(shareBetween(early.power, binHz, 0.0, 250.0));

    // The late periodicity at half the rate (pairs of samples averaged), at a quarter of the
    // cost: 40 ms of the signal and the longest period (25 ms) after it.
    const int lateStart = onsetSample + static_cast<int>(0.08 * sampleRate);
    std::vector<float> halfRate;
    for (int i = lateStart;
         i + 1 < std::min(numFrames, lateStart + static_cast<int>(0.07 * sampleRate)); i += 2)
        halfRate.push_back(0.5f *
                           (mono[static_cast<size_t>(i)] + mono[static_cast<size_t>(i + 1)]));
    // The half-rate signal is analysed at half the rate, so its frequency comes out in Hz like the
    // first.
    const auto later = periodicityOf(halfRate, 0, 0.5 * sampleRate);
    d[Index::aperiodicityLate] = static_cast<float>(later.aperiodicity);
    // Glide in octaves from the late period to the early one: 200 Hz early and 100 Hz late give
    // +1, clamped to ±3, and 0 when either frequency is missing.
    d[Index::pitchGlide] = later.frequency > 0.0 && periodicity.frequency > 0.0
                               ? static_cast<float>(std::clamp(
                                     std::log2(periodicity.frequency / later.frequency), -3.0, 3.0))
                               : 0.0f;
    // Strongest bin from 100 to 400 Hz over the mean power from 60 Hz to 1 kHz.
    d[Index::bodyProminence] =
        log2Floor(prominence(whole.power, binHz, 100.0, 400.0, 60.0, 1000.0), 1.0e-3);
    d[Index::logCrestEarly] = log2Floor(
        prominence(early.power, binHz, 50.0, 16000.0, 50.0, std::min(16000.0, 0.45 * sampleRate)),
        1.0e-3);
    const auto burstsEnd = std::min(numFrames, onsetSample + static_cast<int>(0.05 * sampleRate));
    // Blocks of 0.5 ms over the first difference of the first 50 ms, smoothed over 2 blocks each
    // side before its peaks are counted.
    Envelope fine(differenceOf(mono, onsetSample, burstsEnd), sampleRate, 0.0005);
    fine.smooth(2);
    // A fine envelope with no energy reads as one burst, matching distinctPeaks' own minimum.
    d[Index::fineBursts] =
        fine.peak > 0.0 ? static_cast<float>(fine.distinctPeaks(0, fine.numBlocks())) : 1.0f;
    shapeFrames.describe(d);

    // The early fall of the whole sound and of its highs, and how peaky the highs are: an
    // open hat and a cymbal held as long part by these, not by their length.
    std::vector<std::pair<double, double>> levels;
    const int fallBlocks = static_cast<int>(firstSeconds / blockSeconds);
    // Levels in dB against the peak over 150 ms from the peak block, floored at -100 dB; the
    // negated slope is the fall in dB per second.
    for (int b = envelope.peakBlock;
         b < std::min(envelope.numBlocks(), envelope.peakBlock + fallBlocks); ++b)
        levels.emplace_back(b * blockSeconds,
                            20.0 * std::log10(std::max(envelope.at(b) / envelope.peak, 1.0e-5)));
    d[Index::fallEarly] = static_cast<float>(std::clamp(-slopeOf(levels), -1000.0, 10000.0));
    levels.clear();
    size_t loudestAir = 0;
    for (size_t f = 0; f < highEnergies.size(); ++f)
        if (highEnergies[f].second > highEnergies[loudestAir].second)
            loudestAir = f;
    // From the frame with most energy above 5 kHz, its levels over the next 150 ms in power dB (10
    // log10), floored at -100 dB; with no such energy the slope is 0.
    if (loudestAir < highEnergies.size() && highEnergies[loudestAir].second > 0.0)
        for (size_t f = loudestAir;
             f < highEnergies.size() &&
             highEnergies[f].first < highEnergies[loudestAir].first + firstSeconds;
             ++f)
            levels.emplace_back(
                highEnergies[f].first,
                10.0 * std::log10(std::max(highEnergies[f].second / highEnergies[loudestAir].second,
                                           1.0e-10)));
    d[Index::highFallEarly] = static_cast<float>(std::clamp(-slopeOf(levels), -1000.0, 10000.0));
    // A sound without frames in its first 150 ms uses the early spectrum for the high crest and
    // flatness.
    if (firstMoments.energy <= 0.0)
        firstMoments = early;
    // The high range runs from 5 kHz to 12 kHz or 0.45 of the rate, whichever is lower: at 22050
    // Hz that is 9922.5 Hz.
    const double airTop = std::min(12000.0, 0.45 * sampleRate);
    d[Index::highCrest] =
        log2Floor(prominence(firstMoments.power, binHz, airHz, airTop, airHz, airTop), 1.0e-3);
    d[Index::highFlatness] =
        static_cast<float>(flatnessBetween(firstMoments.power, binHz, airHz, airTop));
    return result;
}
} // namespace SoundAnalyser
