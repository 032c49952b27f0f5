#pragma once

#include <juce_core/juce_core.h>

/** The user's favourite samples: files starred in any browser, kept in the settings file
    "favourites.xml" beside the library folders' list ($XDG_CONFIG_HOME/Pellinax), one
    <Sample path="..."/> per file, in the order they were starred. What the user made lives
    here, never in the library index (a cache that can be rebuilt). Every call reads or writes
    the file, so all instances share one list. Any thread but the audio thread. */
namespace Favourites
{
juce::File settingsFile();

/** The starred files, including any that are missing now. A missing or damaged file reads as
    none. */
juce::Array<juce::File> list();

bool contains(const juce::File& file);

/** Stars or unstars a file. Returns an empty string, or why the list could not be written (a
    damaged list is kept aside as "favourites.xml.damaged"). */
juce::String set(const juce::File& file, bool starred);
} // namespace Favourites
