#pragma once

#include "ForestTrainer.h"

#include "analysis/BoostedTrees.h"

#include <cstdint>
#include <vector>

/** Grows gradient-boosted regression trees for the softmax over the types: round after round,
    one shallow tree per type fitted to the gradient and curvature of the log loss (Newton
    steps), shrunk, each round on a random share of the sounds and of the descriptors. Splits
    are searched over at most `bins` thresholds per descriptor (its quantiles). */
namespace BoostTrainer
{
struct Options
{
    int rounds = 200;
    int maxDepth = 4;
    double shrinkage = 0.1;
    double lambda = 1.0;     // the leaves' L2 penalty
    double minHessian = 1.0; // the least curvature (about: weighted sounds) a leaf holds
    double rowFraction = 0.7;
    double columnFraction = 0.5;
    int bins = 64;
    int descriptorsUsed = SoundDescriptors::count;
    std::uint64_t seed = 1;
};

struct TrainedModel
{
    std::vector<BoostedTrees::Node> nodes;
    std::vector<std::int32_t> treeStarts;

    BoostedTrees::Model view() const
    {
        return {nodes.data(), treeStarts.data(), static_cast<int>(treeStarts.size())};
    }
};

/** Examples' weights are used relative to their mean. */
TrainedModel train(const std::vector<ForestTrainer::Example>& examples, const Options& options);
} // namespace BoostTrainer
