/*
 * Converts between the live parameter tree and the XML state document a host stores. createXml
 * writes a copy of the tree with the preset name and file names added. readDocument unwraps
 * incoming bytes, checks the root and mends values. readStrings pulls the extra strings back out,
 * and replaceParameters installs a document as the whole tree. seedParameterOrder rebuilds the
 * tree with one child per ranged parameter, in the processor's order, at its default.
 */
#include "ProcessorState.h"

#include "StateIdentifiers.h"

#include "../presets/ParameterTree.h"
#include "../presets/StateDocument.h"
#include "../sample_library/SampleShaping.h"

namespace ProcessorState
{
std::unique_ptr<juce::XmlElement> createXml(juce::AudioProcessorValueTreeState& parameters,
                                            const juce::String& presetName,
                                            const FileNames& fileNames)
{
    // copyState returns a copy, so the properties set below never reach the live tree.
    auto tree = parameters.copyState();
    StateDocument::replaceNonFiniteValues(tree, parameters);
    tree.setProperty(StateIdentifiers::presetName, presetName, nullptr);
    // Every name is written, so an empty string still becomes an attribute.
    for (std::size_t n = 0; n < fileNames.size(); ++n)
        tree.setProperty(StateIdentifiers::selectedFile[n], fileNames[n], nullptr);
    return tree.createXml();
}

std::unique_ptr<juce::XmlElement> readDocument(const juce::AudioProcessorValueTreeState& parameters,
                                               const void* data, int sizeInBytes,
                                               juce::String& error)
{
    auto xml = StateDocument::unwrap(data, sizeInBytes, error);
    // On failure, the error that unwrap wrote is passed back unchanged.
    if (xml == nullptr)
        return nullptr;
    // A non-empty message from checkRoot rejects the document, and the unique_ptr frees it.
    if (error = StateDocument::checkRoot(*xml, parameters); error.isNotEmpty())
        return nullptr;
    StateDocument::addLegacyValues(*xml);
    StateDocument::repairValues(*xml, parameters);
    StateDocument::addLegacyValues(*xml);
    return xml;
}

std::optional<Strings> readStrings(const juce::AudioProcessorValueTreeState& parameters,
                                   const juce::XmlElement& xml)
{
    // The root tag must match the tree's type before any ValueTree is built.
    if (!xml.hasTagName(parameters.state.getType().toString()))
        return std::nullopt;

    const auto tree = juce::ValueTree::fromXml(xml);
    if (!tree.isValid())
        return std::nullopt;

    Strings strings;
    // presetName stays nullopt when the attribute is missing, so a missing name is told apart from
    // an empty one.
    if (tree.hasProperty(StateIdentifiers::presetName))
        strings.presetName = tree[StateIdentifiers::presetName].toString();
    // A missing attribute reads as a void var, whose text is empty.
    for (std::size_t n = 0; n < strings.fileNames.size(); ++n)
        strings.fileNames[n] = tree[StateIdentifiers::selectedFile[n]].toString();
    return strings;
}

void replaceParameters(juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& xml)
{
    ParameterTree::replace(parameters, juce::ValueTree::fromXml(xml));
}

void seedParameterOrder(juce::AudioProcessorValueTreeState& parameters,
                        const juce::AudioProcessor& processor)
{
    static const juce::Identifier param{"PARAM"}, id{"id"}, value{"value"};

    // The seeded root takes the live tree's type, so the tag check in readStrings still passes.
    juce::ValueTree seeded(parameters.state.getType());
    for (auto* parameter : processor.getParameters())
    {
        // Parameters that are not RangedAudioParameter have no ID here and are left out.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            juce::ValueTree child(param);
            child.setProperty(id, ranged->getParameterID(), nullptr);
            // getDefaultValue is normalised to 0..1; for example, 0.5 on a 0..10 range is stored
            // as 5.
            child.setProperty(value, ranged->convertFrom0to1(ranged->getDefaultValue()), nullptr);
            seeded.appendChild(child, nullptr);
        }
    }
    // A new project shapes its samples by the current rule, and its states and presets say so.
    seeded.setProperty(StateDocument::sampleShapingAttribute,
                       static_cast<int>(SampleShaping::current), nullptr);
    parameters.replaceState(seeded);
}
} // namespace ProcessorState
