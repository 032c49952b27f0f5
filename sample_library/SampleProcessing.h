#pragma once

#include <vector>

/** The steps that turn one channel of a sample file into a layer's data. Plain functions on
    arrays of floats: no files, no threads. */
namespace SampleProcessing
{
using Samples = std::vector<float>;

/** A copy of a channel without its quiet ends: it begins at the first sample above -40 dB
    and ends at the last sample not below -40 dB. A channel without such a sample gives an
    empty array. With invert, every sample is copied with its sign flipped. */
Samples trimmedCopy(const float* channel, int numSamples, bool invert);

/** Scales the array so that its largest sample value (the most positive, not the largest
    magnitude) becomes 0.5, the gain limited so that no sample's magnitude passes 1.0 (full
    scale). An array whose largest value is 0 or below stays as it is, unless its samples
    pass full scale (a floating-point file can hold any value): it is then scaled to it. */
void normalise(Samples& samples);

/** Multiplies the last `length` samples by a falling exponential curve, 1 at its start and 0
    at its end, slow at first. When the array is shorter, every sample is in the fade. */
void fadeOut(Samples& samples, float length);

/** Multiplies the first `length` samples by a rising exponential curve, 0 at the first
    sample and 1 at `length`, steep at first. */
void fadeIn(Samples& samples, float length);

/** How resample reads between samples. */
enum class Resampling
{
    lagrange,    // a four-point Lagrange interpolator ("Quality" classic)
    bandLimited, // BandLimitedReader: nothing folds back or images ("Quality" high)
};

/** Resamples by the ratio of source rate to target rate: floor(n / ratio) samples, never
    reading past the input's end. Band-limited, output sample k is read at input position
    k x ratio, a ratio of exactly 1 copies the input, and a ratio above 1 stops everything
    above half the target rate. */
Samples resample(const Samples& input, double ratio, Resampling resampling = Resampling::lagrange);

/** The fade length in samples for a time in milliseconds at a rate, unrounded. */
float lengthInSamples(double sampleRate, double milliseconds);
} // namespace SampleProcessing
