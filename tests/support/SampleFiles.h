#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

/** Writes a real sample file for a test: WAV for ".wav", AIFF for ".aif", FLAC for ".flac"
    and Ogg Vorbis for ".ogg" (whose writers ignore `bits` where they cannot use it). */
inline void writeSampleFile(const juce::File& file, const std::vector<std::vector<float>>& channels,
                            double sampleRate, int bits = 24)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::AudioFormat> format;
    int quality = 0;
    if (file.hasFileExtension("aif"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (file.hasFileExtension("flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (file.hasFileExtension("ogg"))
    {
        format = std::make_unique<juce::OggVorbisAudioFormat>();
        bits = 16;
        quality = 4;
    }
    else
        format = std::make_unique<juce::WavAudioFormat>();

    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(channels.size()), bits, {}, quality));
    if (writer == nullptr)
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
    stream.release();

    const auto frames = static_cast<int>(channels.front().size());
    juce::AudioBuffer<float> audio(static_cast<int>(channels.size()), frames);
    for (std::size_t c = 0; c < channels.size(); ++c)
        audio.copyFrom(static_cast<int>(c), 0, channels[c].data(), frames);
    writer->writeFromAudioSampleBuffer(audio, 0, frames);
}

inline void writeMonoFile(const juce::File& file, const std::vector<float>& samples,
                          double sampleRate, int bits = 24)
{
    writeSampleFile(file, {samples}, sampleRate, bits);
}

/** A sine at 48 kHz falling with a 0.1 s time constant, whatever its length: its brightness
    is its frequency, its loudness follows its level. */
inline std::vector<float> decayingSine48k(double hz, float level, double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * 48000.0));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / 48000.0;
        samples[i] = level * static_cast<float>(std::exp(-t / 0.1) *
                                                std::sin(2.0 * 3.141592653589793 * hz * t));
    }
    return samples;
}

/** A decaying tone: a usable stand-in for a one-shot. */
inline std::vector<float> decayingTone(int frames, double cyclesPerFrame, float peak = 0.8f)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            peak * static_cast<float>(std::exp(-3.0 * i / frames) *
                                      std::sin(2.0 * 3.141592653589793 * cyclesPerFrame * i));
    return data;
}
