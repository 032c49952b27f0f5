#pragma once

#include "TimedEvents.h"

#include "processor/PluginProcessor.h"

#include <functional>

/** Plays MIDI events through the plug-in's processor as a host does: block after block of a
    fixed size from time zero, each block's events at their offsets in it. Message thread. */
namespace BlockPlayer
{
/** Receives the rendered audio: two channels, a number of frames. */
using Sink = std::function<void(const float* const* channels, int numFrames)>;

/** Lets the engine take the layers' data with one block that is not kept, then plays the
    events from sample 0 until the last one has been played and the hit has ended, passing
    the audio on. Frames after the last sound that are exactly zero in both channels are not
    passed on. A hit that still sounds ten minutes after the last event is cut off there.
    Returns the number of frames passed on. */
juce::int64 play(AudioPluginAudioProcessor& processor, const TimedEvents& events, int blockSize,
                 const Sink& sink);

/** One note-on at sample 0, at full velocity: a single hit. */
TimedEvents singleNote(int note);
} // namespace BlockPlayer
