#pragma once

#include <juce_core/juce_core.h>

/** How the save window's two fields make the name a preset is saved under. */
namespace PresetNaming
{
/** The typed name, exactly as typed (blanks around it kept), unless it is empty or blanks
    only; then the preset chosen in the list to replace, as it shows, unless that is empty or
    blanks only; then no name at all (empty): the user is asked for one. */
juce::String nameToSave(const juce::String& typed, const juce::String& chosen);
} // namespace PresetNaming
