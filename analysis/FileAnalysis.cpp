/*
 * ofFile decodes the file with the given SampleFile, collects a read pointer per channel, and
 * hands them to ofAudio. ofAudio runs SoundAnalyser over the audio and classifies the resulting
 * descriptors with SoundTypeModel.
 */
#include "FileAnalysis.h"

#include "SoundTypeModel.h"

#include "../sample_library/SampleFile.h"

namespace FileAnalysis
{
Analysis ofAudio(const std::vector<const float*>& channels, int numFrames, double sampleRate)
{
    const auto result = SoundAnalyser::analyse(channels, numFrames, sampleRate);
    Analysis analysis;
    analysis.measurements = result.measurements;
    analysis.descriptors = result.descriptors;
    analysis.type = SoundTypeModel::classify(result.descriptors);
    return analysis;
}

std::optional<Analysis> ofFile(const SampleFile& reader, const juce::File& file,
                               juce::String& error)
{
    auto contents = reader.read(file, error);
    if (!contents)
        return std::nullopt;
    // These pointers point into the buffer held by contents, which stays alive until ofAudio has
    // returned.
    std::vector<const float*> channels;
    for (int channel = 0; channel < contents->audio.getNumChannels(); ++channel)
        channels.push_back(contents->audio.getReadPointer(channel));
    return ofAudio(channels, contents->audio.getNumSamples(), contents->sampleRate);
}
} // namespace FileAnalysis
