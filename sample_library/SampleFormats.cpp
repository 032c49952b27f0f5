/*
 * Tells sample formats apart in two ways: by file-name extension, so folders can be listed without
 * opening files, and by a stream's first bytes, which decide how a file is read. detect compares
 * tags at fixed offsets of a 12-byte head. For an ID3v2 prefix, it seeks past the tag and looks
 * for the FLAC marker there. nameOf gives the names used in messages.
 */
#include "SampleFormats.h"

#include <array>
#include <cstring>

namespace SampleFormats
{
namespace
{
constexpr std::array<const char*, 6> extensions{"wav", "wave", "aif", "aiff", "flac", "ogg"};

// Compares only strlen(tag) bytes, so each tag must fit within the 12-byte head that detect reads.
bool startsWith(const char* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, std::strlen(tag)) == 0;
}
} // namespace

bool hasSampleExtension(const juce::String& fileName)
{
    // With no dot, fromLastOccurrenceOf returns the whole name, which the length test catches:
    // "kick" stays "kick", the same length, so the result is false; "kick.WAV" gives "WAV", which
    // matches.
    const auto extension = fileName.fromLastOccurrenceOf(".", false, false);
    if (extension.length() == fileName.length()) // no dot at all
        return false;
    for (const auto* known : extensions)
        if (extension.equalsIgnoreCase(known))
            return true;
    return false;
}

Kind kindOfExtension(const juce::String& fileName)
{
    const auto extension = fileName.fromLastOccurrenceOf(".", false, false).toLowerCase();
    // Same guard as above: without it, a file named just "flac" would be compared whole and count
    // as FLAC.
    if (!fileName.containsChar('.'))
        return Kind::unknown;
    if (extension == "wav" || extension == "wave")
        return Kind::wav;
    if (extension == "aif" || extension == "aiff")
        return Kind::aiff;
    if (extension == "flac")
        return Kind::flac;
    if (extension == "ogg")
        return Kind::ogg;
    return Kind::unknown;
}

juce::String extensionsText()
{
    return ".wav, .wave, .aif, .aiff, .flac or .ogg";
}

Kind detect(juce::InputStream& in)
{
    // Zero-filled, so a stream of 4 to 11 bytes compares zeros, not garbage, at offset 8.
    char head[12] = {};
    if (in.read(head, static_cast<int>(sizeof(head))) < 4)
        return Kind::unknown;

    if ((startsWith(head, "RIFF") || startsWith(head, "RF64") || startsWith(head, "BW64")) &&
        std::memcmp(head + 8, "WAVE", 4) == 0)
        return Kind::wav;
    if (startsWith(head, "FORM") &&
        (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
        return Kind::aiff;
    if (startsWith(head, "fLaC"))
        return Kind::flac;
    if (startsWith(head, "OggS"))
        return Kind::ogg;

    // Some encoders put an ID3v2 tag before a FLAC stream: its size is four 7-bit bytes.
    if (startsWith(head, "ID3"))
    {
        // Each size byte carries 7 bits. For example, bytes 6 to 9 of 0, 0, 2, 1 give (2 << 7) | 1
        // = 257, so the body ends at 10 + 257 = 267.
        const auto size = (static_cast<juce::int64>(head[6] & 0x7f) << 21) |
                          (static_cast<juce::int64>(head[7] & 0x7f) << 14) |
                          (static_cast<juce::int64>(head[8] & 0x7f) << 7) |
                          static_cast<juce::int64>(head[9] & 0x7f);
        // Flag bit 0x10 in byte 5 marks a 10-byte footer after the tag body, which pushes the FLAC
        // marker further on.
        const bool footer = (head[5] & 0x10) != 0;
        char tag[4] = {};
        // A failed seek or a short read leaves the result unknown.
        if (in.setPosition(10 + size + (footer ? 10 : 0)) && in.read(tag, 4) == 4 &&
            std::memcmp(tag, "fLaC", 4) == 0)
            return Kind::flac;
    }
    return Kind::unknown;
}

juce::String nameOf(Kind kind)
{
    switch (kind)
    {
    case Kind::wav:
        return "WAV";
    case Kind::aiff:
        return "AIFF";
    case Kind::flac:
        return "FLAC";
    case Kind::ogg:
        return "Ogg Vorbis";
    case Kind::unknown:
        break;
    }
    return "unknown";
}
} // namespace SampleFormats
