#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Replacing the whole parameter tree, as a restored state or a loaded preset does. */
namespace ParameterTree
{
/** Makes the given tree the whole parameter tree: every parameter takes its value from its
    "PARAM" child and the root's attributes become the live tree's properties. Every parameter
    then holds exactly its new value, and the host is told of each one that changed, so that
    what the host reads afterwards is what the tree holds. Message thread, or the thread a host
    restores the state on. */
void replace(juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& tree);
} // namespace ParameterTree
