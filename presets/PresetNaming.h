#pragma once

#include <juce_core/juce_core.h>

/** How the save window's two fields make the name a preset is saved under. */
namespace PresetNaming
{
/** The name given when neither field holds one. */
inline const juce::String unnamedPreset{"Unnamed preset"};

/** The typed name, exactly as typed (blanks around it kept), unless it is empty or blanks
    only; then the name chosen in the list as it shows, unless that is empty or blanks only;
    then "Unnamed preset". */
juce::String nameToSave(const juce::String& typed, const juce::String& chosen);
} // namespace PresetNaming
