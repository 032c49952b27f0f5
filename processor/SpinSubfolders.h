#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/** Whether each layer's spin also draws from the subfolders of the folder its browser shows.
    A project keeps the three switches in the state's root attribute "spinSubfolders" ("1 0 0":
    layer 1's first), written only while one is on, so that a state with all off is the same
    as before the switches existed; older versions ignore it, and a state without it (or with
    text that is not three switches) has all off. */
namespace SpinSubfolders
{
using Switches = std::array<bool, 3>;

inline const juce::Identifier attribute{"spinSubfolders"};

/** "1 0 0", or empty when all are off. */
juce::String toText(const Switches& switches);

/** The switches the text names; all off for anything else. */
Switches parse(const juce::String& text);
} // namespace SpinSubfolders
