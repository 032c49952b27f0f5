#include "PresetNaming.h"

namespace PresetNaming
{
juce::String nameToSave(const juce::String& typed, const juce::String& chosen)
{
    if (typed.trim().isNotEmpty())
        return typed;
    if (chosen.trim().isEmpty())
        return unnamedPreset;
    return chosen;
}
} // namespace PresetNaming
