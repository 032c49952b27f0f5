#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** What the preset bar asks of the plug-in besides its preset manager and parameter tree:
    loading a preset with its samples, the layers' sample file names, and the layers' sample
    browsers. The owner of the bar (the editor) sets all three. Message thread. */
struct PresetBarHost
{
    /** Loads the named preset into the plug-in: its parameters, the names of its three
        samples and the samples themselves. Returns false, changing nothing, when the preset
        cannot be read, with error set to why. */
    std::function<bool(const juce::String& name, juce::String& error)> loadPreset;

    /** The sample file name (with extension, without folder) the plug-in keeps for layer 0,
        1 or 2; empty when none. */
    std::function<juce::String(int layer)> layerFileName;

    /** Points layer 0, 1 or 2's sample browser at a file name: it finds, selects and shows
        that file (and loads it only when the layer does not hold it already). */
    std::function<void(int layer, const juce::String& fileName)> showLayerFile;

    /** Adds to a preset's tree, before it is saved, where the layers' samples lie (beside
        their names); may be unset. */
    std::function<void(juce::ValueTree& tree)> addSamplePlaces;
};
