#include "StateDocument.h"

#include "../files/MessageText.h"
#include "../files/SafeXml.h"

#include <cmath>
#include <map>
#include <optional>

namespace
{
const juce::Identifier paramType{"PARAM"}, idAttribute{"id"}, valueAttribute{"value"};

/** The number a whole text holds, read as the framework writes numbers (independent of the
    locale), or nothing when the text is not exactly one number. */
std::optional<double> numberIn(const juce::String& text)
{
    auto start = text.getCharPointer().findEndOfWhitespace();
    if (start.isEmpty())
        return std::nullopt;
    auto end = start;
    const double value = juce::CharacterFunctions::readDoubleValue(end);
    if (end == start || !end.findEndOfWhitespace().isEmpty())
        return std::nullopt;
    return value;
}

juce::String describeRange(const juce::NormalisableRange<float>& range)
{
    return juce::String(range.start) + " to " + juce::String(range.end);
}

float defaultOf(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getDefaultValue());
}

} // namespace

namespace StateDocument
{
std::unique_ptr<juce::XmlElement> unwrap(const void* data, int sizeInBytes, juce::String& error)
{
    auto document = SafeXml::parseBinary(data, static_cast<std::size_t>(juce::jmax(0, sizeInBytes)),
                                         SafeXml::documentLimits, error);
    if (document == nullptr && error.contains("binary wrapper"))
        error = "is not a saved Pellinax state";
    return document;
}

std::unique_ptr<juce::XmlElement> parse(const juce::MemoryBlock& text, juce::String& error)
{
    return SafeXml::parse(text.getData(), text.getSize(), SafeXml::documentLimits, error);
}

juce::String checkRoot(const juce::XmlElement& document,
                       const juce::AudioProcessorValueTreeState& parameters)
{
    const auto type = parameters.state.getType().toString();
    if (document.hasTagName(type))
        return {};
    return "is not a Pellinax document (its root element is " +
           MessageText::quoted(document.getTagName(), 40) + ", not \"" + type + "\")";
}

juce::StringArray repairValues(juce::XmlElement& document,
                               const juce::AudioProcessorValueTreeState& parameters)
{
    // The tree reads each parameter from the last child carrying its id, whatever the child's
    // tag: that one is repaired too when it is not a "PARAM". Other children of other tags are
    // kept as they came; they never reach the sound.
    std::map<juce::String, const juce::XmlElement*> read;
    for (const auto* child : document.getChildIterator())
        read[child->getStringAttribute(idAttribute)] = child;

    juce::StringArray notes;
    for (auto* child : document.getChildIterator())
    {
        const auto id = child->getStringAttribute(idAttribute);
        auto* parameter = parameters.getParameter(id);
        if (parameter == nullptr || !child->hasAttribute(valueAttribute) ||
            (!child->hasTagName(paramType.toString()) && read[id] != child))
            continue;

        // An element may carry "value" twice: this reads the first, the tree the last. Only
        // the first is kept, so both read the value checked here.
        const auto first = child->getStringAttribute(valueAttribute);
        while (child->hasAttribute(valueAttribute))
            child->removeAttribute(valueAttribute);
        child->setAttribute(valueAttribute, first);

        const auto text = child->getStringAttribute(valueAttribute);
        const auto name = MessageText::quoted(parameter->getParameterID(), 40);
        const auto& range = parameter->getNormalisableRange();
        const auto number = numberIn(text);

        if (!number || !std::isfinite(*number))
        {
            const auto fallback = defaultOf(*parameter);
            child->setAttribute(valueAttribute, static_cast<double>(fallback));
            notes.add(name + " is " + MessageText::quoted(text, 40) +
                      ", not a number: it takes its default, " + juce::String(fallback));
        }
        else if (*number < range.start || *number > range.end)
        {
            const double nearest = *number < range.start ? range.start : range.end;
            child->setAttribute(valueAttribute, nearest);
            notes.add(name + " is " + MessageText::quoted(text, 40) + ", outside " +
                      describeRange(range) + ": it takes " + juce::String(nearest));
        }
    }
    return notes;
}

void addLegacyValues(juce::XmlElement& document)
{
    for (const auto& legacy : legacyValues)
    {
        bool present = false;
        for (auto* child : document.getChildWithTagNameIterator(paramType.toString()))
            present = present || child->getStringAttribute(idAttribute) == legacy.id;
        if (present)
            continue;
        auto* child = document.createNewChildElement(paramType.toString());
        child->setAttribute(idAttribute, legacy.id);
        child->setAttribute(valueAttribute, static_cast<double>(legacy.value));
    }
}

std::optional<int> sampleShapingNumber(const juce::ValueTree& tree)
{
    if (!tree.hasProperty(sampleShapingAttribute))
        return std::nullopt;
    const auto number = numberIn(tree[sampleShapingAttribute].toString());
    if (!number || *number != std::floor(*number) || std::abs(*number) > 1000.0)
        return 0;
    return static_cast<int>(*number);
}

void replaceNonFiniteValues(juce::ValueTree& tree,
                            const juce::AudioProcessorValueTreeState& parameters)
{
    // As in repairValues: the "PARAM" children, and the child of another tag the tree reads a
    // parameter from (the last carrying its id).
    std::map<juce::String, juce::ValueTree> read;
    for (auto child : tree)
        read[child[idAttribute].toString()] = child;

    for (auto child : tree)
    {
        const auto id = child[idAttribute].toString();
        if (!child.hasType(paramType) &&
            (read[id] != child || parameters.getParameter(id) == nullptr))
            continue;
        const double value = child.getProperty(valueAttribute, 0.0);
        if (std::isfinite(value))
            continue;
        if (auto* parameter = parameters.getParameter(child[idAttribute].toString()))
            child.setProperty(valueAttribute, defaultOf(*parameter), nullptr);
        else
            child.removeProperty(valueAttribute, nullptr);
    }
}
} // namespace StateDocument
