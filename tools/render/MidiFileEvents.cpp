/*
 * Reads a whole MIDI file from disk with a size cap and parses it with juce::MidiFile. It converts
 * tick timestamps to seconds through the tempo map, and keeps only note-on, note-off and
 * polyphonic aftertouch messages from every track, each paired with its nearest sample index. Any
 * failure throws RenderError::unreadableInput. The result is stable-sorted by sample.
 */
#include "MidiFileEvents.h"

#include "RenderError.h"

#include "files/MessageText.h"
#include "files/RegularFile.h"

#include <algorithm>
#include <cmath>

namespace MidiFileEvents
{
namespace
{
constexpr double longestSeconds = 2.0 * 60.0 * 60.0;
// A 16 MiB cap passed to RegularFile::readAll; anything larger is refused before parsing.
constexpr juce::int64 maxBytes = 16 * 1024 * 1024;

// isAftertouch is per-key pressure; channel pressure, controllers and pitch bend fail this test.
bool deliveredAsEvent(const juce::MidiMessage& message)
{
    return message.isNoteOnOrOff() || message.isAftertouch();
}
} // namespace

TimedEvents read(const juce::File& file, double sampleRate)
{
    // Only a regular file of a size a MIDI file can have: a pipe would block the read.
    const auto name = MessageText::quoted(file);
    juce::String error;
    const auto data = RegularFile::readAll(file, maxBytes, error);
    if (!data)
        throw RenderError(RenderError::unreadableInput, "the MIDI file " + name + " " + error);

    juce::MemoryInputStream stream(*data, false);
    juce::MidiFile midi;
    if (!midi.readFrom(stream, false))
        throw RenderError(RenderError::unreadableInput, name + " is not a standard MIDI file");
    // Must run before the loop reads timestamps, or getTimeStamp would give ticks rather than
    // seconds.
    midi.convertTimestampTicksToSeconds();

    TimedEvents events;
    bool hasNoteOn = false;
    for (int track = 0; track < midi.getNumTracks(); ++track)
    {
        for (const auto* holder : *midi.getTrack(track))
        {
            const auto& message = holder->message;
            if (!deliveredAsEvent(message))
                continue;
            const double seconds = message.getTimeStamp();
            // The negated comparison also rejects a NaN timestamp.
            if (!(seconds >= 0.0) || seconds > longestSeconds)
                throw RenderError(RenderError::unreadableInput,
                                  name + " lasts longer than two hours: too long to render");
            hasNoteOn = hasNoteOn || message.isNoteOn();
            // Rounded to the nearest sample: 0.5 s at 44100 Hz gives sample 22050.
            events.push_back(
                {static_cast<juce::int64>(std::llround(seconds * sampleRate)), message});
        }
    }

    // A file holding only note-offs or pressure fails here too.
    if (!hasNoteOn)
        throw RenderError(RenderError::unreadableInput,
                          name + " holds no note-on: there is nothing to play");

    // Tracks are merged by time; at one sample, earlier tracks and earlier events come first.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.sample < b.sample; });
    return events;
}
} // namespace MidiFileEvents
