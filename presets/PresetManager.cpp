#include "PresetManager.h"

#include "ParameterTree.h"
#include "PresetFile.h"
#include "StateDocument.h"

#include "../files/MessageText.h"
#include "../files/RegularFile.h"

#include <algorithm>

const juce::String PresetManager::defaultPresetName{"Default"};
const juce::String PresetManager::presetExtension{"preset"};

PresetManager::PresetManager(juce::AudioProcessorValueTreeState& tree, juce::File directory)
    : valueTreeState(tree)
    , presetDirectory(std::move(directory))
{
    if (!presetDirectory.exists())
        presetDirectory.createDirectory(); // a failure shows later as an empty listing

    if (valueTreeState.state.hasProperty(presetNameProperty))
        currentPreset = valueTreeState.state[presetNameProperty].toString();
}

bool PresetManager::isSafePresetName(const juce::String& name)
{
    // Every absolute path holds a separator, or on Windows a drive colon.
    return name.isNotEmpty() && name != "." && name != ".." &&
           !name.containsAnyOf(forbiddenNameCharacters);
}

juce::File PresetManager::getPresetFile(const juce::String& name) const
{
    // Built by joining rather than getChildFile, which would treat a leading "~" as home.
    return juce::File(presetDirectory.getFullPathName() + juce::File::getSeparatorString() + name +
                      "." + presetExtension);
}

juce::StringArray PresetManager::getAllPresets() const
{
    // The folder search matches without regard to case on every system; filter again by the
    // system's own rule and by the safe-name rule, so that every listed name can be loaded
    // and deleted. Pipes and devices named like presets are no presets.
    const auto ignoreCase = !juce::File::areFileNamesCaseSensitive();
    juce::StringArray names;
    for (const auto& file : presetDirectory.findChildFiles(juce::File::findFiles, false, "*.preset",
                                                           juce::File::FollowSymlinks::yes))
    {
        // The name is what loading appends ".preset" to: ".preset" alone names "".
        const auto name = file.getFileName().dropLastCharacters(presetExtension.length() + 1);
        if (file.getFileName().matchesWildcard("*.preset", ignoreCase) && isSafePresetName(name) &&
            RegularFile::isRegular(file))
            names.add(name);
    }

    sortByName(names);
    moveDefaultToFront(names);
    return names;
}

void PresetManager::sortByName(juce::StringArray& names)
{
    // Natural order ignoring case ("Kick 2" before "Kick 10", "alpha" before "Beta"); names
    // that differ only in case keep one fixed order, so the list never shuffles.
    std::sort(names.begin(), names.end(),
              [](const juce::String& a, const juce::String& b)
              {
                  const int natural = a.compareNatural(b, false);
                  return natural != 0 ? natural < 0 : a.compare(b) < 0;
              });
}

void PresetManager::moveDefaultToFront(juce::StringArray& names)
{
    const auto position = names.indexOf(defaultPresetName);
    if (position > 0)
    {
        names.remove(position);
        names.insert(0, defaultPresetName);
    }
}

juce::Result PresetManager::savePreset(const juce::String& name)
{
    if (!isSafePresetName(name))
        return juce::Result::fail("\"" + name + "\" cannot be the name of a file");

    auto tree = valueTreeState.copyState();
    StateDocument::replaceNonFiniteValues(tree, valueTreeState);
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return juce::Result::fail("the plug-in's state cannot be written as a document");

    if (const auto error = PresetFile::write(*xml, getPresetFile(name)); error.isNotEmpty())
        return juce::Result::fail(error);
    setCurrentPreset(name);
    return juce::Result::ok();
}

bool PresetManager::loadPreset(const juce::String& name, LoadReport* report)
{
    if (!isSafePresetName(name))
    {
        if (report != nullptr)
            report->error = MessageText::quoted(name) + " is not a usable preset name";
        return false;
    }

    if (!loadPresetFile(getPresetFile(name), report))
        return false;

    setCurrentPreset(name);
    return true;
}

bool PresetManager::loadPresetFile(const juce::File& file, LoadReport* report)
{
    LoadReport local;
    auto& result = report != nullptr ? *report : local;
    result = {};

    auto xml = PresetFile::read(file, result.error);
    if (xml == nullptr)
        return false;

    // A document of another type would replace the tree's root and break every later save.
    if (const auto wrongRoot = StateDocument::checkRoot(*xml, valueTreeState);
        wrongRoot.isNotEmpty())
    {
        result.error = MessageText::quoted(file) + " " + wrongRoot;
        return false;
    }

    StateDocument::addLegacyValues(*xml);
    result.repairs = StateDocument::repairValues(*xml, valueTreeState);
    StateDocument::addLegacyValues(*xml);
    ParameterTree::replace(valueTreeState, juce::ValueTree::fromXml(*xml));
    return true;
}

bool PresetManager::deletePreset(const juce::String& name)
{
    bool gone = true;
    if (isSafePresetName(name))
        if (const auto file = getPresetFile(name); file.existsAsFile())
            gone = file.deleteFile();

    setCurrentPreset({});
    return gone;
}

bool PresetManager::isDefaultPreset(const juce::String& name) const
{
    return name == defaultPresetName;
}

juce::String PresetManager::getCurrentPreset() const
{
    const juce::ScopedLock lock(currentPresetLock);
    return currentPreset;
}

void PresetManager::setCurrentPreset(juce::String name)
{
    const juce::ScopedLock lock(currentPresetLock);
    currentPreset = std::move(name);
}
