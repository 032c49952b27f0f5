/*
 * Validates WAV/RF64 and AIFF/AIFF-C files by walking their chunk lists with walkChunks, which
 * hands each chunk's id, data start and declared size to a per-format lambda. Each lambda records
 * whether the format and sound data chunks were seen, keeps the frame size the format gives, and
 * stops the walk with the first error phrase. The outer function then reports a missing chunk or,
 * for AIFF, sound data shorter than the announced frames. Every read goes through readAt, so a
 * failed or short read becomes an error rather than stale bytes. RIFF sizes are read little-endian
 * and AIFF sizes big-endian.
 */
#include "AudioFileStructure.h"

#include "../files/RegularFile.h"

#include <array>
#include <cstring>

namespace
{
using juce::int64;
using juce::uint32;

/** Chunks the framework's WAV reader loads into memory, at the size their header gives. */
const std::array<const char*, 10> loadedWavChunks{"bext", "smpl", "inst", "INST", "cue ",
                                                  "axml", "iXML", "LIST", "acid", "Trkn"};

// Compares only the first four bytes, so ids need no terminating null and can be passed straight
// from a header buffer.
bool isOneOf(const char* id, const char* const* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::memcmp(id, names[i], 4) == 0)
            return true;
    return false;
}

/** Reads exactly n bytes at a position, or fails. */
bool readAt(juce::InputStream& in, int64 position, void* destination, int n)
{
    // A failed seek and a read returning fewer than n bytes both give false, so callers never use
    // a partly filled buffer.
    return in.setPosition(position) && in.read(destination, n) == n;
}

uint32 littleEndian32(const unsigned char* bytes)
{
    return juce::ByteOrder::littleEndianInt(bytes);
}

uint32 bigEndian32(const unsigned char* bytes)
{
    return juce::ByteOrder::bigEndianInt(bytes);
}

juce::String chunkName(const char* id)
{
    juce::String name;
    // Each byte shows as itself when printable and as '?' otherwise, so a garbage id still gives a
    // readable message; "fmt " becomes 'fmt '.
    for (int i = 0; i < 4; ++i)
        name << (juce::CharacterFunctions::isPrintable(
                     static_cast<juce::juce_wchar>(static_cast<unsigned char>(id[i])))
                     ? juce::String::charToString(static_cast<unsigned char>(id[i]))
                     : juce::String("?"));
    return "'" + name + "'";
}

juce::String cutShort(int64 announced, int64 held)
{
    // The held size is clamped at zero because the AIFF caller can pass a sound start beyond the
    // end of the file, which would otherwise give a negative size.
    return "is corrupt or cut short: its header announces " + RegularFile::describeSize(announced) +
           " of audio, but the file holds " + RegularFile::describeSize(juce::jmax(int64{0}, held));
}

juce::String checkFormat(int channels, int bits)
{
    // AIFF passes its channel count as a signed 16-bit value, so a stored 0xFFFF arrives here as
    // -1 and is refused like 0.
    if (channels < 1 || channels > AudioFileStructure::maxChannels)
        return "has " + juce::String(channels) + " channels (a sample may have 1 to " +
               juce::String(AudioFileStructure::maxChannels) + ")";
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "has " + juce::String(bits) + "-bit samples (only 8, 16, 24 and 32 bits are read)";
    // An empty string means the format passed.
    return {};
}

/** The chunks of a RIFF-style file, one after another from `first` up to `end`, each padded
    to an even length. Calls visit(id, start of data, declared size) for each, which returns an
    error or an empty string. A chunk whose data pass the end of the file is an error. */
template <typename Visit>
juce::String walkChunks(juce::InputStream& in, int64 first, int64 end, bool bigEndian,
                        Visit&& visit)
{
    const int64 fileLength = in.getTotalLength();
    // Clamping to the file's length means a header announcing more than the file holds just ends
    // the walk at the last byte.
    end = juce::jmin(end, fileLength);
    // The loop runs only while a whole 8-byte header fits before the end; fewer trailing bytes are
    // ignored, not reported.
    for (int64 position = first; position + 8 <= end;)
    {
        unsigned char header[8];
        if (!readAt(in, position, header, 8))
            return "could not be read";
        const char* id = reinterpret_cast<const char*>(header);
        const int64 size = bigEndian ? bigEndian32(header + 4) : littleEndian32(header + 4);
        const int64 dataStart = position + 8;
        if (auto error = visit(id, dataStart, size); error.isNotEmpty())
            return error;
        // Odd-sized chunks carry one padding byte: a 7-byte chunk whose data start at 20 puts the
        // next header at 28, not 27.
        position = dataStart + size + (size & 1);
    }
    return {};
}

