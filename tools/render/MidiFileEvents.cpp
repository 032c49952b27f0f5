#include "MidiFileEvents.h"

#include "RenderError.h"

#include <algorithm>
#include <cmath>

namespace MidiFileEvents
{
namespace
{
constexpr double longestSeconds = 2.0 * 60.0 * 60.0;

bool deliveredAsEvent(const juce::MidiMessage& message)
{
    return message.isNoteOnOrOff() || message.isAftertouch();
}
} // namespace

TimedEvents read(const juce::File& file, double sampleRate)
{
    const auto name = file.getFullPathName();
    if (!file.existsAsFile())
        throw RenderError(RenderError::unreadableInput,
                          "the MIDI file " + name + " does not exist");

    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        throw RenderError(RenderError::unreadableInput,
                          "cannot open " + name + ": " + stream.getStatus().getErrorMessage());

    juce::MidiFile midi;
    if (!midi.readFrom(stream, false))
        throw RenderError(RenderError::unreadableInput, name + " is not a standard MIDI file");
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
            if (!(seconds >= 0.0) || seconds > longestSeconds)
                throw RenderError(RenderError::unreadableInput,
                                  name + " lasts longer than two hours: too long to render");
            hasNoteOn = hasNoteOn || message.isNoteOn();
            events.push_back(
                {static_cast<juce::int64>(std::llround(seconds * sampleRate)), message});
        }
    }

    if (!hasNoteOn)
        throw RenderError(RenderError::unreadableInput,
                          name + " holds no note-on: there is nothing to play");

    // Tracks are merged by time; at one sample, earlier tracks and earlier events come first.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.sample < b.sample; });
    return events;
}
} // namespace MidiFileEvents
