#include "SafeXml.h"

#include "RegularFile.h"

#include <cstring>

namespace
{
struct Measure
{
    int markup = 0;
    int depth = 0;
    bool declaresType = false;
    bool innerInstruction = false; // a processing instruction once the root has begun
};

/** Walks the text as the framework's parser does, counting '<' and tracking how deeply
    elements nest: comments, processing instructions and CDATA are skipped, attribute values
    are skipped only where the parser reads them (after '='), and a tag that the parser would
    end early at an unexpected character is treated as still open, which can only count
    deeper than the parser goes. */
Measure measure(const char* text, std::size_t size)
{
    Measure result;
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] == '<')
            ++result.markup;

    const auto startsWith = [&](std::size_t at, const char* prefix)
    {
        const auto length = std::strlen(prefix);
        return size - at >= length && std::memcmp(text + at, prefix, length) == 0;
    };
    const auto after = [&](std::size_t from, const char* end)
    {
        const auto length = std::strlen(end);
        for (std::size_t i = from; i + length <= size; ++i)
            if (std::memcmp(text + i, end, length) == 0)
                return i + length;
        return size;
    };

    // A processing instruction anywhere after the root element's start makes the parser loop
    // for ever when text follows it. Pellinax never writes one there (a '<' inside a value is
    // written as "&lt;"), so any "<?" after that point is refused, whatever the walk below
    // takes for a quoted value: the parser's idea of where a value ends may differ from it.
    for (std::size_t at = 0; at + 1 < size; ++at)
    {
        if (text[at] != '<' || text[at + 1] == '?' || text[at + 1] == '!')
            continue;
        for (std::size_t later = at + 1; later + 1 < size; ++later)
            if (text[later] == '<' && text[later + 1] == '?')
            {
                result.innerInstruction = true;
                return result;
            }
        break;
    }

    int depth = 0;
    bool inTag = false, afterEquals = false, rootBegun = false;
    std::size_t i = 0;
    while (i < size)
    {
        const char c = text[i];
        if (startsWith(i, "<!--"))
        {
            i = after(i + 4, "-->");
            continue;
        }
        if (startsWith(i, "<?"))
        {
            // Before the root element (the XML declaration) the parser skips instructions;
            // inside an element one followed by text makes it loop for ever.
            if (rootBegun)
            {
                result.innerInstruction = true;
                return result;
            }
            i = after(i + 2, "?>");
            continue;
        }

        if (!inTag)
        {
            if (c != '<')
                ++i;
            else if (startsWith(i, "<![CDATA["))
                i = after(i + 9, "]]>");
            else if (startsWith(i, "<!"))
            {
                result.declaresType = true;
                return result;
            }
            else if (startsWith(i, "</"))
            {
                depth = depth > 0 ? depth - 1 : 0;
                i = after(i + 2, ">");
            }
            else
            {
                result.depth = std::max(result.depth, ++depth);
                rootBegun = true;
                inTag = true;
                afterEquals = false;
                ++i;
            }
            continue;
        }

        if ((c == '"' || c == '\'') && afterEquals)
        {
            const char quote[2] = {c, 0};
            i = after(i + 1, quote);
            afterEquals = false;
        }
        else if (c == '/' && startsWith(i, "/>"))
        {
            depth = depth > 0 ? depth - 1 : 0;
            inTag = false;
            i += 2;
        }
        else if (c == '>')
        {
            inTag = false;
            ++i;
        }
        else if (c == '<' || c == '"' || c == '\'')
        {
            inTag = false; // the parser ends the tag here and reads on as content
        }
        else
        {
            if (c == '=')
                afterEquals = true;
            else if (!juce::CharacterFunctions::isWhitespace(c))
                afterEquals = false;
            ++i;
        }
    }
    return result;
}
} // namespace

namespace SafeXml
{
std::unique_ptr<juce::XmlElement> parse(const void* data, std::size_t size, const Limits& limits,
                                        juce::String& error)
{
    const auto* text = static_cast<const char*>(data);
    size = text != nullptr ? strnlen(text, size) : 0;
    if (size >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }

    if (size > limits.maxBytes)
    {
        error = "is " + RegularFile::describeSize(static_cast<juce::int64>(size)) +
                ", more than the " +
                RegularFile::describeSize(static_cast<juce::int64>(limits.maxBytes)) +
                " such a document can hold";
        return nullptr;
    }
    if (size == 0)
    {
        error = "is empty";
        return nullptr;
    }
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size)))
    {
        error = "is not UTF-8 text";
        return nullptr;
    }

    const auto measured = measure(text, size);
    if (measured.declaresType)
    {
        error = "declares a document type, which no Pellinax document does";
        return nullptr;
    }
    if (measured.innerInstruction)
    {
        error = "holds a processing instruction (\"<?\") inside an element";
        return nullptr;
    }
    if (measured.depth > limits.maxDepth)
    {
        error = "is nested " + juce::String(measured.depth) + " levels deep (at most " +
                juce::String(limits.maxDepth) + ")";
        return nullptr;
    }
    if (measured.markup > limits.maxMarkup)
    {
        error = "holds " + juce::String(measured.markup) + " tags (at most " +
                juce::String(limits.maxMarkup) + ")";
        return nullptr;
    }

    juce::XmlDocument document(juce::String::fromUTF8(text, static_cast<int>(size)));
    auto root = document.getDocumentElement();
    if (root == nullptr)
    {
        const auto reason = document.getLastParseError();
        error = "is not valid XML" + (reason.isNotEmpty() ? " (" + reason + ")" : juce::String());
    }
    return root;
}

std::unique_ptr<juce::XmlElement> parseBinary(const void* data, std::size_t size,
                                              const Limits& limits, juce::String& error)
{
    constexpr juce::uint32 magic = 0x21324356; // AudioProcessor::copyXmlToBinary's
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt(data) != magic)
    {
        error = "is not XML in the framework's binary wrapper";
        return nullptr;
    }
    const auto length = juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    return parse(juce::addBytesToPointer(data, 8),
                 std::min(size - 8, static_cast<std::size_t>(length)), limits, error);
}
} // namespace SafeXml
