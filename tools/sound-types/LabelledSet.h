#pragma once

#include "ForestTrainer.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Labelled sounds for training and measuring the type classifier: each with the library it
    comes from (its source), its type as its name says it, a group (the sounds of one
    instrument of one kit, its velocity layers and round robins, count as one together), its
    path and its descriptors. Kept as a tab-separated table. */
namespace LabelledSet
{
struct Sound
{
    juce::String source, group, path;
    int type = 0;
    SoundDescriptorValues descriptors{};
    /** A variation made for training (pitched, tilted, in a room, cut short), never typed
        when its source is measured. */
    bool variant = false;
};

juce::String write(const std::vector<Sound>& sounds, const juce::File& table);
std::vector<Sound> read(const juce::File& table, juce::String& error);

/** The examples for training: each group weighs 1 / sqrt(its size); each source's weight is
    then raised to the power 1 - sourcePower (0 leaves it, 1 makes every source weigh the
    same); then every type weighs as much as every other. */
std::vector<ForestTrainer::Example> examplesOf(const std::vector<Sound>& sounds,
                                               double sourcePower = 0.0);
} // namespace LabelledSet
