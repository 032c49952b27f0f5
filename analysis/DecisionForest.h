#pragma once

#include "SoundMeasurements.h"
#include "SoundType.h"

#include <array>
#include <cstdint>

/** A forest of decision trees over the sound descriptors, each tree voting for one type. The
    trees are flat arrays of nodes; a tree's nodes are numbered from its first one. */
namespace DecisionForest
{
struct Node
{
    /** The descriptor a branch compares; a leaf holds -1 - its type's index. */
    std::int16_t descriptor;
    /** Children (numbered within the tree): left when the descriptor is below the
        threshold, right otherwise. Unused in a leaf. */
    std::int16_t left, right;
    float threshold;
};

struct Forest
{
    const Node* nodes;
    const std::int32_t* treeStarts; // index of each tree's first node in nodes
    int numTrees;
};

/** The votes of every tree, per type (in SoundTypes::all's order). */
std::array<int, SoundTypes::count> votes(const Forest& forest, const SoundDescriptorValues& x);

/** The type most trees vote for (ties go to the type listed first). */
SoundType classify(const Forest& forest, const SoundDescriptorValues& x);
} // namespace DecisionForest
