#pragma once

#include "analysis/DecisionForest.h"

#include <cstdint>
#include <vector>

/** Grows a random forest of decision trees (bootstrap samples, a random few descriptors tried
    at each split, weighted Gini impurity) over labelled descriptors. */
namespace ForestTrainer
{
struct Example
{
    SoundDescriptorValues x{};
    int type = 0;        // index in SoundTypes::all
    double weight = 1.0; // how much the example counts
};

struct Options
{
    int trees = 64;
    int maxDepth = 12;
    int minLeaf = 2;
    int descriptorsPerSplit = 11;
    /** Only the first this many descriptors are used (for measuring what the later ones add). */
    int descriptorsUsed = SoundDescriptors::count;
    std::uint64_t seed = 1;
};

struct TrainedForest
{
    std::vector<DecisionForest::Node> nodes;
    std::vector<std::int32_t> treeStarts;

    DecisionForest::Forest view() const
    {
        return {nodes.data(), treeStarts.data(), static_cast<int>(treeStarts.size())};
    }
};

TrainedForest train(const std::vector<Example>& examples, const Options& options);
} // namespace ForestTrainer
