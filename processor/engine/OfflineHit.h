#pragma once

#include "EngineSettings.h"
#include "HitEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The hit as it sounds at one moment, for rendering away from the host's audio (an export):
    an engine of its own holding copies of the layers' data, the settings of that moment, and
    the master gain the plug-in applies after the engine. Rendering it never touches the engine
    the host plays, so an export in the middle of a bounce leaves the bounce as it was.

    One thread at a time; nothing else plays this engine. */
struct OfflineHit
{
    HitEngine engine;
    EngineSettings settings;
    float masterGain = 1.0f; // linear
    double sampleRate = 0.0;

    /** Renders the next block into out, replacing what it held, as the plug-in's processBlock
        renders a block without MIDI: the engine with the settings, then the master gain. */
    void render(const BlockOutput& out);

private:
    juce::MidiBuffer noMidi;
};
