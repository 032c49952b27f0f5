#pragma once

#include "BoostTrainer.h"
#include "ForestTrainer.h"

#include <juce_core/juce_core.h>

/** The C++ source of a trained classifier (a forest, boosted trees, or both blended), as
    analysis/SoundTypeModel.cpp holds it. */
namespace ModelSource
{
juce::String write(const ForestTrainer::TrainedForest& forest,
                   const BoostTrainer::TrainedModel& boosted, int version);
} // namespace ModelSource
