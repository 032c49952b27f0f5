#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Sounds kept in formats the product does not read, for labelled sets only: the first
    sample of a Gravis patch (.pat, as MIDI patch sets ship them) and headerless 16-bit
    big-endian mono files (.raw). */
namespace RawSounds
{
struct Sound
{
    std::vector<float> samples;
    double sampleRate = 0.0;
};

/** The first sample of a patch; empty when the file is not one. */
Sound firstSampleOfPatch(const juce::File& file);

/** A headerless file of 16-bit big-endian mono samples at the given rate. */
Sound bigEndianRaw(const juce::File& file, double sampleRate);
} // namespace RawSounds
