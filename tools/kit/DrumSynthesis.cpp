#include "DrumSynthesis.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace DrumSynthesis
{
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
    const double w = twoPi * std::min(frequency, 0.45 * sampleRate) / sampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}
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

void finish(std::vector<Channel>& channels, double sampleRate, float peakDecibels)
{
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (const float sample : channel)
            peak = std::max(peak, std::abs(sample));
    if (peak <= 0.0f)
        return;

    const float gain = juce::Decibels::decibelsToGain(peakDecibels) / peak;
    const auto fadeFrames = static_cast<std::size_t>(0.003 * sampleRate);
    for (auto& channel : channels)
    {
        const std::size_t n = channel.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::size_t fromEnd = n - 1 - i;
            const float fade = fromEnd < fadeFrames
                                   ? static_cast<float>(fromEnd) / static_cast<float>(fadeFrames)
                                   : 1.0f;
            channel[i] *= gain * fade;
        }
    }
}
} // namespace DrumSynthesis
