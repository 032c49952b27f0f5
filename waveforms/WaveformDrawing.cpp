/*
 * Turns sample data into the paths and marks the waveform views paint. layerPath and hitPath each
 * place about two points per pixel column and close the shape along the centre line. combinedHit
 * lays the layers out as the engine does. hitPath and clipMarks then draw that data at one
 * horizontal scale, where sample k sits at k * W / n.
 */
#include "WaveformDrawing.h"

#include <algorithm>
#include <cmath>

namespace WaveformDrawing
{
namespace
{
void closeAlongCentre(juce::Path& path, float width, float height)
{
    path.lineTo(width, height / 2.0f);
    path.lineTo(0.0f, height / 2.0f);
    path.closeSubPath();
}

Samples reversed(const Samples& samples)
{
    return {samples.rbegin(), samples.rend()};
}
} // namespace

juce::Path layerPath(const Samples& channel, int width, int height)
{
    juce::Path path;
    const auto n = channel.size();
    if (n == 0 || width <= 0)
        return path;

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    path.startNewSubPath(0.0f, h / 2.0f);
    for (int i = 1; i < 2 * width; ++i)
    {
        // Example: width 100 and n 1000 give i = 1 at x = 0.5, sampling k = 5, and i = 199 at x =
        // 99.5, sampling k = 995.
        const double x = i / 2.0;
        // x stays below the width, so k stays below n.
        const auto k = static_cast<std::size_t>(std::floor(static_cast<double>(n) * x / width));
        // A sample of +0.5 maps to y = 0 and -0.5 to y = h; larger values fall outside the view.
        path.lineTo(static_cast<float>(x), (0.5f - channel[k]) * h);
    }
    closeAlongCentre(path, w, h);
    return path;
}

Samples combinedHit(const std::array<Samples, 3>& layerChannels, const HitLayout& layout)
{
    Samples hit;
    for (std::size_t i = 0; i < layerChannels.size(); ++i)
    {
        if (!layout.active[i])
            continue;
        Samples backwards;
        // Copied only when reversing, so the forward case reads the layer in place.
        if (layout.reverse)
            backwards = reversed(layerChannels[i]);
        const auto& layer = layout.reverse ? backwards : layerChannels[i];

        if (layout.cutMode)
        {
            hit.insert(hit.end(), layer.begin(), layer.end());
            continue;
        }
        // When summing, the hit is as long as its longest active layer, and shorter layers add
        // only over their own span.
        if (layer.size() > hit.size())
            hit.resize(layer.size(), 0.0f);
        for (std::size_t k = 0; k < layer.size(); ++k)
            hit[k] += layer[k];
    }
    return hit;
}

juce::Path hitPath(const Samples& hit, bool invert, int width, int height)
{
    juce::Path path;
    const auto n = hit.size();
    if (n == 0 || width <= 0)
        return path;

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float sign = invert ? -1.0f : 1.0f;
    const auto yAt = [&](std::size_t k) { return (1.0f - sign * hit[k]) * h / 2.0f; };

    path.startNewSubPath(0.0f, yAt(0));
    // Example: 1000 samples across 100 pixels give a step of 5, so about 200 points; with 50
    // samples the step is 0.25.
    const float step = static_cast<float>(n) / (2.0f * w);
    for (std::size_t k = 1; k < n;)
    {
        path.lineTo(static_cast<float>(static_cast<double>(k) * width / static_cast<double>(n)),
                    yAt(k));
        // Truncated toward zero; when the step is below one, the max keeps k advancing by one
        // sample.
        const auto next = static_cast<std::size_t>(static_cast<float>(k) + step);
        k = std::max(k + 1, next);
    }
    closeAlongCentre(path, w, h);
    return path;
}
juce::RectangleList<int> clipMarks(const Samples& hit, int width, int height)
{
    juce::RectangleList<int> marks;
    const auto n = hit.size();
    if (n == 0 || width <= 0)
        return marks;

    for (int column = 0; column < width; ++column)
    {
        // The samples drawn in this column: from k * W / n >= column up to the next column.
        const auto first = static_cast<std::size_t>(
            std::ceil(static_cast<double>(column) * static_cast<double>(n) / width));
        // Example: n 10 over width 4 gives the sample ranges [0,3), [3,5), [5,8) and [8,10).
        const auto end =
            std::min(n, static_cast<std::size_t>(std::ceil(static_cast<double>(column + 1) *
                                                           static_cast<double>(n) / width)));
        bool above = false, below = false;
        for (auto k = first; k < end; ++k)
        {
            above = above || hit[k] > 1.0f;
            below = below || hit[k] < -1.0f;
        }
        if (above)
            marks.addWithoutMerging({column, 0, 1, clipMarkHeight});
        if (below)
            marks.addWithoutMerging({column, height - clipMarkHeight, 1, clipMarkHeight});
    }
    // Merges the one-pixel marks of neighbouring columns into wider rectangles.
    marks.consolidate();
    return marks;
}
} // namespace WaveformDrawing
