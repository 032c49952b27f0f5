/*
 * Builds the name a kept hit is saved under from the sample file names, with forbidden characters
 * replaced, then numbers it until neither the caller's test nor the default preset name claims it.
 */
#include "KeepName.h"

#include "PresetManager.h"

namespace KeepName
{
juce::String freeName(const std::array<juce::String, 3>& sampleFileNames,
                      const std::function<bool(const juce::String&)>& taken)
{
    juce::StringArray parts;
    for (const auto& fileName : sampleFileNames)
        if (const auto part = fileName.upToLastOccurrenceOf(".", false, false).trim();
            part.isNotEmpty())
            parts.add(part);

    auto base = parts.isEmpty() ? juce::String("Kept hit") : parts.joinIntoString(" + ");
    for (auto* c = PresetManager::forbiddenNameCharacters; *c != 0; ++c)
        base = base.replaceCharacter(static_cast<juce::juce_wchar>(*c), '-');
    if (base == "." || base == "..")
        base = "Kept hit";

    auto name = base;
    // Numbers start at 2 and always follow the bare base: with "Kick" taken, the tries run "Kick
    // 2", "Kick 3".
    for (int number = 2; taken(name) || name == PresetManager::defaultPresetName; ++number)
        name = base + " " + juce::String(number);
    return name;
}
} // namespace KeepName
