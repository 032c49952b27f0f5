#pragma once

#include "SoundMeasurements.h"
#include "SoundType.h"

#include <array>
#include <cstdint>

/** Gradient-boosted regression trees over the sound descriptors: every type has its own trees,
    whose leaves add up to the type's score; the scores' softmax gives each type's
    probability. Tree t adds to the type SoundTypes::all[t % SoundTypes::count]. The trees are
    flat arrays of nodes; a tree's nodes are numbered from its first one. */
namespace BoostedTrees
{
struct Node
{
    /** The descriptor a branch compares; -1 in a leaf. */
    std::int16_t descriptor;
    /** Children (numbered within the tree): left when the descriptor is below the threshold,
        right otherwise. Unused in a leaf. */
    std::int16_t left, right;
    /** A branch's threshold, or a leaf's value. */
    float value;
};

struct Model
{
    const Node* nodes;
    const std::int32_t* treeStarts; // index of each tree's first node in nodes
    int numTrees;
};

/** Each type's score (in SoundTypes::all's order), from the first maxTrees trees (all when
    negative). */
std::array<float, SoundTypes::count> scores(const Model& model, const SoundDescriptorValues& x,
                                            int maxTrees = -1);

/** The scores made probabilities (softmax). */
std::array<float, SoundTypes::count> probabilities(const std::array<float, SoundTypes::count>& s);

/** The type with the highest score (ties go to the type listed first). */
SoundType classify(const Model& model, const SoundDescriptorValues& x);
} // namespace BoostedTrees
