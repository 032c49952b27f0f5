/*
 * Blends a random forest's vote shares and boosted trees' probabilities into one score per type,
 * and classify picks the highest. Each classifier that has trees adds its scores into the same
 * array.
 */
#include "SoundTypeBlend.h"

#include <algorithm>

namespace SoundTypeBlend
{
std::array<float, SoundTypes::count> probabilities(const DecisionForest::Forest& forest,
                                                   const BoostedTrees::Model& boosted,
                                                   const SoundDescriptorValues& x,
                                                   int boostedRounds, float forestWeight)
{
    // When only one classifier has trees, it gets weight 1 and forestWeight is ignored.
    const bool both = forest.numTrees > 0 && boosted.numTrees > 0;
    std::array<float, SoundTypes::count> p{};
    if (forest.numTrees > 0)
    {
        const float weight = both ? forestWeight : 1.0f;
        const auto votes = DecisionForest::votes(forest, x);
        for (size_t t = 0; t < p.size(); ++t)
            p[t] += weight * static_cast<float>(votes[t]) / static_cast<float>(forest.numTrees);
    }
    if (boosted.numTrees > 0)
    {
        const float weight = both ? 1.0f - forestWeight : 1.0f;
        const auto q = BoostedTrees::probabilities(BoostedTrees::scores(
            boosted, x, boostedRounds < 0 ? -1 : boostedRounds * SoundTypes::count));
        for (size_t t = 0; t < p.size(); ++t)
            p[t] += weight * q[t];
    }
    return p;
}

SoundType classify(const DecisionForest::Forest& forest, const BoostedTrees::Model& boosted,
                   const SoundDescriptorValues& x, int boostedRounds, float forestWeight)
{
    const auto p = probabilities(forest, boosted, x, boostedRounds, forestWeight);
    const auto best = std::max_element(p.begin(), p.end());
    // max_element keeps the first of equal maxima, so ties go to the earlier type. With no trees
    // every score is 0, so the result is other.
    return *best > 0.0f ? SoundTypes::all[static_cast<size_t>(best - p.begin())] : SoundType::other;
}
} // namespace SoundTypeBlend
