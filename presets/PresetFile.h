#pragma once

#include <juce_core/juce_core.h>

/** The text of a preset file: the state document as the framework writes XML by default (the
    XML declaration, an empty line, CR LF line ends, two-space indents, attributes wrapped at
    60 columns). */
namespace PresetFile
{
/** Writes the document through a temporary file beside the target, which then replaces it:
    a failed write leaves any existing file as it was. On failure the result says why, in
    words for the user (e.g. "cannot write in /home/me/Documents/Pellinax (Permission
    denied)"). */
juce::Result write(const juce::XmlElement& document, const juce::File& target);
} // namespace PresetFile
