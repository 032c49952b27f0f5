#include "SampleProcessing.h"

#include "../processor/engine/BandLimitedReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace SampleProcessing
{
namespace
{
float decibels(float sample) noexcept
{
    return juce::Decibels::gainToDecibels(std::abs(sample), -100.0f);
}

// A sample begins the copy only above -40 dB; at the end a sample at exactly -40 dB stays.
bool beginsSound(float sample) noexcept
{
    return decibels(sample) > -40.0f;
}

bool endsSound(float sample) noexcept
{
    return !(decibels(sample) < -40.0f);
}
} // namespace

Samples trimmedCopy(const float* channel, int numSamples, bool invert)
{
    int first = 0;
    while (first < numSamples && !beginsSound(channel[first]))
        ++first;

    int end = numSamples;
    while (end > first && !endsSound(channel[end - 1]))
        --end;

    Samples copy(channel + first, channel + end);
    if (invert)
        for (auto& sample : copy)
            sample = -sample;
    return copy;
}

void normalise(Samples& samples)
{
    if (samples.empty())
        return;

    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    const float largest = *highest;
    if (!(largest > 0.0f))
    {
        // Nothing positive to scale by: the channel stays as it is, unless a floating-point
        // file takes it beyond full scale, where it is brought back to full scale.
        if (*lowest < -1.0f)
        {
            const float gain = -1.0f / *lowest;
            for (auto& sample : samples)
                sample *= gain;
        }
        return;
    }

    // 0.5 / largest, unless that would take the most negative sample beyond full scale (a
    // channel whose negative peak is more than twice its positive peak).
    const float gain = std::min(0.5f / largest, 1.0f / std::max(largest, -*lowest));
    const bool exact = gain == 0.5f / largest;
    for (auto& sample : samples)
        sample = exact ? sample / largest * 0.5f : sample * gain;
}

void fadeOut(Samples& samples, float length)
{
    if (!(length > 0.0f))
        return;

    const float start = static_cast<float>(samples.size()) - length;
    const float denominator = std::exp(2.0f) - 1.0f;
    // The first index i with i >= start.
    const auto first = start > 0.0f ? static_cast<std::size_t>(std::ceil(start)) : std::size_t{0};
    for (std::size_t i = first; i < samples.size(); ++i)
    {
        const float t = (static_cast<float>(i) - start) / length;
        samples[i] *= 1.0f - (std::exp(2.0f * t) - 1.0f) / denominator;
    }
}

void fadeIn(Samples& samples, float length)
{
    if (!(length > 0.0f))
        return;

    const float denominator = 1.0f - std::exp(-2.0f);
    for (std::size_t i = 0; i < samples.size() && static_cast<float>(i) < length; ++i)
        samples[i] *= (1.0f - std::exp(-2.0f * static_cast<float>(i) / length)) / denominator;
}

Samples resample(const Samples& input, double ratio, Resampling resampling)
{
    if (input.empty() || !(ratio > 0.0))
        return {};

    const auto outputLength =
        static_cast<std::size_t>(std::floor(static_cast<double>(input.size()) / ratio));
    Samples output(outputLength);
    if (outputLength == 0)
        return output;

    if (resampling == Resampling::bandLimited)
    {
        if (ratio == 1.0)
            return input;
        const BandLimitedReader reader(static_cast<float>(ratio)); // made off the audio thread
        for (std::size_t k = 0; k < outputLength; ++k)
            output[k] = reader.read(input.data(), input.size(), static_cast<double>(k) * ratio);
        return output;
    }

    juce::LagrangeInterpolator interpolator;
    interpolator.reset();
    interpolator.process(ratio, input.data(), output.data(), static_cast<int>(outputLength),
                         static_cast<int>(input.size()), 0);
    return output;
}

float lengthInSamples(double sampleRate, double milliseconds)
{
    return static_cast<float>(sampleRate * milliseconds / 1000.0);
}
} // namespace SampleProcessing
