#include "SoundVariants.h"

#include <algorithm>
#include <cmath>

namespace
{
using Channels = SoundVariants::Channels;

/** Played faster by ratio (above 1: higher and shorter), by linear interpolation. */
Channels resampled(const Channels& in, double ratio)
{
    Channels out;
    for (const auto& channel : in)
    {
        const auto frames = channel.size();
        const auto length = static_cast<size_t>(static_cast<double>(frames) / ratio);
        std::vector<float> result(length);
        for (size_t i = 0; i < length; ++i)
        {
            const double at = static_cast<double>(i) * ratio;
            const auto j = static_cast<size_t>(at);
            const auto fraction = static_cast<float>(at - static_cast<double>(j));
            const float a = channel[std::min(j, frames - 1)];
            const float b = channel[std::min(j + 1, frames - 1)];
            result[i] = a + fraction * (b - a);
        }
        out.push_back(std::move(result));
    }
    return out;
}

/** A one-pole low-pass at cutoffHz mixed with the rest: amount below 0 darkens, above 0
    brightens (a tilt of a few decibels per octave across the middle of the spectrum). */
Channels tilted(const Channels& in, double sampleRate, double cutoffHz, float amount)
{
    const auto coefficient = static_cast<float>(std::exp(-2.0 * M_PI * cutoffHz / sampleRate));
    Channels out = in;
    for (auto& channel : out)
    {
        float low = 0.0f;
        for (auto& x : channel)
        {
            low = x + coefficient * (low - x);
            const float high = x - low;
            x += amount * high;
        }
    }
    return out;
}

/** A short room: a few early reflections and a fading tail about 80 ms long. */
Channels withRoom(const Channels& in, double sampleRate)
{
    const double delaysMs[] = {7.0, 11.0, 17.0, 23.0, 31.0, 43.0, 59.0, 79.0};
    Channels out;
    for (size_t c = 0; c < in.size(); ++c)
    {
        const auto& channel = in[c];
        const auto tail = static_cast<size_t>(0.09 * sampleRate);
        std::vector<float> result(channel.size() + tail, 0.0f);
        std::copy(channel.begin(), channel.end(), result.begin());
        float gain = 0.35f;
        for (const double ms : delaysMs)
        {
            // The channels' reflections differ a little, as in a room.
            const auto delay =
                static_cast<size_t>((ms + 1.5 * static_cast<double>(c)) * 0.001 * sampleRate);
            for (size_t i = 0; i < channel.size() && i + delay < result.size(); ++i)
                result[i + delay] += gain * channel[i];
            gain *= -0.8f;
        }
        out.push_back(std::move(result));
    }
    return out;
}

/** Cut at fraction of its length with a 10 ms fade, as a sample trimmed short. */
Channels cutShort(const Channels& in, double sampleRate, double fraction)
{
    Channels out = in;
    const auto fade = static_cast<size_t>(0.01 * sampleRate);
    for (auto& channel : out)
    {
        const auto end =
            std::max(fade + 1, static_cast<size_t>(fraction * static_cast<double>(channel.size())));
        if (end >= channel.size())
            continue;
        channel.resize(end);
        for (size_t i = 0; i < fade; ++i)
            channel[end - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return out;
}
} // namespace

namespace SoundVariants
{
std::vector<Channels> of(const Channels& original, double sampleRate, int count)
{
    std::vector<Channels> variants;
    if (original.empty() || original.front().size() < 16)
        return variants;
    const double semitone = std::pow(2.0, 1.0 / 12.0);
    for (int v = 0; v < count; ++v)
        switch (v % 4)
        {
        case 0: // higher, darker
            variants.push_back(
                tilted(resampled(original, std::pow(semitone, 2.5)), sampleRate, 2000.0, -0.6f));
            break;
        case 1: // lower, brighter
            variants.push_back(
                tilted(resampled(original, std::pow(semitone, -2.5)), sampleRate, 1500.0, 1.0f));
            break;
        case 2: // in a small room
            variants.push_back(withRoom(original, sampleRate));
            break;
        default: // trimmed short, a little higher
            variants.push_back(cutShort(resampled(original, semitone), sampleRate, 0.4));
            break;
        }
    return variants;
}
} // namespace SoundVariants
