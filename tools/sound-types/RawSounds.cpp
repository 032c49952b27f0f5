/*
 * Decodes two sound formats into float samples in [-1, 1) along with their rate. For a patch, the
 * code checks the signature, then reads the first sample's byte length, rate and format flags at
 * fixed offsets past the headers. A raw file is read as pairs of bytes forming signed 16-bit
 * values. On failure, both return no samples and a rate of 0.
 */
#include "RawSounds.h"

namespace RawSounds
{
Sound firstSampleOfPatch(const juce::File& file)
{
    juce::MemoryBlock block;
    // 335 is the header size plus the offset to the sample data, so a shorter file cannot hold a
    // sample.
    if (!file.loadFileAsData(block) || block.getSize() < 335 ||
        std::memcmp(block.getData(), "GF1PATCH1", 9) != 0)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    // Reads count bytes little-endian: 0x44, 0xAC gives 0xAC44 = 44100.
    const auto little = [&](size_t at, int count)
    {
        unsigned value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | bytes[at + static_cast<size_t>(i)];
        return value;
    };
    constexpr size_t header = 239; // file, instrument and layer headers
    const auto length = static_cast<size_t>(little(header + 8, 4));
    const auto rate = little(header + 20, 2);
    const auto modes = bytes[header + 55];
    const bool sixteenBits = (modes & 1) != 0, isUnsigned = (modes & 2) != 0;
    constexpr size_t data = header + 96;
    if (rate == 0 || data + length > block.getSize())
        return {};
    Sound sound;
    sound.sampleRate = rate;
    if (sixteenBits)
        for (size_t i = 0; i + 1 < length; i += 2)
        {
            const auto raw = static_cast<int>(little(data + i, 2));
            // Unsigned samples are centred by subtracting 32768, and signed ones are two's
            // complement, so raw 65535 is -1. An odd last byte is skipped.
            const int value = isUnsigned ? raw - 32768 : (raw >= 32768 ? raw - 65536 : raw);
            sound.samples.push_back(static_cast<float>(value) / 32768.0f);
        }
    else
        for (size_t i = 0; i < length; ++i)
        {
            const int raw = bytes[data + i];
            const int value = isUnsigned ? raw - 128 : (raw >= 128 ? raw - 256 : raw);
            sound.samples.push_back(static_cast<float>(value) / 128.0f);
        }
    return sound;
}

Sound bigEndianRaw(const juce::File& file, double sampleRate)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block))
        return {};
    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    Sound sound;
    sound.sampleRate = sampleRate;
    for (size_t i = 0; i + 1 < block.getSize(); i += 2)
    {
        // High byte first: 0x80, 0x00 gives 32768, which becomes -32768 and then -1.0.
        const int raw = (bytes[i] << 8) | bytes[i + 1];
        sound.samples.push_back(static_cast<float>(raw >= 32768 ? raw - 65536 : raw) / 32768.0f);
    }
    return sound;
}
} // namespace RawSounds
