/*
 * Picks the save name: typed text first, then the chosen preset, else empty.
 */
#include "PresetNaming.h"

namespace PresetNaming
{
juce::String nameToSave(const juce::String& typed, const juce::String& chosen)
{
    if (typed.trim().isNotEmpty())
        return typed;
    if (chosen.trim().isEmpty())
        return {};
    return chosen;
}
} // namespace PresetNaming
