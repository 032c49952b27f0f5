#pragma once

#include <juce_core/juce_core.h>

/** Names and paths as messages show them. A name read from a file or a state can be any
    length; messages quote it shortened, keeping its start and its end. */
namespace MessageText
{
/** The text in double quotes; when longer than maxCharacters, its beginning and its end
    joined by "...". */
juce::String quoted(const juce::String& text, int maxCharacters = 120);

/** A file's full path, quoted and shortened the same way. */
juce::String quoted(const juce::File& file);
} // namespace MessageText
