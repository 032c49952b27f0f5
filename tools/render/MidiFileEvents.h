#pragma once

#include "TimedEvents.h"

#include <juce_core/juce_core.h>

/** Reading a standard MIDI file into the events a VST3 host delivers to an instrument. */
namespace MidiFileEvents
{
/** The note-ons, note-offs and polyphonic pressure of every track and channel, placed at the
    nearest sample at the given rate through the file's tempo map, in time order (events at
    one sample keep the order of their tracks and of the file). Controllers, pitch bend,
    program changes, channel pressure and system-exclusive messages are left out: a VST3 host
    turns them into parameter changes or drops them. Throws RenderError when the file cannot
    be read, is not a MIDI file, holds no note-on or lasts longer than two hours. */
TimedEvents read(const juce::File& file, double sampleRate);
} // namespace MidiFileEvents
