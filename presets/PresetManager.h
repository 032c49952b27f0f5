#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Named presets: one XML file per preset in the preset folder, holding the parameter tree and
    the three layers' sample file names.

    Threads: listing, saving, loading and deleting run on the message thread. The current
    name is guarded, because hosts may save or restore the plug-in's state on other threads. */
class PresetManager
{
public:
    static const juce::String defaultPresetName; // "Default"
    static const juce::String presetExtension;   // "preset"

    /** The tree property naming the current preset in the host's state. */
    static inline const juce::Identifier presetNameProperty{"presetName"};

    /** The tree properties a preset carries the three layers' sample file names in (with
        extension, without folder). */
    static inline const std::array<juce::Identifier, 3> selectedFileProperties{
        juce::Identifier{"selectedFile1"}, juce::Identifier{"selectedFile2"},
        juce::Identifier{"selectedFile3"}};

    /** Uses the given folder for the preset files (the product's "Pellinax" folder), and
        creates it when it is missing. */
    PresetManager(juce::AudioProcessorValueTreeState& valueTreeState, juce::File presetDirectory);

    /** The names of all presets in the folder, "Default" first, the rest sorted by name (see
        sortByName). Only regular files are listed, and only names that are safe
        (isSafePresetName), so that every listed name can be loaded and deleted. */
    juce::StringArray getAllPresets() const;

    /** Writes the tree to the preset file of that name, replacing any file of that name, and
        makes the name current. An unsafe name (see isSafePresetName) writes nothing. A save
        that fails leaves the folder and the current name as they were, and its result says
        why, in words for the user. */
    juce::Result savePreset(const juce::String& name);

    /** What loading a preset did, for callers that tell their user (the renderer). */
    struct LoadReport
    {
        juce::String error;        // why nothing was loaded, naming the file; empty on success
        juce::StringArray repairs; // values that were not usable, and what they became
    };

    /** Replaces the whole tree with the preset file of that name and makes the name current.
        Every parameter then holds exactly its preset value, and the host is told (see
        ParameterTree::replace). Returns false, changing nothing, when the name is unsafe or the
        file cannot be loaded (see loadPresetFile). */
    bool loadPreset(const juce::String& name, LoadReport* report = nullptr);

    /** Replaces the whole tree with a preset file anywhere on disk, without changing the
        current name. Returns false, changing nothing, when the file is missing, not a regular
        file, unreadable, larger or more deeply nested than a preset can be, not XML, or not a
        Pellinax document. Values that are not numbers take their defaults and values out of
        range the nearest end of their range; the report lists them. */
    bool loadPresetFile(const juce::File& file, LoadReport* report = nullptr);

    /** Deletes the preset file of that name; the current name becomes empty. An unsafe name
        deletes nothing. Returns false when a file of that name is still there afterwards. */
    bool deletePreset(const juce::String& name);

    /** True for exactly "Default" (case-sensitive). */
    bool isDefaultPreset(const juce::String& name) const;

    juce::String getCurrentPreset() const;
    void setCurrentPreset(juce::String name);

    /** A name is safe when it addresses a file directly inside the preset folder: not empty,
        not "." or "..", none of forbiddenNameCharacters (so never an absolute path). */
    static bool isSafePresetName(const juce::String& name);

    /** The path separators, and on Windows the drive colon. */
#if JUCE_WINDOWS
    static constexpr const char* forbiddenNameCharacters = "/\\:";
#else
    static constexpr const char* forbiddenNameCharacters = "/\\";
#endif

    const juce::File& getPresetDirectory() const noexcept
    {
        return presetDirectory;
    }

    /** The file of a preset name: the name and ".preset" in the preset folder. Only
        meaningful for a safe name. */
    juce::File getPresetFile(const juce::String& name) const;

    /** Sorts names as a user reads a list: ignoring case, numbers in natural order ("Kick 2"
        before "Kick 10"). */
    static void sortByName(juce::StringArray& names);

    /** Moves the first "Default" to the front, keeping the order of the other names. */
    static void moveDefaultToFront(juce::StringArray& names);

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::File presetDirectory;
    juce::String currentPreset;
    mutable juce::CriticalSection currentPresetLock;

    JUCE_DECLARE_NON_COPYABLE(PresetManager)
};
