/*
 * Builds the Box descriptions the preset bar hands to PresetDialogs: plain values holding texts,
 * icon, look, background and buttons, with nothing shown yet. Every failure goes through failure,
 * a warning with one OK button centred over the given component. The questions carry the bar's
 * style and the dark background, with ok and cancel as their results.
 */
#include "PresetMessages.h"

#include "../PresetManager.h"

namespace PresetMessages
{
const juce::String askForName{
    "Please type a name for the new preset, or choose the preset to replace."};

namespace
{
// The dark background of the two questions, confirmReplace and confirmDelete.
const juce::Colour deleteBackground{10, 10, 10};

Box failure(const juce::String& title, const juce::String& message, juce::Component* window)
{
    Box box;
    box.title = title;
    box.message = message;
    box.icon = juce::MessageBoxIconType::WarningIcon;
    box.associatedComponent = window;
    // Header passes no onClose for failures, so this button's result is never used.
    box.buttons = {{"OK", ok}};
    return box;
}

juce::String quoted(const juce::String& name)
{
    return "\"" + name + "\"";
}

/** "/ or \", "/, \ or :": the characters a preset name cannot hold. */
juce::String forbiddenCharacters()
{
    // Walks the zero-terminated forbiddenNameCharacters. With '/', '\' and ':', the array becomes
    // {"/", "\", ":"}.
    juce::StringArray characters;
    for (const auto* c = PresetManager::forbiddenNameCharacters; *c != 0; ++c)
        characters.add(juce::String::charToString(static_cast<juce::juce_wchar>(*c)));
    const auto last = characters.strings.removeAndReturn(characters.size() - 1);
    return characters.joinIntoString(", ") + " or " + last;
}
} // namespace

Box cannotOverwriteDefault(juce::Component* window)
{
    Box box;
    box.title = "Save Preset";
    box.message = quoted(PresetManager::defaultPresetName) +
                  " is kept for the plug-in's own settings. Please choose another name.";
    box.icon = juce::MessageBoxIconType::WarningIcon;
    box.associatedComponent = window;
    box.buttons = {{"OK", ok}};
    return box;
}

Box confirmReplace(const juce::String& name, juce::Component* window, juce::LookAndFeel& style)
{
    Box box;
    box.title = "Replace " + quoted(name) + "?";
    box.message = "A preset named " + quoted(name) +
                  " exists already. Replacing it with the current sound cannot be undone.";
    box.associatedComponent = window;
    box.lookAndFeel = &style;
    box.background = deleteBackground;
    // Return replaces and Escape cancels. cancel and PresetDialogs::dismissed are both 0, so a box
    // closed any other way also keeps the preset.
    box.buttons = {{"Replace", ok, juce::KeyPress(juce::KeyPress::returnKey)},
                   {"Cancel", cancel, juce::KeyPress(juce::KeyPress::escapeKey)}};
    return box;
}

Box cannotDeleteDefault(juce::Component* window, juce::LookAndFeel& style)
{
    Box box;
    box.title = "Cannot delete Default Preset";
    box.message = "Default Preset cannot be deleted";
    box.associatedComponent = window;
    box.lookAndFeel = &style;
    box.buttons = {{"Ok", ok}};
    return box;
}

Box confirmDelete(const juce::String& name, juce::Component* window, juce::LookAndFeel& style)
{
    Box box;
    box.title = "Delete Preset";
    box.message = "Are you sure you want to delete the preset: \n" + name;
    box.associatedComponent = window;
    box.lookAndFeel = &style;
    box.background = deleteBackground;
    // Unlike confirmReplace, neither button has a key.
    box.buttons = {{"Ok", ok}, {"Cancel", cancel}};
    return box;
}

Box unusableName(const juce::String& name, juce::Component* window)
{
    // The rules quoted in the message are the ones that PresetManager::isSafePresetName enforces
    // before this box is shown.
    return failure("Save Preset",
                   quoted(name) +
                       " cannot be used as a preset name: presets are saved as files "
                       "named after them, so a name cannot contain " +
                       forbiddenCharacters() + ", and cannot be \".\" or \"..\".",
                   window);
}

Box notSaved(const juce::String& name, const juce::String& reason, juce::Component* window)
{
    return failure("Save Preset",
                   "The preset " + quoted(name) + " could not be saved: " + reason + ".", window);
}

Box notLoaded(const juce::String& name, const juce::String& reason, juce::Component* window)
{
    return failure(
        "Load Preset",
        "The preset " + quoted(name) + " could not be loaded: " +
            (reason.isNotEmpty() ? reason : "its file is missing, unreadable or not a preset") +
            ".",
        window);
}

Box notDeleted(const juce::String& name, const juce::File& folder, juce::Component* window)
{
    // Names the folder's full path, where the file remains after the failed delete.
    return failure("Delete Preset",
                   "The preset " + quoted(name) + " could not be deleted: its file in " +
                       folder.getFullPathName() + " cannot be removed.",
                   window);
}
} // namespace PresetMessages
