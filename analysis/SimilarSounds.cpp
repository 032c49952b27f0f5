/*
 * Turns each sample's measurements into a nine-coordinate point, standardises and weights the
 * coordinates over the whole library, and answers nearest-neighbour queries by a linear scan. add
 * keeps files, raw points and types in parallel vectors at the same index. prepare must run after
 * the last add, because it works out mean and scale from every raw point and rebuilds points from
 * them. nearest scales the query with the same mean and scale and adds a fixed penalty for a
 * different sound type.
 */
#include "SimilarSounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// One weight per coordinate, in the order coordinatesOf fills them; each becomes the numerator of
// that coordinate's scale in prepare.
constexpr std::array<float, SimilarSounds::numCoordinates> weights{2.0f, 1.0f, 1.0f, 1.0f, 1.5f,
                                                                   1.0f, 1.5f, 1.0f, 0.25f};

// The floor keeps log2 finite at zero: a centroid of 0 Hz maps to log2(20) ≈ 4.32.
float logOf(double value, double floor)
{
    return static_cast<float>(std::log2(std::max(value, floor)));
}
} // namespace

SimilarSounds::Point SimilarSounds::coordinatesOf(const SoundMeasurements& m)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A missing pitch becomes NaN, which prepare leaves out of the statistics and scaled turns
    // into 0, the mean; an infinite loudness, as of silence, is put at -70.
    return {logOf(m.centroidHz, 20.0),
            static_cast<float>(m.lowShare),
            static_cast<float>(m.midShare),
            static_cast<float>(m.highShare),
            static_cast<float>(m.flatness),
            logOf(m.attackSeconds * 1000.0, 0.1),
            logOf(m.decaySeconds * 1000.0, 1.0),
            m.pitchHz > 0.0 ? logOf(m.pitchHz, 20.0) : nan,
            std::isfinite(m.loudnessLufs) ? static_cast<float>(m.loudnessLufs) : -70.0f};
}

void SimilarSounds::add(const juce::File& file, const FileAnalysis::Analysis& analysis)
{
    files.push_back(file);
    raw.push_back(coordinatesOf(analysis.measurements));
    types.push_back(analysis.type);
}

void SimilarSounds::prepare()
{
    for (size_t c = 0; c < numCoordinates; ++c)
    {
        double sum = 0.0, squares = 0.0;
        int count = 0;
        for (const auto& point : raw)
            if (std::isfinite(point[c]))
            {
                sum += point[c];
                squares += static_cast<double>(point[c]) * point[c];
                ++count;
            }
        // Population mean and standard deviation over the finite values only; with one value or
        // none the spread is taken as 1.
        const double average = count > 0 ? sum / count : 0.0;
        const double spread =
            count > 1 ? std::sqrt(std::max(0.0, squares / count - average * average)) : 1.0;
        mean[c] = static_cast<float>(average);
        // A coordinate that does not vary gets scale 0 and adds nothing to distances. E.g. a
        // centroid spread of 0.5 octave gives 2.0 / 0.5 = 4 per octave.
        scale[c] = spread > 1.0e-6 ? weights[c] / static_cast<float>(spread) : 0.0f;
    }
    points.clear();
    points.reserve(raw.size());
    for (const auto& point : raw)
        points.push_back(scaled(point));
}

SimilarSounds::Point SimilarSounds::scaled(const Point& point) const
{
    Point result{};
    for (size_t c = 0; c < numCoordinates; ++c)
        result[c] = std::isfinite(point[c]) ? (point[c] - mean[c]) * scale[c] : 0.0f;
    return result;
}

std::vector<SimilarSounds::Neighbour> SimilarSounds::nearest(const FileAnalysis::Analysis& sound,
                                                             int count,
                                                             const juce::File& itself) const
{
    const auto query = scaled(coordinatesOf(sound.measurements));
    const float penalty = typePenalty * typePenalty;
    std::vector<std::pair<float, size_t>> best; // a max-heap of the count nearest so far
    best.reserve(static_cast<size_t>(std::max(count, 0)) + 1);
    for (size_t i = 0; i < points.size() && count > 0; ++i)
    {
        // Squared distance: the squared penalty plus the squared coordinate differences, so the
        // square root at the end treats the penalty as one more axis.
        float distance = types[i] == sound.type ? 0.0f : penalty;
        const auto& point = points[i];
        for (size_t c = 0; c < numCoordinates; ++c)
        {
            const float d = point[c] - query[c];
            distance += d * d;
        }
        // Once count neighbours are held, a point no nearer than the farthest of them, at the
        // heap's front, is skipped before the file comparison.
        if (static_cast<int>(best.size()) == count && distance >= best.front().first)
            continue;
        if (files[i] == itself)
            continue;
        best.emplace_back(distance, i);
        std::push_heap(best.begin(), best.end());
        // Pushing then popping keeps the heap at count by dropping the farthest: with count 3
        // holding 1, 4 and 9, a new 2 makes four and 9 is popped.
        if (static_cast<int>(best.size()) > count)
        {
            std::pop_heap(best.begin(), best.end());
            best.pop_back();
        }
    }
    // sort_heap orders the pairs ascending by distance, ties by index, so the nearest comes first.
    std::sort_heap(best.begin(), best.end());
    std::vector<Neighbour> result;
    for (const auto& [distance, index] : best)
        result.push_back({files[index], types[index], std::sqrt(distance)});
    return result;
}
