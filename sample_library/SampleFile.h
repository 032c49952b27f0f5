#pragma once

#include "SampleFormats.h"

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

    /** What a file's header says, read without its audio: the format its bytes show, its
        length, rate and channels. */
    struct Facts
    {
        SampleFormats::Kind kind = SampleFormats::Kind::unknown;
        juce::int64 frames = 0;
        double sampleRate = 0.0;
        int channels = 0;

        double seconds() const noexcept
        {
            return sampleRate > 0.0 ? static_cast<double>(frames) / sampleRate : 0.0;
        }
    };

    /** The header's facts, after the same structure checks as read(); nothing, with `error`
        saying why, for a file read() would refuse before reading its audio. */
    std::optional<Facts> readFacts(const juce::File& file, juce::String& error) const;

private:
    /** A reader over the file's audio after every check of its structure, or nothing with
        `error` saying why (without the file's name). */
    std::unique_ptr<juce::AudioFormatReader>
    openReader(const juce::File& file, SampleFormats::Kind& kind, juce::String& error) const;

    mutable juce::AudioFormatManager formats;
};
