#include "PresetManager.h"

#include "ParameterTree.h"
#include "PresetFile.h"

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

juce::File PresetManager::presetFile(const juce::String& name) const
{
    // Built by joining rather than getChildFile, which would treat a leading "~" as home.
    return juce::File(presetDirectory.getFullPathName() + juce::File::getSeparatorString() + name +
                      "." + presetExtension);
}

juce::StringArray PresetManager::getAllPresets() const
{
    // The folder search matches without regard to case on every system; filter again by the
    // system's own rule, so that every listed name can be loaded back.
    const auto ignoreCase = !juce::File::areFileNamesCaseSensitive();
    juce::StringArray names;
    for (const auto& file : presetDirectory.findChildFiles(juce::File::findFiles, false, "*.preset",
                                                           juce::File::FollowSymlinks::yes))
        if (file.getFileName().matchesWildcard("*.preset", ignoreCase))
            names.add(file.getFileNameWithoutExtension());

    moveDefaultToFront(names);
    return names;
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

    const auto xml = valueTreeState.copyState().createXml();
    if (xml == nullptr)
        return juce::Result::fail("the plug-in's state cannot be written as a document");

    const auto written = PresetFile::write(*xml, presetFile(name));
    if (written.wasOk())
        setCurrentPreset(name);
    return written;
}

bool PresetManager::loadPreset(const juce::String& name)
{
    if (!isSafePresetName(name))
        return false;

    if (!loadPresetFile(presetFile(name)))
        return false;

    setCurrentPreset(name);
    return true;
}

bool PresetManager::loadPresetFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return false;

    // A document of another type would replace the tree's root and break every later save.
    auto xml = juce::XmlDocument::parse(file);
    if (xml == nullptr || !xml->hasTagName(valueTreeState.state.getType().toString()))
        return false;

    ParameterTree::replace(valueTreeState, juce::ValueTree::fromXml(*xml));
    return true;
}

bool PresetManager::deletePreset(const juce::String& name)
{
    bool gone = true;
    if (isSafePresetName(name))
        if (const auto file = presetFile(name); file.existsAsFile())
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
