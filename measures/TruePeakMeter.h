#pragma once

#include <array>
#include <vector>

/** Measures the true peak of a signal: the largest magnitude of the signal reconstructed
    between its samples, estimated by 4x oversampling with a windowed-sinc interpolator (the
    method of ITU-R BS.1770, Annex 2). A file whose true peak stays below full scale does not
    clip when a converter or a lossy encoder reconstructs it.

    Audio is fed in blocks of any size; the signal is taken to be silent before the first and
    after the last sample. Stretches whose samples are too small to beat the peak found so far
    are skipped, so a long render costs little more than finding its sample peak. */
class TruePeakMeter
{
public:
    explicit TruePeakMeter(int numChannels);

    /** Adds the next numFrames frames of every channel. */
    void process(const float* const* channels, int numFrames);

    /** Takes the interpolated values after the last sample into account; call once at the
        end, before reading the true peak. */
    void finish();

    /** The largest reconstructed magnitude (linear; 1 is full scale). */
    double truePeak() const noexcept { return peak; }

    /** The largest magnitude of the samples themselves. */
    double samplePeak() const noexcept { return largestSample; }

    /** The true peak of whole channels, all of the same length. */
    static double of(const std::vector<const float*>& channels, int numFrames);

    /** Interpolation taps on each side of the interpolated point. */
    static constexpr int halfTaps = 10;

private:
    static constexpr int phases = 4;
    static constexpr int taps = 2 * halfTaps;
    static constexpr int chunk = 256;
    static constexpr int stretch = 16; // points checked against the peak together

    struct Kernel
    {
        std::array<float, (phases - 1) * taps> coefficients{}; // phases 1/4, 2/4, 3/4 in turn
        double largestGain = 0.0; // bounds an interpolated value relative to its neighbours
    };
    static const Kernel& kernel();

    void processChunk(int numFrames);
    static float interpolatedPeak(const float* window, int numPoints);

    // Per channel: the last taps samples before the chunk, then the chunk itself.
    std::vector<std::vector<float>> history;
    int numChannels;
    double peak = 0.0;
    double largestSample = 0.0;
    bool finished = false;
};
