#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

/** The plug-in's saved state: the parameter tree as XML with root "op", one "PARAM" child per
    parameter, and the root attributes "presetName" and "selectedFile1" to "selectedFile3",
    and "sampleShaping" (StateDocument::sampleShapingAttribute) in states and presets made
    since samples are shaped by a rule the document names. */
namespace ProcessorState
{
using FileNames = std::array<juce::String, 3>;

/** The state document for the tree's current values. The live tree is not changed: the four
    attributes are set on a copy, keeping the places of those the tree already carries. A
    value that is not a finite number is saved as its parameter's default. */
std::unique_ptr<juce::XmlElement> createXml(juce::AudioProcessorValueTreeState& parameters,
                                            const juce::String& presetName,
                                            const FileNames& fileNames);

/** The state document inside a host's saved data, with its parameter values made usable
    (StateDocument::repairValues). Null, with error saying why, when the data are not a
    Pellinax state or not one that can be read safely (too large, too deeply nested). */
std::unique_ptr<juce::XmlElement> readDocument(const juce::AudioProcessorValueTreeState& parameters,
                                               const void* data, int sizeInBytes,
                                               juce::String& error);

/** What a state document carries besides the parameters. */
struct Strings
{
    std::optional<juce::String> presetName; // absent when the document has no such attribute
    FileNames fileNames;                    // empty for a missing attribute
};

/** The strings of a state document, or nothing when its root is not the tree's type. */
std::optional<Strings> readStrings(const juce::AudioProcessorValueTreeState& parameters,
                                   const juce::XmlElement& xml);

/** Makes the document the whole parameter tree: every parameter takes exactly its value from
    its "PARAM" child, the host is told, and the root's attributes become the live tree's
    properties (see ParameterTree::replace). */
void replaceParameters(juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& xml);

/** Puts one "PARAM" child per parameter, at its default, into the tree in the processor's
    parameter order, so that saved states and presets list the parameters in that order, and
    marks the tree with the current sample shaping rule (a new project's). */
void seedParameterOrder(juce::AudioProcessorValueTreeState& parameters,
                        const juce::AudioProcessor& processor);
} // namespace ProcessorState
