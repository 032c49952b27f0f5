/*
 * Quotes text for messages, shortening an overlong one to its start and end joined by "...".
 */
#include "MessageText.h"

namespace MessageText
{
juce::String quoted(const juce::String& text, int maxCharacters)
{
    const int length = text.length();
    if (length <= maxCharacters)
        return "\"" + text + "\"";

    // With 200 characters and the default 120: kept 117, head 58, tail 59.
    const int kept = juce::jmax(2, maxCharacters - 3);
    const int head = kept / 2;
    return "\"" + text.substring(0, head) + "..." + text.substring(length - (kept - head)) + "\"";
}

juce::String quoted(const juce::File& file)
{
    return quoted(file.getFullPathName());
}
} // namespace MessageText
