#pragma once

#include <juce_core/juce_core.h>

/** Where Pellinax keeps the user's data. Everything that reads or writes presets or samples
    asks these functions. */
namespace DataLocations
{
/** The "Pellinax" folder: the preset folder, and the parent of the sample root.

    On Linux the framework's common documents location is /opt, which users cannot write, so
    the folder lives in the user's documents folder (which follows the XDG settings). Elsewhere
    it lives in the common documents location, shared by all users of the machine. */
juce::File pellinaxFolder();

/** The sample root: the "Samples" folder inside the "Pellinax" folder. */
juce::File sampleRoot();
} // namespace DataLocations
