/*
 * Builds WAV and AIFF files as byte vectors in memory. Small writers append 16-bit, 32-bit and
 * four-character fields in either byte order. chunk() wraps a payload in an id and a size, and
 * wavFile() or aiffFile() puts a RIFF or FORM header in front whose size covers everything after
 * it. Tests combine chunks with concat or by listing them, then writeBytes stores the result on
 * disk.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

/** WAV and AIFF files built byte by byte, so that a test can make exactly the broken header it
    needs: a chunk left out, a size that lies, an offset outside the file. */
namespace AudioFileBytes
{
using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, int v, bool big)
{
    // Only the low 16 bits are kept, so -1 is written as FF FF.
    const auto u = static_cast<std::uint16_t>(v);
    if (big)
        b.insert(b.end(), {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
    else
        b.insert(b.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)});
}

inline void put32(Bytes& b, std::uint32_t v, bool big)
{
    // Big endian writes the top byte first: 0x01020304 becomes 01 02 03 04, and little endian
    // writes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (big ? 24 - 8 * i : 8 * i)));
}

inline void putId(Bytes& b, const char* id)
{
    b.insert(b.end(), id, id + 4);
}

/** A chunk: its id, its size (the payload's, unless another is given), the payload and a pad
    byte for an odd payload. */
inline Bytes chunk(const char* id, const Bytes& payload, bool big, long long declaredSize = -1)
{
    Bytes b;
    putId(b, id);
    // A negative declaredSize means the real payload length. Any value of zero or more is written
    // as given, so a test can state a size the payload does not match.
    put32(b,
          static_cast<std::uint32_t>(declaredSize >= 0 ? declaredSize
                                                       : static_cast<long long>(payload.size())),
          big);
    b.insert(b.end(), payload.begin(), payload.end());
    // The pad byte is not counted in the size field, so a 3-byte payload gets a size of 3 but
    // takes 12 bytes in all.
    if (payload.size() % 2 != 0)
        b.push_back(0);
    return b;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// --- WAV ---------------------------------------------------------------------------------

inline Bytes wavFormat(int tag, int channels, int rate, int bits)
{
    Bytes b;
    put16(b, tag, false);
    put16(b, channels, false);
    put32(b, static_cast<std::uint32_t>(rate), false);
    // Byte rate and block align follow from the arguments: 44100 Hz, 2 channels and 16 bits give
    // 176400 and 4.
    put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8), false);
    put16(b, channels * bits / 8, false);
    put16(b, bits, false);
    return chunk("fmt ", b, false);
}

/** 32-bit float samples. */
inline Bytes floatSamples(const std::vector<float>& samples)
{
    Bytes b;
    for (const float sample : samples)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &sample, 4);
        put32(b, bits, false);
    }
    return b;
}

/** 16-bit samples, little or big endian. */
inline Bytes pcm16(const std::vector<float>& samples, bool big)
{
    Bytes b;
    for (const float sample : samples)
        put16(b, static_cast<int>(std::lround(sample * 32767.0f)), big);
    return b;
}

inline Bytes wavFile(std::initializer_list<Bytes> chunks)
{
    Bytes body;
    putId(body, "WAVE");
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    putId(b, "RIFF");
    // The RIFF size counts the WAVE id and all chunks, but not its own eight header bytes.
    put32(b, static_cast<std::uint32_t>(body.size()), false);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// --- AIFF --------------------------------------------------------------------------------

/** The 80-bit extended float AIFF uses for its sample rate. */
inline Bytes extended80(double rate)
{
    int exponent = 0;
    // frexp returns a mantissa in [0.5, 1), so 44100 becomes 0.6729... times 2^16. Scaling it by
    // 2^64 sets the top bit of the 64-bit integer, and the exponent field becomes 16382 + 16 =
    // 16398.
    const double mantissa = std::frexp(rate, &exponent); // rate = mantissa * 2^exponent
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    Bytes b;
    put16(b, 16382 + exponent, true);
    put32(b, static_cast<std::uint32_t>(bits >> 32), true);
    put32(b, static_cast<std::uint32_t>(bits), true);
    return b;
}

inline Bytes aiffCommon(int channels, std::uint32_t frames, int bits, double rate)
{
    Bytes b;
    put16(b, channels, true);
    put32(b, frames, true);
    put16(b, bits, true);
    const auto r = extended80(rate);
    b.insert(b.end(), r.begin(), r.end());
    return chunk("COMM", b, true);
}

inline Bytes aiffSound(const Bytes& samples, std::uint32_t offset = 0)
{
    Bytes b;
    // The offset and block size come before the samples. A nonzero offset moves where a reader
    // starts, and a test can set it past the data.
    put32(b, offset, true);
    put32(b, 0, true);
    b.insert(b.end(), samples.begin(), samples.end());
    return chunk("SSND", b, true);
}

inline Bytes aiffFile(std::initializer_list<Bytes> chunks)
{
    Bytes body;
    putId(body, "AIFF");
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    putId(b, "FORM");
    put32(b, static_cast<std::uint32_t>(body.size()), true);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline void writeBytes(const juce::File& file, const Bytes& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.data(), bytes.size());
}
} // namespace AudioFileBytes
