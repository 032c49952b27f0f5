/*
 * Turns sound types into the browsers' tag text, menu names and colours, and reads or rewrites the
 * "type:" tag inside search text. parse and withType both split the text on spaces and treat every
 * word that starts with the prefix, in any case, as a type tag. parse keeps the other words in
 * their order. withType drops every such word before putting at most one tag back at the front.
 */
#include "SoundTypeTags.h"

namespace
{
// Matched in any case; its length is where a tag's type name starts.
const juce::String prefix{"type:"};
}

namespace SoundTypeTags
{
juce::String shortName(SoundType type)
{
    // The type's own name, but for the two too long for a tag.
    if (type == SoundType::cymbal)
        return "cym";
    if (type == SoundType::percussion)
        return "perc";
    return SoundTypes::name(type);
}

juce::String pluralName(SoundType type)
{
    switch (type)
    {
    case SoundType::kick:
        return "Kicks";
    case SoundType::snare:
        return "Snares";
    case SoundType::clap:
        return "Claps";
    case SoundType::hat:
        return "Hats";
    case SoundType::cymbal:
        return "Cymbals";
    case SoundType::tom:
        return "Toms";
    case SoundType::percussion:
        return "Percussion";
    case SoundType::other:
        return "Other sounds";
    }
    // Reached only for a value outside the listed types, which gets an empty name.
    return {};
}

juce::Colour colour(SoundType type)
{
    switch (type)
    {
    case SoundType::kick:
        return juce::Colour(0xffff8a5c);
    case SoundType::snare:
        return juce::Colour(0xfff2c14e);
    case SoundType::clap:
        return juce::Colour(0xffe88ad8);
    case SoundType::hat:
        return juce::Colour(0xff7fd6e8);
    case SoundType::cymbal:
        return juce::Colour(0xff8fb8ff);
    case SoundType::tom:
        return juce::Colour(0xffa8e07a);
    case SoundType::percussion:
        return juce::Colour(0xffd9b38c);
    case SoundType::other:
        return juce::Colour(0xffa0a4ab);
    }
    // Reached only for a value outside the listed types.
    return juce::Colours::grey;
}

// Example: "loud type:kick dry" gives the words "loud dry" and the type kick. A word that is just
// "type:" sets neither field. With several tags, a later one naming a type replaces an earlier
// type, and an unknown name lands in badType even when another tag sets the type.
Search parse(const juce::String& text)
{
    Search search;
    juce::StringArray words;
    for (const auto& word : juce::StringArray::fromTokens(text, " ", ""))
    {
        if (word.isEmpty())
            continue;
        if (!word.startsWithIgnoreCase(prefix))
        {
            words.add(word);
            continue;
        }
        const auto name = word.substring(prefix.length());
        if (const auto type = SoundTypes::fromName(name.toStdString()))
            search.type = type;
        else if (name.isNotEmpty())
            search.badType = name;
    }
    search.words = words.joinIntoString(" ");
    return search;
}

// Example: "loud TYPE:hat dry" with kick becomes "type:" plus kick's name, then "loud dry"; with
// no type it becomes "loud dry". Runs of spaces become one.
juce::String withType(const juce::String& text, std::optional<SoundType> type)
{
    juce::StringArray words;
    for (const auto& word : juce::StringArray::fromTokens(text, " ", ""))
        if (word.isNotEmpty() && !word.startsWithIgnoreCase(prefix))
            words.add(word);
    if (type)
        words.insert(0, prefix + SoundTypes::name(*type));
    return words.joinIntoString(" ");
}
} // namespace SoundTypeTags
