#pragma once

#include "PresetDialogs.h"

/** The preset bar's message boxes: the refusals to overwrite or delete "Default", the question
    before a delete, and what the user is told when a preset cannot be saved, loaded or
    deleted. */
namespace PresetMessages
{
using Box = PresetDialogs::Box;

/** The results of the boxes' buttons. */
inline constexpr int ok = 1;
inline constexpr int cancel = 0;

/** Saving under "Default" is refused, saying why; centred over the window, in its look. */
Box cannotOverwriteDefault(juce::Component* window);

/** Asked before a save replaces an existing preset: "Replace" (ok) or "Cancel". Return
    replaces, Escape keeps the preset. */
Box confirmReplace(const juce::String& name, juce::Component* window, juce::LookAndFeel& style);

/** What the save window says when it opens again after a Save without a name. */
extern const juce::String askForName;

/** Deleting "Default" is refused; centred over the window, in the bar's style. */
Box cannotDeleteDefault(juce::Component* window, juce::LookAndFeel& style);

/** "Ok" deletes the preset of that name, "Cancel" keeps it. */
Box confirmDelete(const juce::String& name, juce::Component* window, juce::LookAndFeel& style);

// Failures, told in the same way as the window's other failures (an export that fails): a
// warning titled with the action, one "OK" button.

/** A name that cannot be a file name in the preset folder. */
Box unusableName(const juce::String& name, juce::Component* window);

/** The preset file could not be written; reason in words for the user. */
Box notSaved(const juce::String& name, const juce::String& reason, juce::Component* window);

/** The preset file is missing, unreadable or not a preset; reason in words for the user. */
Box notLoaded(const juce::String& name, const juce::String& reason, juce::Component* window);

/** The preset's file is still in the preset folder after the delete. */
Box notDeleted(const juce::String& name, const juce::File& folder, juce::Component* window);
} // namespace PresetMessages
