#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** Where a layer's sample lies: its path below the library folder it was chosen in (the
    sample root or a library folder) and that folder. States and presets carry it beside the
    file's name (which older versions read alone), as the root attributes "samplePath1" to
    "samplePath3" and "sampleLibrary1" to "sampleLibrary3", so that a name held by two
    folders restores the file that was chosen. */
struct SamplePlace
{
    juce::String relativePath; // "Vendor/Kicks/bd_01.flac", with "/" between folders
    juce::String library;      // the library folder's full path

    bool isEmpty() const noexcept { return relativePath.isEmpty(); }
    bool operator==(const SamplePlace& other) const
    {
        return relativePath == other.relativePath && library == other.library;
    }
};

namespace SamplePlaces
{
using Places = std::array<SamplePlace, 3>;

inline const std::array<juce::Identifier, 3> pathAttributes{juce::Identifier{"samplePath1"},
                                                            juce::Identifier{"samplePath2"},
                                                            juce::Identifier{"samplePath3"}};
inline const std::array<juce::Identifier, 3> libraryAttributes{juce::Identifier{"sampleLibrary1"},
                                                               juce::Identifier{"sampleLibrary2"},
                                                               juce::Identifier{"sampleLibrary3"}};

/** The place of a file in the libraries of this sample root (the deepest library holding
    it); empty for a file outside them, or none. */
SamplePlace of(const juce::File& file, const juce::File& sampleRoot);

/** Reads layer (0 to 2)'s place from a state or preset tree; empty when absent. */
SamplePlace read(const juce::ValueTree& tree, int layer);
SamplePlace read(const juce::XmlElement& xml, int layer);

/** Writes layer's place into a tree or document, or takes the attributes away for an empty
    place (so a tree never carries an older file's place). */
void write(juce::ValueTree& tree, int layer, const SamplePlace& place);
void write(juce::XmlElement& xml, int layer, const SamplePlace& place);

/** The file a restore takes for a remembered place and name: the place in its library when
    that holds a sample file of that name, else the same relative path in any library of
    this root (a library moved to another disk or machine); none otherwise. A path that would
    lead outside its library (absolute, "..") finds nothing. */
juce::File find(const SamplePlace& place, const juce::String& fileName,
                const juce::File& sampleRoot);
} // namespace SamplePlaces
