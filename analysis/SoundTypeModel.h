#pragma once

#include "BoostedTrees.h"
#include "DecisionForest.h"

/** The trained classifier that types samples: a random forest and gradient-boosted trees
    whose probabilities are averaged (SoundTypeModel.cpp, written by pellinax-sound-types from
    labelled drum libraries; see the README for how it was trained and how well it does on
    libraries it never saw). */
namespace SoundTypeModel
{
const DecisionForest::Forest& forest();

/** The boosted trees (none in a model of the forest alone). */
const BoostedTrees::Model& boosted();

/** The type of a sound by its descriptors. */
SoundType classify(const SoundDescriptorValues& descriptors);

/** Changes whenever the model is trained anew, so that stored types are worked out again. */
int version();
} // namespace SoundTypeModel
