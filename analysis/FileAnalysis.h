#pragma once

#include "SoundAnalyser.h"
#include "SoundType.h"

#include <juce_core/juce_core.h>

#include <optional>

class SampleFile;

/** Reads a sample file and measures it: its measurements, its descriptors and its type. Any
    thread but the audio thread; one SampleFile per thread. */
namespace FileAnalysis
{
struct Analysis
{
    SoundMeasurements measurements;
    SoundDescriptorValues descriptors{};
    SoundType type = SoundType::other;
};

/** The analysis of a decoded sample. */
Analysis ofAudio(const std::vector<const float*>& channels, int numFrames, double sampleRate);

/** The analysis of a file, or nothing with error saying why the file cannot be read. */
std::optional<Analysis> ofFile(const SampleFile& reader, const juce::File& file,
                               juce::String& error);
} // namespace FileAnalysis