/** A chunk must lie inside the file; with its padding byte when the reader walks it up to
    its padded end (the WAV reader's list chunks, which would otherwise never end). */
juce::String checkExtent(const char* id, int64 dataStart, int64 size, int64 fileLength,
                         bool withPadding)
{
    if (dataStart + size + (withPadding ? (size & 1) : 0) > fileLength)
        return "is corrupt: its " + chunkName(id) + " chunk runs past the end of the file";
    return {};
}
} // namespace

namespace AudioFileStructure
{
juce::String checkWav(juce::InputStream& in)
{
    const int64 fileLength = in.getTotalLength();
    unsigned char header[12];
    // RIFF and RF64 files alike must carry "WAVE" at byte 8.
    if (!readAt(in, 0, header, 12) || std::memcmp(header + 8, "WAVE", 4) != 0 ||
        (std::memcmp(header, "RIFF", 4) != 0 && std::memcmp(header, "RF64", 4) != 0))
        return "is not a WAV file";

    const bool rf64 = std::memcmp(header, "RF64", 4) == 0;
    // The RIFF size counts from byte 8, so the chunks end at 8 plus that size; an RF64 file
    // replaces it with its 64-bit size below.
    int64 end = 8 + static_cast<int64>(littleEndian32(header + 4));
    int64 first = 12;
    int64 rf64DataSize = 0;
    if (rf64)
    {
        // The sizes live in a "ds64" chunk that must come first: the file's and the data's.
        unsigned char ds64[36];
        // The 36 bytes cover ds64's header and its 64-bit RIFF and data sizes at offsets 8 and 16;
        // a ds64 declaring under 28 bytes is refused.
        if (!readAt(in, 12, ds64, 36) || std::memcmp(ds64, "ds64", 4) != 0 ||
            littleEndian32(ds64 + 4) < 28)
            return "is corrupt: an RF64 file without its size chunk";
        const auto riffSize = static_cast<int64>(juce::ByteOrder::littleEndianInt64(ds64 + 8));
        rf64DataSize = static_cast<int64>(juce::ByteOrder::littleEndianInt64(ds64 + 16));
        // A 64-bit value too large for int64 turns negative in the cast, so a negative size here
        // cannot be real.
        if (riffSize < 0 || rf64DataSize < 0)
            return "is corrupt: its sizes are impossible";
        end = 8 + riffSize;
        const int64 ds64Size = littleEndian32(ds64 + 4);
        // The walk resumes after ds64 and its padding: 12 header bytes plus ds64's own 8, so a
        // 28-byte ds64 puts the next chunk at 48.
        first = 20 + ds64Size + (ds64Size & 1);
    }

    int channels = 0, bits = 0, bytesPerFrame = 0;
    bool haveFormat = false, haveData = false;
    const auto error =
        walkChunks(in, first, end, false,
                   [&](const char* id, int64 dataStart, int64 size) -> juce::String
                   {
                       if (std::memcmp(id, "fmt ", 4) == 0)
                       {
                           if (haveFormat)
                               return "is corrupt: it has two format chunks";
                           haveFormat = true;
                           // Zero-filled so that a chunk between 16 and 40 bytes leaves its unread
                           // tail at zero.
                           unsigned char format[40] = {};
                           if (size < 16 || !readAt(in, dataStart, format,
                                                    juce::jmin(40, static_cast<int>(size))))
                               return "is corrupt: its format chunk is too short";
                           const auto tag = juce::ByteOrder::littleEndianShort(format);
                           channels = juce::ByteOrder::littleEndianShort(format + 2);
                           bits = juce::ByteOrder::littleEndianShort(format + 14);
                           // Tag 1 is integer PCM and 3 floating point; 0xfffe, the extensible
                           // format, passes only with its full 40 bytes.
                           const bool plain = tag == 1 || tag == 3;
                           const bool extensible = tag == 0xfffe && size >= 40;
                           if (!plain && !extensible)
                               return "holds compressed or unknown audio (format " +
                                      juce::String(tag) + "), not PCM";
                           if (auto bad = checkFormat(channels, bits); bad.isNotEmpty())
                               return bad;
                           // Example: 2 channels of 24 bits give 6 bytes per frame, the smallest
                           // data chunk accepted below.
                           bytesPerFrame = channels * bits / 8;
                           return checkExtent(id, dataStart, size, fileLength, false);
                       }
                       if (std::memcmp(id, "data", 4) == 0)
                       {
                           if (haveData)
                               return "is corrupt: it has two sound data chunks";
                           haveData = true;
                           // The frame size comes from the format chunk, so sound data seen before
                           // it are refused.
                           if (!haveFormat)
                               return "is corrupt: its sound data come before its format";
                           // In RF64 the ds64 data size takes precedence when nonzero; otherwise
                           // the chunk header's 32-bit size is used.
                           const int64 dataSize = rf64 && rf64DataSize > 0 ? rf64DataSize : size;
                           if (dataStart + dataSize > fileLength)
                               return cutShort(dataSize, fileLength - dataStart);
                           // A data chunk smaller than one frame, say 5 bytes with 6-byte frames,
                           // holds no whole frame.
                           if (dataSize < bytesPerFrame)
                               return "holds no audio";
                           return {};
                       }
                       // Only the chunks the WAV reader loads are checked, with their padding
                       // byte; every other chunk is skipped unchecked.
                       if (isOneOf(id, loadedWavChunks.data(), loadedWavChunks.size()))
                           return checkExtent(id, dataStart, size, fileLength, true);
                       return {};
                   });

    if (error.isNotEmpty())
        return error;
    if (!haveFormat)
        return "is corrupt: it has no format chunk";
    if (!haveData)
        return "is corrupt: it has no sound data chunk";
    return {};
}

juce::String checkAiff(juce::InputStream& in)
{
    const int64 fileLength = in.getTotalLength();
    unsigned char header[12];
    if (!readAt(in, 0, header, 12) || std::memcmp(header, "FORM", 4) != 0 ||
        (std::memcmp(header + 8, "AIFF", 4) != 0 && std::memcmp(header + 8, "AIFC", 4) != 0))
        return "is not an AIFF file";

    // AIFF sizes are big-endian, and FORM's size also counts from byte 8.
    const int64 end = 8 + static_cast<int64>(bigEndian32(header + 4));
    int bytesPerFrame = 0;
    int64 frames = 0, soundStart = 0, soundBytes = 0;
    bool haveCommon = false, haveSound = false;

    const auto error = walkChunks(
        in, 12, end, true,
        [&](const char* id, int64 dataStart, int64 size) -> juce::String
        {
            // Every chunk must lie inside the file except the sound data, whose shortfall is
            // measured against the frame count at the end and reported as cut short.
            if (auto outside = checkExtent(id, dataStart, size, fileLength, false);
                outside.isNotEmpty() && std::memcmp(id, "SSND", 4) != 0)
                return outside;

            // The reader loops over the markers and comments these chunks announce, whatever
            // their size: each takes at least 8 bytes.
            if (std::memcmp(id, "MARK", 4) == 0 || std::memcmp(id, "COMT", 4) == 0)
            {
                unsigned char count[2];
                if (size < 2 || !readAt(in, dataStart, count, 2))
                    return "is corrupt: its " + chunkName(id) + " chunk is too short";
                // Each entry takes at least 8 bytes after the 2-byte count: an 18-byte chunk
                // allows 2 entries, while 3 would need 24 and are refused.
                if (int64{juce::ByteOrder::bigEndianShort(count)} * 8 > size - 2)
                    return "is corrupt: its " + chunkName(id) +
                           " chunk announces more entries than it holds";
                return {};
            }
            if (std::memcmp(id, "FVER", 4) == 0)
            {
                unsigned char version[4];
                if (size < 4 || !readAt(in, dataStart, version, 4))
                    return "is corrupt: its version chunk is too short";
                const auto v = bigEndian32(version);
                // Only a version word of 0 or the one constant here passes.
                if (v != 0 && v != 0xa2805140)
                    return "is an AIFF-C file of an unknown version";
                return {};
            }
            if (std::memcmp(id, "COMM", 4) == 0)
            {
                if (haveCommon)
                    return "is corrupt: it has two format chunks";
                haveCommon = true;
                unsigned char common[22] = {};
                if (size < 18 ||
                    !readAt(in, dataStart, common, juce::jmin(22, static_cast<int>(size))))
                    return "is corrupt: its format chunk is too short";
                const int channels =
                    static_cast<juce::int16>(juce::ByteOrder::bigEndianShort(common));
                // The frame count sits in bytes 2 to 5 and is checked against the sound data once
                // the walk ends.
                frames = bigEndian32(common + 2);
                const int bits =
                    static_cast<juce::int16>(juce::ByteOrder::bigEndianShort(common + 6));
                if (auto bad = checkFormat(channels, bits); bad.isNotEmpty())
                    return bad;
                // The next test reads bytes 8 and 9, the sign and top of the 80-bit rate's
                // exponent (bias 0x3FFF): the sign must be clear, the top byte exactly 0x40 and
                // the next at most 0x1c. 44100 Hz has exponent 0x400E and passes; rates below 2 Hz
                // fail.
                bytesPerFrame = channels * bits / 8;

                // The 80-bit rate, within what the framework's reader decodes (up to 2^29 Hz).
                if ((common[8] & 0x80) != 0 || common[8] <= 0x3f || common[8] > 0x40 ||
                    (common[8] == 0x40 && common[9] > 0x1c))
                    return "is corrupt: its sample rate cannot be read";

                // The compression type is at bytes 18 to 21 and exists only in a chunk longer than
                // 18 bytes; an 18-byte chunk is taken as uncompressed.
                if (size > 18)
                {
                    const char* compression = reinterpret_cast<const char*>(common + 18);
                    static const char* const plain[] = {"NONE", "twos", "sowt"};
                    static const char* const floating[] = {"fl32", "FL32"};
                    // Floating point passes only with 32-bit samples; "NONE", "twos" and "sowt"
                    // are integer PCM in either byte order.
                    if (isOneOf(compression, floating, 2))
                    {
                        if (bits != 32)
                            return "is corrupt: its floating-point samples are not 32-bit";
                    }
                    else if (!isOneOf(compression, plain, 3))
                        return "holds compressed audio (" + chunkName(compression) + "), not PCM";
                }
                return {};
            }
            if (std::memcmp(id, "SSND", 4) == 0)
            {
                if (haveSound)
                    return "is corrupt: it has two sound data chunks";
                if (!haveCommon)
                    return "is corrupt: its sound data come before its format";
                haveSound = true;
                unsigned char offsets[8];
                if (size < 8 || !readAt(in, dataStart, offsets, 8))
                    return "is corrupt: its sound data chunk is too short";
                // The first 4 bytes give where the samples begin, counted after the chunk's 8
                // bytes of offset and block size.
                const int64 offset = bigEndian32(offsets);
                if (offset > size - 8)
                    return "is corrupt: its sound data begin outside their chunk";
                soundStart = dataStart + 8 + offset;
                // Limited to what the file holds: a 1000-byte chunk with offset 0 whose samples
                // begin 500 bytes before the file's end gives 500 bytes.
                soundBytes = juce::jmin(size - 8 - offset, fileLength - soundStart);
                return {};
            }
            return {};
        });

    if (error.isNotEmpty())
        return error;
    if (!haveCommon)
        return "is corrupt: it has no format chunk";
    if (!haveSound)
        return "is corrupt: it has no sound data chunk";
    if (frames == 0)
        return "holds no audio";
    // Example: 100 frames of 4 bytes need 400 bytes, so 300 held bytes report the file as cut
    // short.
    if (frames * bytesPerFrame > soundBytes)
        return cutShort(frames * bytesPerFrame, soundBytes);
    return {};
}
} // namespace AudioFileStructure
