/*
 * Implements the synthesis blocks: filter coefficients, the smoothed square wave, the
 * feedback-delay room and the finishing and measuring of a rendered hit. A voice's channels can
 * pass through withRoom, which lengthens them by the reverberation. They then go through finish,
 * which trims the tail and fades both ends. truePeakOf and loudnessOf measure the result, and
 * applyGain scales it, in the order StarterKit uses them.
 */
#include "DrumSynthesis.h"

#include "measures/LoudnessMeter.h"
#include "measures/TruePeakMeter.h"

#include <algorithm>

namespace DrumSynthesis
{
// Every coefficient is divided by a0, so process can use the normalised form and a0 need not be
// stored.
Biquad::Biquad(double nb0, double nb1, double nb2, double na0, double na1, double na2)
    : b0(nb0 / na0)
    , b1(nb1 / na0)
    , b2(nb2 / na0)
    , a1(na1 / na0)
    , a2(na2 / na0)
{
}

namespace
{
struct Angle
{
    double cosine, alpha;
};

Angle angleFor(double frequency, double q, double sampleRate)
{
    // The frequency is clamped to 0.45 of the rate so w stays below pi; for example, 30 kHz at
    // 44.1 kHz becomes 19845 Hz.
    const double w = twoPi * std::min(frequency, 0.45 * sampleRate) / sampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

// t is the phase in 0..1 and dt the phase step per sample. Within one step of the wrap, a
// polynomial residual is returned; elsewhere it is zero. At t = 0 it gives -1, taking the +1 of a
// rising step down to 0, the middle of the jump.
double polyBlep(double t, double dt) noexcept
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// The cut is made where the sound falls 63 dB under its peak; the fade (5 ms) and the start rise
// (0.25 ms) keep the ends free of steps.
constexpr double finalFadeSeconds = 0.005;
constexpr double startRiseSeconds = 0.00025;
constexpr double tailEndDecibels = -63.0;
} // namespace

Biquad Biquad::lowPass(double frequency, double q, double sampleRate)
{
    const auto [c, alpha] = angleFor(frequency, q, sampleRate);
    return {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
}

Biquad Biquad::highPass(double frequency, double q, double sampleRate)
{
    const auto [c, alpha] = angleFor(frequency, q, sampleRate);
    return {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
}

Biquad Biquad::bandPass(double frequency, double q, double sampleRate)
{
    const auto [c, alpha] = angleFor(frequency, q, sampleRate);
    return {alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
}

double Square::next() noexcept
{
    // The first correction smooths the rising step at phase 0. The second smooths the falling step
    // at phase 0.5, shifted by half a period and subtracted because it goes down.
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase, step);
    value -= polyBlep(std::fmod(phase + 0.5, 1.0), step);
    phase += step;
    phase -= std::floor(phase);
    return value;
}

Room::Room(double reverbSeconds, double dampingHz, double rate, double size)
    : dampingCoefficient(std::exp(-twoPi * dampingHz / rate))
{
    // Line lengths in milliseconds, mutually prime in samples at usual rates.
    constexpr double lengthsMs[lines] = {11.3, 13.7, 16.1, 19.7, 23.3, 27.1, 31.9, 37.3};
    for (int n = 0; n < lines; ++n)
    {
        // At 44100 Hz and size 1, the 11.3 ms line is 498 samples long; a length is never below 1.
        const auto length =
            std::max<std::size_t>(1, static_cast<std::size_t>(lengthsMs[n] * size * rate / 1000.0));
        delays[static_cast<std::size_t>(n)].assign(length, 0.0);
        // Each pass through a line loses 60 dB times its share of reverbSeconds. For 498 samples
        // and 1.2 s at 44100 Hz, that is about -0.56 dB per pass.
        gains[static_cast<std::size_t>(n)] =
            std::pow(10.0, -3.0 * static_cast<double>(length) / (reverbSeconds * rate));
    }
    constexpr double diffuserMs[] = {4.7, 1.9};
    for (std::size_t n = 0; n < diffusers.size(); ++n)
        diffusers[n].buffer.assign(
            std::max<std::size_t>(1, static_cast<std::size_t>(diffuserMs[n] * rate / 1000.0)), 0.0);
}

// A Schroeder allpass with gain 0.6; the buffer length is its delay.
double Room::Diffuser::process(double input) noexcept
{
    constexpr double g = 0.6;
    const double delayed = buffer[position];
    const double stored = input + g * delayed;
    buffer[position] = stored;
    position = (position + 1) % buffer.size();
    return delayed - g * stored;
}

std::array<double, 2> Room::process(double input) noexcept
{
    input = diffusers[1].process(diffusers[0].process(input));

    // All outputs are read before any line is written, because each line's new input depends on
    // every output.
    std::array<double, lines> out{};
    double sum = 0.0;
    for (std::size_t n = 0; n < lines; ++n)
    {
        out[n] = delays[n][positions[n]];
        sum += out[n];
    }

    // Householder feedback: every line receives the others' sum, minus twice the mean.
    const double mean = 2.0 * sum / lines;
    for (std::size_t n = 0; n < lines; ++n)
    {
        const double fed = (out[n] - mean) * gains[n] + input;
        damping[n] = fed + dampingCoefficient * (damping[n] - fed); // one-pole low-pass
        delays[n][positions[n]] = damping[n];
        positions[n] = (positions[n] + 1) % delays[n].size();
    }
    // The alternating signs build two decorrelated outputs, the even lines on the left and the odd
    // lines on the right.
    return {out[0] - out[2] + out[4] - out[6], out[1] - out[3] + out[5] - out[7]};
}

std::vector<Channel> withRoom(const std::vector<Channel>& dry, double rate, double tailDecibels,
                              double reverbSeconds, double dampingHz, bool stereo, double size)
{
    // dry must hold at least one channel, and its first channel sets the frame count.
    const auto frames = dry.front().size();
    // The tail is 1.3 times reverbSeconds; 1.2 s at 44100 Hz adds 68796 frames.
    const auto length = frames + static_cast<std::size_t>(reverbSeconds * 1.3 * rate);
    const std::size_t outputs = stereo ? 2 : dry.size();

    // The reverberation of the dry sound (its channels mixed), in one or two channels.
    std::vector<Channel> wet(outputs, Channel(length, 0.0f));
    Room room(reverbSeconds, dampingHz, rate, size);
    double dryPeak = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        double input = 0.0;
        if (i < frames)
            for (const auto& channel : dry)
            {
                // The channels are averaged into one room input, while the peak is taken over
                // every channel.
                input += channel[i] / static_cast<double>(dry.size());
                dryPeak = std::max(dryPeak, std::abs(static_cast<double>(channel[i])));
            }
        const auto reverb = room.process(input);
        for (std::size_t c = 0; c < outputs; ++c)
            wet[c][i] = static_cast<float>(reverb[c % 2]);
    }

    // The room's level once it has built up.
    const auto from = static_cast<std::size_t>(0.03 * rate);
    const auto to = std::min(length, static_cast<std::size_t>(0.13 * rate));
    double power = 0.0;
    for (const auto& channel : wet)
        for (std::size_t i = from; i < to; ++i)
            power += static_cast<double>(channel[i]) * channel[i];
    const double rms = std::sqrt(power / static_cast<double>(outputs * (to - from)));
    // The room is scaled so its RMS in the window equals dryPeak times 10^(tailDecibels/20); a
    // peak of 0.8 at -20 dB gives 0.08. A silent room gets gain zero.
    const double gain = rms > 0.0 ? dryPeak * std::pow(10.0, tailDecibels / 20.0) / rms : 0.0;

    for (std::size_t c = 0; c < outputs; ++c)
    {
        // When there are more outputs than dry channels, the last dry channel is used, so a mono
        // sound appears in both stereo sides.
        const auto& source = dry[std::min(c, dry.size() - 1)];
        for (std::size_t i = 0; i < length; ++i)
            wet[c][i] = static_cast<float>((i < frames ? source[i] : 0.0f) + gain * wet[c][i]);
    }
    return wet;
}

void finish(std::vector<Channel>& channels, double rate)
{
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (const float sample : channel)
            peak = std::max(peak, std::abs(sample));
    // All-silent channels are left at their full length, with no fades.
    if (peak <= 0.0f)
        return;

    // The end: the last sample above the threshold, then 10 ms below it, then the fade.
    const auto threshold = peak * static_cast<float>(std::pow(10.0, tailEndDecibels / 20.0));
    std::size_t last = 0;
    for (const auto& channel : channels)
        for (std::size_t i = channel.size(); i-- > last;)
            if (std::abs(channel[i]) > threshold)
            {
                last = i;
                break;
            }
    const auto fadeFrames = static_cast<std::size_t>(finalFadeSeconds * rate);
    // Three fade lengths are kept past last, 10 ms below the threshold and then the 5 ms fade, and
    // never beyond the current length.
    const auto length = std::min(channels.front().size(), last + 3 * fadeFrames);

    const auto riseFrames = static_cast<std::size_t>(startRiseSeconds * rate);
    for (auto& channel : channels)
    {
        channel.resize(length);
        for (std::size_t i = 0; i < std::min(riseFrames, length); ++i)
            channel[i] *=
                static_cast<float>(rise(static_cast<double>(i), static_cast<double>(riseFrames)));
        // At k = 0 the final sample is multiplied by rise(0) = 0, so the file ends on an exact
        // zero.
        for (std::size_t k = 0; k < std::min(fadeFrames, length); ++k)
            channel[length - 1 - k] *=
                static_cast<float>(rise(static_cast<double>(k), static_cast<double>(fadeFrames)));
    }
}

double truePeakOf(const std::vector<Channel>& channels)
{
    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back(channel.data());
    return TruePeakMeter::of(pointers, static_cast<int>(channels.front().size()));
}

double loudnessOf(const std::vector<Channel>& channels, double rate)
{
    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back(channel.data());
    // A mono channel is passed twice, so it is measured as a centred stereo sound.
    if (pointers.size() == 1)
        pointers.push_back(pointers.front());
    return LoudnessMeter::integrated(pointers, static_cast<int>(channels.front().size()), rate);
}

void applyGain(std::vector<Channel>& channels, double gain)
{
    for (auto& channel : channels)
        for (auto& sample : channel)
            sample = static_cast<float>(sample * gain);
}
} // namespace DrumSynthesis
