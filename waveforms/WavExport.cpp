/*
 * Writes a rendered stereo sound as a WAV file. write checks the target and the sound first.
 * encode then builds the whole file in memory with JUCE's WAV writer and RIFF info metadata, and
 * ReplacingFile puts the bytes in place. bitsOf and nameOf map each Format to its bit depth and to
 * the label users see; ExportFormatSetting stores those same labels.
 */
#include "WavExport.h"

#include "../files/ReplacingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int channels = 2;

/** The WAV file's bytes, built in memory so that writing the file can be checked as a whole. */
bool encode(const RenderedSound& sound, WavExport::Format format, const juce::String& comment,
            juce::MemoryBlock& bytes)
{
    juce::StringPairArray metadata;
    metadata.set(juce::WavAudioFormat::riffInfoSoftware, "Pellinax");
    if (comment.isNotEmpty())
        metadata.set(juce::WavAudioFormat::riffInfoComment2, comment);

    // The stream writes into bytes from its start rather than appending to what it holds.
    auto stream = std::make_unique<juce::MemoryOutputStream>(bytes, false);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), sound.sampleRate, channels, WavExport::bitsOf(format), metadata, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    // The writer completes the header when it is destroyed.
    const bool written =
        writer->writeFromAudioSampleBuffer(sound.audio, 0, sound.audio.getNumSamples());
    writer.reset();
    return written;
}

juce::String quoted(const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}
} // namespace

namespace WavExport
{
int bitsOf(Format format)
{
    switch (format)
    {
    case Format::int16:
        return 16;
    case Format::int24:
        return 24;
    case Format::float32:
        return 32;
    }
    // Reached only for a value outside the enumerators; it falls back to 24 bits.
    return 24;
}

juce::String nameOf(Format format)
{
    // Integer formats are named from their bit depth: int16 gives "16-bit".
    return format == Format::float32 ? juce::String("32-bit float")
                                     : juce::String(bitsOf(format)) + "-bit";
}

juce::String write(const RenderedSound& sound, const juce::File& target, Format format,
                   const juce::String& comment)
{
    // These checks run before any encoding, so a bad target or an empty sound is reported without
    // building the file, and each message names the problem for the user.
    if (target == juce::File())
        return "No file was chosen.";
    if (target.isDirectory())
        return quoted(target) + " is a folder.";
    if (!target.getParentDirectory().isDirectory())
        return "The folder of " + quoted(target) + " does not exist.";
    if (target.exists() && !target.hasWriteAccess())
        return quoted(target) + " is read-only.";
    if (sound.audio.getNumChannels() != channels || !(sound.sampleRate > 0.0))
        return "There is no sound to write.";

    juce::MemoryBlock bytes;
    if (!encode(sound, format, comment, bytes))
        return "The sound could not be encoded as WAV.";

    if (const auto error = ReplacingFile::write(target, bytes); error.isNotEmpty())
        return "The file was not written: " + error + ".";
    return {};
}
} // namespace WavExport
