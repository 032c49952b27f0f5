#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

/** Reads a one-shot sample file (WAV, AIFF, FLAC or Ogg Vorbis, through the framework's basic
    formats, chosen by the file's first bytes whatever its extension: see SampleFormats) whole into
   memory, refusing anything that would leave a layer half-loaded, read memory it should not, or
   poison the sound. */
class SampleFile
{
public:
    /** The longest one-shot accepted, in seconds of the file's own rate. */
    static constexpr double maxSeconds = 60.0;

    struct Contents
    {
        juce::AudioBuffer<float> audio; // the first two channels (one for a mono file)
        double sampleRate = 0.0;
    };

    SampleFile();

    /** The file's audio, or nothing with `error` saying why, naming the file: it is missing, a
        folder, a pipe or device, unreadable, of a format no reader knows, broken (a WAV or
        AIFF file whose chunks are missing, inconsistent or outside the file; see
        AudioFileStructure), without frames, longer than maxSeconds or the largest 32-bit frame
        count, or it holds samples that are not finite numbers. Channels after the second
        are not read. */
    std::optional<Contents> read(const juce::File& file, juce::String& error) const;

private:
    mutable juce::AudioFormatManager formats;
};
