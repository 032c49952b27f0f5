/*
 * Builds the user's data folders from the framework's special locations: one folder in the user or
 * common documents location, chosen by platform, and its Samples child.
 */
#include "DataLocations.h"

namespace DataLocations
{
juce::File pellinaxFolder()
{
#if JUCE_LINUX || JUCE_BSD
    const auto location = juce::File::userDocumentsDirectory;
#else
    const auto location = juce::File::commonDocumentsDirectory;
#endif
    return juce::File::getSpecialLocation(location).getChildFile("Pellinax");
}

juce::File sampleRoot()
{
    return pellinaxFolder().getChildFile("Samples");
}
} // namespace DataLocations
