#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parsing XML that comes from outside: a host's saved state, a preset file.

    The framework's parser is recursive, so a document nested thousands of levels deep
    overflows the stack of whatever thread parses it. Every document is therefore measured
    before it is parsed. Every element the parser enters begins with a '<' of the text, so the
    count of '<' bounds the parser's depth whatever the document holds; the nesting depth is
    also measured, for a message that says what is wrong. A document that declares a document
    type is refused: its entities could make it grow or read other files. So is one with a
    processing instruction inside an element, which makes the parser loop for ever when text
    follows it; the XML declaration before the root element is fine. */
namespace SafeXml
{
struct Limits
{
    std::size_t maxBytes;
    int maxDepth;
    int maxMarkup; // the most '<' characters: elements, closing tags, comments, the header
};

/** Pellinax's own documents (a saved state, a preset): a real one is a few KB with 54 '<'
    characters and two levels of elements. */
inline constexpr Limits documentLimits{256 * 1024, 8, 512};

/** Parses UTF-8 text (a byte order mark is skipped; the text ends at a zero byte). Returns the
    root element, or null with error set to a phrase that follows the document's name, e.g.
    "is nested 30001 levels deep (at most 8)". */
std::unique_ptr<juce::XmlElement> parse(const void* data, std::size_t size, const Limits& limits,
                                        juce::String& error);

/** Parses the text inside the framework's binary wrapper for XML (AudioProcessor's
    copyXmlToBinary: a magic number, the text's length, the text), as parse does. */
std::unique_ptr<juce::XmlElement> parseBinary(const void* data, std::size_t size,
                                              const Limits& limits, juce::String& error);
} // namespace SafeXml
