#include "DrumInstruments.h"

namespace DrumInstruments
{
using namespace DrumSynthesis;

namespace
{
Channel silence(int frames)
{
    return Channel(static_cast<std::size_t>(std::max(frames, 1)), 0.0f);
}

double softClip(double x, double drive)
{
    return std::tanh(drive * x) / std::tanh(drive);
}
} // namespace

Hit Kick::render(double rate, juce::int64 seed) const
{
    const int frames = framesToSilence(decaySeconds, rate, 0.02);
    auto out = silence(frames);
    Noise noise(seed);
    auto clickFilter = Biquad::bandPass(3500.0, 0.8, rate);
    double phase = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double frequency = endHz + (startHz - endHz) * decay(t, sweepSeconds);
        phase += twoPi * frequency / rate;
        const double attack = std::min(1.0, t / 0.0005);
        const double body = std::sin(phase) * decay(t, decaySeconds) * attack;
        // The beater: a burst of 2-5 kHz noise and a short knock around 1 kHz.
        const double beater = 5.0 * clickFilter.process(noise.next()) * decay(t, 0.003) +
                              0.35 * std::sin(twoPi * 1100.0 * t) * decay(t, 0.006);
        const double clickPart = click * beater;
        out[static_cast<std::size_t>(i)] = static_cast<float>(softClip(body + clickPart, drive));
    }
    return {out};
}

Hit Snare::render(double rate, juce::int64 seed) const
{
    const int frames = framesToSilence(std::max(toneDecay, noiseDecay), rate, 0.01);
    auto out = silence(frames);
    Noise noise(seed);
    auto wiresHigh = Biquad::highPass(noiseLowHz, 0.7, rate);
    auto wiresLow = Biquad::lowPass(noiseHighHz, 0.7, rate);
    auto stick = Biquad::bandPass(4500.0, 1.2, rate);
    double phaseA = 0.0, phaseB = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double bend = 1.0 + 0.25 * decay(t, 0.012); // the head's pitch drops as it settles
        phaseA += twoPi * toneHz * bend / rate;
        phaseB += twoPi * toneHz * 1.78 * bend / rate;
        const double tone = (std::sin(phaseA) + 0.55 * std::sin(phaseB)) * decay(t, toneDecay);
        const double n = noise.next();
        const double wires = wiresLow.process(wiresHigh.process(n)) * decay(t, noiseDecay);
        const double hit = stick.process(n) * decay(t, 0.003);
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(softClip(toneLevel * tone + 0.9 * wires + 0.6 * hit, 1.4));
    }
    return {out};
}

Hit Clap::render(double rate, juce::int64 seed) const
{
    const double tailStart = spacingSeconds * (bursts - 1);
    const int frames = framesToSilence(tailSeconds, rate, tailStart + 0.01);
    Hit out{silence(frames), silence(frames)};

    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        Noise noise(seed + static_cast<juce::int64>(channel) * 7919);
        auto body = Biquad::bandPass(centreHz, 1.4, rate);
        auto air = Biquad::highPass(centreHz * 0.6, 0.7, rate);
        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            double envelope = 0.0;
            for (int b = 0; b < bursts; ++b)
            {
                const double start = b * spacingSeconds * (1.0 + 0.15 * (b % 2)); // uneven hands
                if (t >= start)
                    envelope = std::max(envelope, decay(t - start, 0.0035) * (0.75 + 0.08 * b));
            }
            if (t >= tailStart)
                envelope = std::max(envelope, 0.8 * decay(t - tailStart, tailSeconds));
            const double sound = air.process(body.process(noise.next()));
            out[channel][static_cast<std::size_t>(i)] = static_cast<float>(3.0 * sound * envelope);
        }
    }
    return out;
}

