#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

/** Reads a one-shot sample file (".wav" or ".aif", through the framework's basic formats)
    whole into memory, refusing anything that would leave a layer half-loaded. */
class SampleFile
{
public:
    /** The longest one-shot accepted, in seconds of the file's own rate. */
    static constexpr double maxSeconds = 60.0;

    struct Contents
    {
        juce::AudioBuffer<float> audio; // every channel, every frame
        double sampleRate = 0.0;
    };

    SampleFile();

    /** The file's audio, or nothing with `error` saying why: a missing file or a folder, a
        format no reader knows, no frames, more than maxSeconds or the largest 32-bit frame
        count, a file shorter than its header claims, or a read that fails. */
    std::optional<Contents> read(const juce::File& file, juce::String& error) const;

private:
    mutable juce::AudioFormatManager formats;
};
