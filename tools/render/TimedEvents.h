#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** A MIDI message at a sample position counted from the start of a render. */
struct TimedEvent
{
    juce::int64 sample = 0;
    juce::MidiMessage message;
};

/** Events in the order they are played: by sample, and in their own order at one sample. */
using TimedEvents = std::vector<TimedEvent>;
