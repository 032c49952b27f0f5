#pragma once

#include <juce_core/juce_core.h>

/** The parameter IDs. Each ID is also the parameter's display name. Per-slot IDs are the
    family word, a space and the slot number: slots 1 to 3 are the sample layers, slot 4 the
    combined stage. */
namespace ParameterIds
{
inline constexpr int numLayers = 3;
inline constexpr int numSlots = 4;

// Families with one parameter per slot (1 to 4).
inline constexpr const char* attack = "Attack";
inline constexpr const char* decay = "Decay";
inline constexpr const char* sustain = "Sustain";
inline constexpr const char* release = "Release";
inline constexpr const char* filter = "Filter";
inline constexpr const char* pitch = "Pitch";
inline constexpr const char* gain = "Gain";
inline constexpr const char* phaseInvert = "Phase Invert";
inline constexpr const char* reverse = "Reverse";
inline constexpr const char* active = "Active";

// Families with one parameter per layer (1 to 3).
inline constexpr const char* holdFolder = "Hold Folder";
inline constexpr const char* lock = "Lock";

// Global parameters.
inline constexpr const char* compress = "Compress";
inline constexpr const char* reverb = "Reverb";
inline constexpr const char* masterGain = "Master Gain";
inline constexpr const char* pitchTracking = "Pitch Tracking";
inline constexpr const char* cut = "Cut";
// Appended after the first 51: how pitched layers and loaded files are read between frames.
inline constexpr const char* quality = "Quality";

// Appended after the first 51: how notes play.
inline constexpr const char* velocity = "Velocity"; // 0 to 100 %: velocity sets the level
inline constexpr const char* overlap = "Overlap";   // off: a new hit chokes the last one

/** The ID of a per-slot or per-layer parameter, e.g. slot ("Attack", 1) is "Attack 1". */
inline juce::String slot(const char* family, int number)
{
    return juce::String(family) + " " + juce::String(number);
}
} // namespace ParameterIds
