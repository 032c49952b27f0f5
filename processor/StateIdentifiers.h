#pragma once

#include "../presets/PresetManager.h"

#include <juce_core/juce_core.h>

#include <array>

/** The root attributes that the host state and the preset files carry besides the
    parameters: the current preset's name and the file names of the three layers' samples. */
namespace StateIdentifiers
{
inline const juce::Identifier& presetName = PresetManager::presetNameProperty;
inline const std::array<juce::Identifier, 3>& selectedFile = PresetManager::selectedFileProperties;
} // namespace StateIdentifiers
