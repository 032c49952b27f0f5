#include "SampleShaping.h"

#include <algorithm>
#include <cmath>

namespace SampleShaping
{
namespace
{
// In cut mode the first rule fades layers 2 and 3 in over this time while loading.
constexpr double loadFadeInMs = 40.0;

Samples relativeTrimmedCopy(const float* channel, int numSamples, bool invert)
{
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max(peak, std::abs(channel[i]));

    // The copy begins above the threshold and ends at the last sample not below it, as the
    // absolute rule does at -40 dB. A silent channel gives an empty copy.
    const auto threshold = static_cast<float>(peak * std::pow(10.0, relativeTrimDecibels / 20.0));
    int first = 0;
    while (first < numSamples && !(std::abs(channel[first]) > threshold))
        ++first;
    int end = numSamples;
    while (end > first && std::abs(channel[end - 1]) < threshold)
        --end;
    if (!(peak > 0.0f))
        end = first = 0;

    Samples copy(channel + first, channel + end);
    if (invert)
        for (auto& sample : copy)
            sample = -sample;
    return copy;
}
} // namespace

bool fromNumber(int number, Rule& rule) noexcept
{
    if (number != static_cast<int>(Rule::absoluteTrim) &&
        number != static_cast<int>(Rule::relativeTrim))
        return false;
    rule = static_cast<Rule>(number);
    return true;
}

Samples trimmedCopy(Rule rule, const float* channel, int numSamples, bool invert)
{
    return rule == Rule::absoluteTrim ? SampleProcessing::trimmedCopy(channel, numSamples, invert)
                                      : relativeTrimmedCopy(channel, numSamples, invert);
}

float fadeOutLength(Rule rule, std::size_t n, double fileRate, double targetRate)
{
    // The first rule counts its 500 ms at the host's rate although the channel is still at
    // the file's own rate.
    if (rule == Rule::absoluteTrim)
        return SampleProcessing::lengthInSamples(targetRate, fadeOutMs);

    const float longest = SampleProcessing::lengthInSamples(fileRate, fadeOutMs);
    return std::min(longest, static_cast<float>(static_cast<double>(n) * fadeOutLongestPart));
}

bool fadesInWhileLoading(Rule rule, bool cutMode, int layerIndex) noexcept
{
    return rule == Rule::absoluteTrim && cutMode && layerIndex > 0;
}

Samples shapeChannel(Rule rule, const float* channel, int numSamples, bool invert, double fileRate,
                     double targetRate, bool fadeIn)
{
    auto shaped = trimmedCopy(rule, channel, numSamples, invert);
    SampleProcessing::normalise(shaped);
    SampleProcessing::fadeOut(shaped, fadeOutLength(rule, shaped.size(), fileRate, targetRate));
    if (fadeIn)
        SampleProcessing::fadeIn(shaped,
                                 SampleProcessing::lengthInSamples(targetRate, loadFadeInMs));
    return shaped;
}
} // namespace SampleShaping
