#pragma once

#include "DrumInstruments.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

/** The starter kit: 48 one-shots synthesised by the project's own code, eight in each of six
    folders ("Kicks", "Snares", "Claps", "Hats", "Toms", "Transients"), mostly WAV with some
    AIFF, at 44.1 and 48 kHz. The samples of a folder are matched in loudness (BS.1770), and
    none has its true peak above -1 dBTP. */
namespace StarterKit
{
struct Sample
{
    juce::String folder;
    juce::String fileName; // with extension: ".wav" or ".aif"
    double sampleRate;
    int bits;
    std::function<DrumInstruments::Hit(double sampleRate)> render;
};

/** Every sample of the kit. */
const std::vector<Sample>& samples();

/** A sample's audio as its file holds it: synthesised, finished (a rise out of silence, the
    tail cut 63 dB down, a short fade to zero) and levelled with the rest of its folder. */
DrumInstruments::Hit audioOf(const Sample& sample);

/** Renders one sample of the kit into a file; returns an empty string or why it failed. */
juce::String write(const Sample& sample, const juce::File& file);

/** Writes the kit into the folder, a subfolder per kind. Existing files are never
    overwritten. Returns an empty string or what failed; counts the files written. */
juce::String writeAll(const juce::File& folder, int& filesWritten);

enum class InstallResult
{
    installed,
    rootHoldsFolders, // the user already has samples: nothing is touched
    failed
};

/** Installs the kit into the sample root, only when the root holds no folders. */
InstallResult install(const juce::File& sampleRoot, juce::String& message);
} // namespace StarterKit
