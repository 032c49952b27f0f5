#pragma once

#include "ForestTrainer.h"

#include <juce_core/juce_core.h>

/** The C++ source of a trained forest, as analysis/SoundTypeModel.cpp holds it. */
namespace ModelSource
{
juce::String write(const ForestTrainer::TrainedForest& forest, int version);
} // namespace ModelSource
