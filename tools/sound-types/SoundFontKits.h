#pragma once

#include "analysis/SoundType.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Drum kits of SoundFonts played note by note through fluidsynth (a command-line synthesiser
    run for labelled sets only, never by the product): each note of a kit whose number says
    its type plainly becomes one hit, at a few velocities. */
namespace SoundFontKits
{
/** How a kit's notes name its sounds: the General MIDI drum map (the kits of bank 128, on
    the drum channel), or the map of the acoustic kits that ship as one preset of bank 0
    (36 kick, 38 and 40 snare, 41 to 47 toms, 42 to 48 hats, 49 to 60 cymbals...). */
enum class NoteMap
{
    generalMidi,
    acousticKit
};

/** The type a note of a kit (program) plays in the map; none for a note that says no one
    type (a side stick, a ride's bell, a whistle, a brush's slap or swirl, the orchestra kit's
    timpani) or is not in the map. */
std::optional<SoundType> typeOfNote(NoteMap map, int program, int note);

struct Hit
{
    std::vector<float> left, right;
    double sampleRate = 44100.0;
    int program = 0, note = 0, velocity = 0;
    SoundType type = SoundType::other;
};

/** Every typed note of the given kits (programs) at the given velocities, each as rendered
    from its note-on to its end (silent renders are left out); error says why nothing could
    be rendered. */
std::vector<Hit> render(const juce::File& soundFont, NoteMap map, const std::vector<int>& programs,
                        const std::vector<int>& velocities, juce::String& error);
} // namespace SoundFontKits
