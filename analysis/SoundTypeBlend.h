#pragma once

#include "BoostedTrees.h"
#include "DecisionForest.h"

#include <array>

/** The type from two classifiers together: a random forest's share of votes and boosted
    trees' softmax probabilities, averaged. Either may be empty (no trees), and then the
    other decides alone. */
namespace SoundTypeBlend
{
/** Each type's probability (in SoundTypes::all's order); the boosted trees' first
    boostedRounds rounds only (one tree per type a round), all when negative. When both
    classifiers have trees, the forest's share counts forestWeight and the boosted trees'
    the rest. */
std::array<float, SoundTypes::count>
probabilities(const DecisionForest::Forest& forest, const BoostedTrees::Model& boosted,
              const SoundDescriptorValues& x, int boostedRounds = -1, float forestWeight = 0.5f);

/** The most probable type (ties go to the type listed first; "other" with no trees at all). */
SoundType classify(const DecisionForest::Forest& forest, const BoostedTrees::Model& boosted,
                   const SoundDescriptorValues& x, int boostedRounds = -1,
                   float forestWeight = 0.5f);
} // namespace SoundTypeBlend
