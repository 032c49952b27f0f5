#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

/** The document a host's saved state and a preset file share: root "op" (the parameter tree's
    type), one "PARAM" child per parameter with its "id" and its "value" in the parameter's own
    range. Both come from outside, so both are read with SafeXml's limits and have their
    values checked before the tree takes them. */
namespace StateDocument
{
/** The document inside a saved state, as the framework's copyXmlToBinary wraps it (a magic
    number, the text's length, the UTF-8 text). Null with error set to a phrase when the data
    are not such a wrapper or the text is not a document SafeXml accepts. */
std::unique_ptr<juce::XmlElement> unwrap(const void* data, int sizeInBytes, juce::String& error);

/** The document in a file's text. Null with error set to a phrase when it is not one. */
std::unique_ptr<juce::XmlElement> parse(const juce::MemoryBlock& text, juce::String& error);

/** Empty when the document's root is the tree's type; otherwise a phrase saying it is not a
    Pellinax document. */
juce::String checkRoot(const juce::XmlElement& document,
                       const juce::AudioProcessorValueTreeState& parameters);

/** Makes every parameter value in the document usable before the tree takes it: a value that
    is not a number (or not finite) becomes the parameter's default, and one outside the
    parameter's range becomes the nearest end of the range. Children of unknown parameters and
    children without a value are left to the tree. Returns a note for each value changed. */
juce::StringArray repairValues(juce::XmlElement& document,
                               const juce::AudioProcessorValueTreeState& parameters);

/** The value a document saved before a parameter existed gives it: the value that plays as
    that version played, where the new default would sound different. */
struct LegacyValue
{
    const char* id;
    float value;
};

/** One row per parameter added after the first version. */
inline constexpr LegacyValue legacyValues[] = {
    {"Quality", 0.0f},  // "Classic": linear reading
    {"Velocity", 0.0f}, // velocity set no level
    {"Overlap", 0.0f},  // a new hit choked the last one
};

/** Adds a PARAM child with its legacy value for every parameter of legacyValues that the
    document lacks, so that the tree restores the old sound rather than keeping whatever it
    holds. Call on every state or preset document before the tree takes it. */
void addLegacyValues(juce::XmlElement& document);

/** The root attribute naming how the layers' samples are trimmed and faded when loaded (the
    number of a SampleShaping rule). States and presets saved before it existed lack it. */
inline const juce::Identifier sampleShapingAttribute{"sampleShaping"};

/** The number the tree's sampleShaping attribute holds, or nothing when it has none (a
    document saved before the attribute existed). Text that is not a whole number gives 0. */
std::optional<int> sampleShapingNumber(const juce::ValueTree& tree);

/** Puts defaults in place of values that are not finite numbers in a copy of the tree about
    to be written, so that a value a host set to NaN is never saved. */
void replaceNonFiniteValues(juce::ValueTree& tree,
                            const juce::AudioProcessorValueTreeState& parameters);
} // namespace StateDocument
