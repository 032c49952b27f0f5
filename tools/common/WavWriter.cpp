#include "WavWriter.h"

#include "files/MessageText.h"

#include <algorithm>
#include <cstring>

WavFileWriter::~WavFileWriter()
{
    writer.reset(); // closes the stream before the temporary file is deleted
}

juce::String WavFileWriter::open(const juce::File& file, double sampleRate, int numChannels,
                                 int bitsPerSample)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return "unsupported bit depth " + juce::String(bitsPerSample) + " (use 16, 24 or 32)";

    target = file;
    channels = numChannels;
    bits = bitsPerSample;
    replacing = std::make_unique<ReplacingFile>(file);
    if (replacing->getError().isNotEmpty())
        return replacing->getError();
    auto stream = std::make_unique<juce::FileOutputStream>(replacing->getTemporaryFile(), 1 << 18);
    if (!stream->openedOk())
        return "cannot write to " + MessageText::quoted(file.getParentDirectory()) + ": " +
               stream->getStatus().getErrorMessage();

    juce::WavAudioFormat wav;
    writer.reset(wav.createWriterFor(stream.get(), sampleRate,
                                     static_cast<unsigned int>(numChannels), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return "cannot create a WAV writer for this format";
    stream.release(); // the writer owns the stream now
    return {};
}

namespace
{
using Floats = float __attribute__((vector_size(16)));
using Doubles = double __attribute__((vector_size(32)));
using Longs = long long __attribute__((vector_size(32)));
using Ints = int __attribute__((vector_size(16)));

/** Float samples as 32-bit integers, exactly as juce::AudioFormatWriter converts them:
    scaled to full scale in double precision, clipped there, rounded to nearest even. Four at
    a time: adding 1.5 * 2^52 leaves the rounded integer in the low bits. */
void toIntegers(const float* in, int* out, int n) noexcept
{
    constexpr double fullScale = 2147483647.0;
    const Doubles top = {fullScale, fullScale, fullScale, fullScale};
    const Doubles bottom = -top - 1.0;
    const Doubles shift = {6755399441055744.0, 6755399441055744.0, 6755399441055744.0,
                           6755399441055744.0};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Floats four;
        std::memcpy(&four, in + i, sizeof(four));
        Doubles scaled = __builtin_convertvector(four, Doubles) * top;
        scaled = scaled < bottom ? bottom : scaled;
        scaled = scaled > top ? top : scaled;
        const Doubles shifted = scaled + shift;
        Longs bits;
        std::memcpy(&bits, &shifted, sizeof(bits));
        const Ints result = __builtin_convertvector(bits, Ints);
        std::memcpy(out + i, &result, sizeof(result));
    }
    for (; i < n; ++i)
    {
        const double scaled =
            std::clamp(static_cast<double>(in[i]) * fullScale, -fullScale - 1.0, fullScale);
        const double shifted = scaled + 6755399441055744.0;
        long long bits;
        std::memcpy(&bits, &shifted, sizeof(bits));
        out[i] = static_cast<int>(bits);
    }
}
} // namespace

bool WavFileWriter::write(const float* const* data, int numFrames)
{
    if (writer == nullptr || failed)
        return false;

    if (bits == 32)
        failed = !writer->writeFromFloatArrays(data, channels, numFrames);
    else
    {
        // Integer files: the conversion to integers here, in chunks, as vector code.
        constexpr int chunk = 4096;
        integers.resize(static_cast<std::size_t>(channels * chunk));
        pointers.assign(static_cast<std::size_t>(channels) + 1, nullptr);
        for (int start = 0; start < numFrames && !failed; start += chunk)
        {
            const int n = std::min(chunk, numFrames - start);
            for (int c = 0; c < channels; ++c)
            {
                int* out = integers.data() + c * chunk;
                toIntegers(data[c] + start, out, n);
                pointers[static_cast<std::size_t>(c)] = out;
            }
            failed = !writer->write(pointers.data(), n);
        }
    }
    frames += numFrames;
    return !failed;
}

juce::String WavFileWriter::finish()
{
    if (writer == nullptr)
        return "writing " + MessageText::quoted(target) + " failed";
    writer.reset(); // writes the final header and closes the file
    if (failed)
        return "writing " + MessageText::quoted(target) + " failed";

    // A full disk shows as a short file: the writer itself reports nothing when it flushes.
    const auto dataBytes = frames * channels * (bits / 8);
    if (replacing->getTemporaryFile().getSize() < dataBytes)
        return "writing " + MessageText::quoted(target) + " failed (is the disk full?)";

    return replacing->commit();
}

juce::String writeWavFile(const juce::AudioBuffer<float>& audio, double sampleRate,
                          int bitsPerSample, const juce::File& target)
{
    WavFileWriter writer;
    if (auto error = writer.open(target, sampleRate, audio.getNumChannels(), bitsPerSample);
        error.isNotEmpty())
        return error;
    writer.write(audio.getArrayOfReadPointers(), audio.getNumSamples());
    return writer.finish(); // says when the write failed
}
