#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

/** The name under which the keep button saves the current hit, without asking. */
namespace KeepName
{
/** The three samples' names without their extensions, joined by " + " (layers without a
    sample left out; "Kept hit" when none has one), followed by " 2", " 3", ... when a preset
    of that name exists already, so that a kept hit never replaces a preset. Characters a
    preset name cannot hold become "-". */
juce::String freeName(const std::array<juce::String, 3>& sampleFileNames,
                      const std::function<bool(const juce::String& name)>& taken);
} // namespace KeepName
