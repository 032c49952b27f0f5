#pragma once

#include "BoostTrainer.h"
#include "ForestTrainer.h"

#include <juce_core/juce_core.h>

/** The C++ source of a trained classifier (a forest, boosted trees, or both blended), as
    analysis/SoundTypeModel.cpp holds it. */
namespace ModelSource
{
/** forestWeight: the forest's share in the blend of the two classifiers' probabilities. */
juce::String write(const ForestTrainer::TrainedForest& forest,
                   const BoostTrainer::TrainedModel& boosted, int version,
                   double forestWeight = 0.5);
} // namespace ModelSource
