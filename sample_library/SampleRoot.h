#pragma once

#include <juce_core/juce_core.h>

/** The sample root as the browser shows it: its folders, and the sample files in each (see
    SampleFormats), in the browser's order (natural order, ignoring case; hidden entries left out).
 */
namespace SampleRoot
{
/** The folders directly inside the root. */
juce::Array<juce::File> folders(const juce::File& root);

/** The sample files directly inside a folder. */
juce::Array<juce::File> samplesIn(const juce::File& folder);

/** True for a file the browser lists: a sample extension in any case ("Kick.WAV", "Hat.Aiff"). */
bool isSampleFile(const juce::File& file);

/** A layer's sample by its file name (with extension, without folder): the file of that name
    in the first folder of the root that holds one, or none. */
juce::File find(const juce::File& root, const juce::String& fileName);

/** The same search over the given folders, in their order. The name is taken literally (no
    wildcards); a name that is not a plain file name ("..", a path) finds nothing. */
juce::File findIn(const juce::Array<juce::File>& searched, const juce::String& fileName);

/** The entry of that name directly inside a folder. Unlike juce::File::getChildFile, a name
    such as "~kick.wav" stays inside the folder. */
juce::File child(const juce::File& folder, const juce::String& name);
} // namespace SampleRoot