Hit HiHat::render(double rate, juce::int64 seed) const
{
    // Six inharmonic square waves, as analogue hat circuits use, scaled by brightness.
    const double ratios[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    const int frames = framesToSilence(decaySeconds, rate, 0.005);
    Hit out{silence(frames)};
    if (stereo)
        out.push_back(silence(frames));

    for (std::size_t channel = 0; channel < out.size(); ++channel)
    {
        Noise noise(seed + static_cast<juce::int64>(channel) * 104729);
        auto band = Biquad::bandPass(9000.0 * brightness, 0.9, rate);
        auto high = Biquad::highPass(6500.0 * brightness, 0.7, rate);
        auto highAgain = Biquad::highPass(6500.0 * brightness, 0.7, rate);
        std::array<double, 6> phases{};
        for (std::size_t k = 0; k < phases.size(); ++k)
            phases[k] = 0.13 * static_cast<double>(k + channel);

        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            double metal = 0.0;
            for (std::size_t k = 0; k < phases.size(); ++k)
            {
                phases[k] += ratios[k] * 1.7 * brightness / rate;
                metal += phases[k] - std::floor(phases[k]) < 0.5 ? 1.0 : -1.0;
            }
            const double mixed = (1.0 - noiseMix) * metal / 6.0 + noiseMix * noise.next();
            const double envelope = std::min(1.0, t / 0.0004) * decay(t, decaySeconds);
            out[channel][static_cast<std::size_t>(i)] =
                static_cast<float>(highAgain.process(high.process(band.process(mixed))) * envelope);
        }
    }
    return out;
}

Hit Tom::render(double rate, juce::int64 seed) const
{
    const int frames = framesToSilence(decaySeconds, rate, 0.02);
    auto out = silence(frames);
    Noise noise(seed);
    auto stick = Biquad::bandPass(2500.0, 1.0, rate);
    double phase = 0.0, overtone = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double frequency = pitchHz * (1.0 + 0.6 * decay(t, 0.03));
        phase += twoPi * frequency / rate;
        overtone += twoPi * frequency * 1.59 / rate;
        const double body = std::sin(phase) * decay(t, decaySeconds) +
                            0.3 * std::sin(overtone) * decay(t, decaySeconds * 0.35);
        const double click = stick.process(noise.next()) * decay(t, 0.0025);
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(softClip(std::min(1.0, t / 0.0007) * body + 0.5 * click, 1.3));
    }
    return {out};
}

Hit Transient::render(double rate, juce::int64 seed) const
{
    Noise noise(seed);
    const auto make = [&](double seconds, auto&& sampleAt)
    {
        const int frames = static_cast<int>(seconds * rate);
        auto out = silence(frames);
        for (int i = 0; i < frames; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<float>(sampleAt(i / rate));
        return Hit{out};
    };

    switch (kind)
    {
    case Kind::tick:
    {
        auto filter = Biquad::bandPass(3200.0, 2.0, rate);
        return make(0.02, [&](double t) { return filter.process(t < 0.0003 ? 1.0 : 0.0); });
    }
    case Kind::wood:
    {
        double a = 0.0, b = 0.0;
        return make(0.06,
                    [&](double t)
                    {
                        a += twoPi * 880.0 / rate;
                        b += twoPi * 1390.0 / rate;
                        return (std::sin(a) + 0.6 * std::sin(b)) * decay(t, 0.012);
                    });
    }
    case Kind::noiseBurst:
    {
        auto filter = Biquad::highPass(600.0, 0.7, rate);
        return make(0.05, [&](double t) { return filter.process(noise.next()) * decay(t, 0.008); });
    }
    case Kind::snap:
    {
        auto filter = Biquad::bandPass(2400.0, 1.5, rate);
        return make(0.05,
                    [&](double t)
                    {
                        const double envelope = std::max(
                            decay(t, 0.003), t > 0.006 ? 0.6 * decay(t - 0.006, 0.006) : 0.0);
                        return filter.process(noise.next()) * envelope;
                    });
    }
    case Kind::zap:
    {
        double phase = 0.0;
        return make(0.04,
                    [&](double t)
                    {
                        phase += twoPi * (150.0 + 3500.0 * decay(t, 0.004)) / rate;
                        return std::sin(phase) * decay(t, 0.012);
                    });
    }
    case Kind::blip:
    {
        double phase = 0.0;
        return make(0.03,
                    [&](double t)
                    {
                        phase += twoPi * 1800.0 / rate;
                        return std::sin(phase) * std::min(1.0, t / 0.0005) * decay(t, 0.005);
                    });
    }
    }
    return {};
}
} // namespace DrumInstruments
