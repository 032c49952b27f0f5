#include "SoundTypeBlend.h"

#include <algorithm>

namespace SoundTypeBlend
{
std::array<float, SoundTypes::count> probabilities(const DecisionForest::Forest& forest,
                                                   const BoostedTrees::Model& boosted,
                                                   const SoundDescriptorValues& x,
                                                   int boostedRounds)
{
    std::array<float, SoundTypes::count> p{};
    int parts = 0;
    if (forest.numTrees > 0)
    {
        const auto votes = DecisionForest::votes(forest, x);
        for (size_t t = 0; t < p.size(); ++t)
            p[t] += static_cast<float>(votes[t]) / static_cast<float>(forest.numTrees);
        ++parts;
    }
    if (boosted.numTrees > 0)
    {
        const auto q = BoostedTrees::probabilities(BoostedTrees::scores(
            boosted, x, boostedRounds < 0 ? -1 : boostedRounds * SoundTypes::count));
        for (size_t t = 0; t < p.size(); ++t)
            p[t] += q[t];
        ++parts;
    }
    if (parts > 1)
        for (auto& value : p)
            value /= static_cast<float>(parts);
    return p;
}

SoundType classify(const DecisionForest::Forest& forest, const BoostedTrees::Model& boosted,
                   const SoundDescriptorValues& x, int boostedRounds)
{
    const auto p = probabilities(forest, boosted, x, boostedRounds);
    const auto best = std::max_element(p.begin(), p.end());
    return *best > 0.0f ? SoundTypes::all[static_cast<size_t>(best - p.begin())] : SoundType::other;
}
} // namespace SoundTypeBlend
