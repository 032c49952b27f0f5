#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The text of a preset file: the state document as the framework writes XML by default (the
    XML declaration, an empty line, CR LF line ends, two-space indents, attributes wrapped at
    60 columns). */
namespace PresetFile
{
/** Writes the document through a short-named temporary file beside the target, which then
    replaces it: a failed write leaves any existing file as it was, and a read-only target or a
    folder of that name is never replaced. Returns an empty string, or why nothing was
    written. */
juce::String write(const juce::XmlElement& document, const juce::File& target);

/** Reads a preset file: a regular file of at most the size a Pellinax document can have,
    holding a document SafeXml accepts. Null with error set to a message naming the file when
    it is not one. The root element is not checked here. */
std::unique_ptr<juce::XmlElement> read(const juce::File& file, juce::String& error);
} // namespace PresetFile
