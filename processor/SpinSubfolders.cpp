/*
 * Converts the three spin-subfolder switches to and from space-separated text, with empty text
 * standing for all off.
 */
#include "SpinSubfolders.h"

namespace SpinSubfolders
{
juce::String toText(const Switches& switches)
{
    if (!switches[0] && !switches[1] && !switches[2])
        return {};
    juce::StringArray words;
    for (const bool on : switches)
        words.add(on ? "1" : "0");
    return words.joinIntoString(" ");
}

Switches parse(const juce::String& text)
{
    Switches switches{};
    // Repeated spaces leave empty tokens, removed here, so "1  0 0" still reads as three switches;
    // any other count of words, or a word other than 0 or 1, gives all off.
    auto words = juce::StringArray::fromTokens(text, " ", "");
    words.removeEmptyStrings();
    if (words.size() != static_cast<int>(switches.size()))
        return switches;
    for (std::size_t i = 0; i < switches.size(); ++i)
    {
        const auto& word = words[static_cast<int>(i)];
        if (word != "0" && word != "1")
            return {};
        switches[i] = word == "1";
    }
    return switches;
}
} // namespace SpinSubfolders
