#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The samples of a WAV file, every channel; empty when it cannot be read as WAV. */
inline juce::AudioBuffer<float> readWavSamples(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels),
                                   static_cast<int>(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
