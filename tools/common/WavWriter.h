#pragma once

#include "files/ReplacingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Writes a WAV file block by block: 16 or 24-bit integer, or 32-bit float. The data go to a
    short-named temporary file beside the target (ReplacingFile), which replaces the target
    only when everything was written, so a failed, abandoned or interrupted write never leaves
    a partial file; a folder, a read-only file or anything but a regular file at the target is
    refused and left as it is. */
class WavFileWriter
{
public:
    WavFileWriter() = default;
    ~WavFileWriter(); // an unfinished file is removed

    /** Starts the file. Returns an empty string, or a message saying what failed. */
    juce::String open(const juce::File& target, double sampleRate, int numChannels,
                      int bitsPerSample);

    /** Appends frames of every channel; false when writing failed. */
    bool write(const float* const* channels, int numFrames);

    /** Completes the file and puts it in place. Returns an empty string or what failed. */
    juce::String finish();

private:
    juce::File target;
    std::unique_ptr<ReplacingFile> replacing;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::int64 frames = 0;
    int channels = 0, bits = 0;
    std::vector<int> integers; // samples converted for an integer file
    std::vector<const int*> pointers;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE(WavFileWriter)
};

/** Writes a whole buffer as a WAV file (see WavFileWriter). Returns an empty string on
    success, else a message saying what failed. */
juce::String writeWavFile(const juce::AudioBuffer<float>& audio, double sampleRate,
                          int bitsPerSample, const juce::File& target);
