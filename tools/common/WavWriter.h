#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Writes audio to a WAV file: 16 or 24-bit integer, or 32-bit float. The data go to a short-
    named temporary file beside the target first (ReplacingFile), so a failed or interrupted
    write never leaves a partial file, and a folder, a read-only file or anything but a
    regular file at the target is refused and left as it is. Returns an empty string on
    success, else a message saying what failed. */
juce::String writeWavFile(const juce::AudioBuffer<float>& audio, double sampleRate,
                          int bitsPerSample, const juce::File& target);
