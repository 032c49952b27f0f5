#pragma once

#include "../../analysis/SoundType.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** How the browsers show and take a sample's type: its tag in a row, its colour, and
    "type:kick" in the search. */
namespace SoundTypeTags
{
/** The tag's short text: "kick", "snare", "clap", "hat", "cym", "tom", "perc", "other". */
juce::String shortName(SoundType type);
/** The name in menus: "Kicks", "Snares", ... */
juce::String pluralName(SoundType type);
/** One colour per type, readable on the lists' black rows. */
juce::Colour colour(SoundType type);

/** A search split into its words and its type ("type:kick", any case, anywhere among the
    words). badType holds the text after "type:" when it names no type. */
struct Search
{
    juce::String words;
    std::optional<SoundType> type;
    juce::String badType;
};
Search parse(const juce::String& text);

/** The search text with its type set to this one (none: the type taken out), its words
    kept. */
juce::String withType(const juce::String& text, std::optional<SoundType> type);
} // namespace SoundTypeTags
