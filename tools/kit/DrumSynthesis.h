#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

/** Small building blocks for synthesising drum one-shots: oscillators with a running phase,
    white noise from a seeded generator, RBJ biquad filters and exponential decays. */
namespace DrumSynthesis
{
using Channel = std::vector<float>;
inline constexpr double twoPi = 6.283185307179586;

/** A second-order section (RBJ cookbook), transposed direct form II. */
class Biquad
{
public:
    static Biquad lowPass(double frequency, double q, double sampleRate);
    static Biquad highPass(double frequency, double q, double sampleRate);
    static Biquad bandPass(double frequency, double q, double sampleRate); // 0 dB at the peak

    double process(double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
};

/** Uniform white noise in -1..1, the same sequence for the same seed. */
class Noise
{
public:
    explicit Noise(juce::int64 seed)
        : random(seed)
    {
    }
    double next() noexcept { return random.nextDouble() * 2.0 - 1.0; }

private:
    juce::Random random;
};

/** e^(-t / tau): an exponential decay by time constant. */
inline double decay(double t, double tau) noexcept
{
    return std::exp(-t / tau);
}

/** The number of frames until a decay with time constant tau falls below -60 dB. */
inline int framesToSilence(double tau, double sampleRate, double extraSeconds = 0.0)
{
    return static_cast<int>((tau * std::log(1000.0) + extraSeconds) * sampleRate);
}

/** Scales a set of channels so their peak is at the given level in dBFS, and fades the last
    few milliseconds to zero so the sample ends without a click. */
void finish(std::vector<Channel>& channels, double sampleRate, float peakDecibels = -1.0f);
} // namespace DrumSynthesis
