#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

/** Small building blocks for synthesising drum one-shots: oscillators with a running phase,
    white noise from a seeded generator, RBJ biquad filters, envelopes, a small room, and the
    finishing every sample of the kit gets. */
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

/** A raised-cosine rise from 0 at t = 0 to 1 at t = seconds: a start without a step. */
inline double rise(double t, double seconds) noexcept
{
    if (t >= seconds)
        return 1.0;
    if (t <= 0.0)
        return 0.0;
    return 0.5 - 0.5 * std::cos(3.141592653589793 * t / seconds);
}

/** The amplitude of a struck body: a rise, a main decay and a quieter, slower ring (the
    tail of a drum or cymbal after its first burst), summed. */
struct Shape
{
    double attack = 0.0005;    // seconds to full level
    double decay = 0.1;        // time constant of the main decay
    double tailDecibels = -99; // the ring's level against the main decay's start
    double tailDecay = 0.3;    // time constant of the ring

    double at(double t) const noexcept
    {
        const double tail = std::pow(10.0, tailDecibels / 20.0);
        return rise(t, attack) * ((1.0 - tail) * DrumSynthesis::decay(t, decay) +
                                  tail * DrumSynthesis::decay(t, tailDecay));
    }
};

/** A square wave with its steps smoothed (polyBLEP), so that its harmonics above half the
    sample rate do not fold back as noise. */
class Square
{
public:
    Square(double frequency, double sampleRate, double startPhase = 0.0)
        : step(frequency / sampleRate)
        , phase(startPhase - std::floor(startPhase))
    {
    }

    double next() noexcept;

private:
    double step, phase;
};

/** A small room: two allpass diffusers, then eight feedback delay lines mixed by a
    Householder matrix, damped in the loop, decaying by 60 dB in a given time. Feeds a dry
    sound in, gives its reverberation. */
class Room
{
public:
    Room(double reverbSeconds, double dampingHz, double sampleRate, double size = 1.0);

    /** Takes one input sample and returns the left and right reverberation. */
    std::array<double, 2> process(double input) noexcept;

private:
    static constexpr int lines = 8;
    std::array<std::vector<double>, lines> delays;
    std::array<std::size_t, lines> positions{};
    std::array<double, lines> gains{}, damping{};
    double dampingCoefficient;

    struct Diffuser
    {
        std::vector<double> buffer;
        std::size_t position = 0;
        double process(double input) noexcept;
    };
    std::array<Diffuser, 2> diffusers;
};

/** Adds a room to a sound: its reverberation, scaled so that its level (RMS) 30 to 130 ms
    after the start is tailDecibels below the sound's peak, in every channel of the result
    (a mono sound in a stereo room when stereo is set). */
std::vector<Channel> withRoom(const std::vector<Channel>& dry, double sampleRate,
                              double tailDecibels, double reverbSeconds, double dampingHz,
                              bool stereo, double size = 1.0);

/** Makes a recorded-looking file of a synthesised hit: a short rise out of silence, the end
    cut once the sound has decayed 63 dB below its peak (plus a few milliseconds), and a short
    fade to an exact zero. */
void finish(std::vector<Channel>& channels, double sampleRate);

/** The true peak (4x oversampled) and the integrated loudness (BS.1770, a mono file counted
    as it sounds centred in stereo) of a set of channels. */
double truePeakOf(const std::vector<Channel>& channels);
double loudnessOf(const std::vector<Channel>& channels, double sampleRate);

/** Multiplies every sample by a gain. */
void applyGain(std::vector<Channel>& channels, double gain);
} // namespace DrumSynthesis
