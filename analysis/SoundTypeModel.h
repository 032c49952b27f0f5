#pragma once

#include "DecisionForest.h"

/** The trained forest that types samples (SoundTypeModel.cpp, written by pellinax-sound-types
    from labelled drum libraries; see the README for how it was trained and how well it does
    on libraries it never saw). */
namespace SoundTypeModel
{
const DecisionForest::Forest& forest();

/** The type of a sound by its descriptors. */
SoundType classify(const SoundDescriptorValues& descriptors);

/** Changes whenever the model is trained anew, so that stored types are worked out again. */
int version();
} // namespace SoundTypeModel
