#pragma once

#include "../processor/engine/EngineSettings.h"

#include <array>
#include <vector>

/** The sounds the waveform views draw, rendered as the plug-in plays them: the layers' playback
    data through an engine of their own (never the processor's), with the parameters' values
    of the moment. Plain functions of their input, for any thread. */
namespace SoundPreview
{
using Samples = std::vector<float>;

struct Input
{
    /** Each layer's first playback channel, exactly as its voice is handed it (empty for an
        empty layer). */
    std::array<Samples, 3> layers;
    /** The parameters' values as the engine reads them. */
    EngineSettings settings;
    /** The gain after the engine ("Master Gain"), linear. */
    float masterGain = 1.0f;
    double sampleRate = 44100.0;
};

/** Layer 0, 1 or 2 alone as it sounds in the hit: its envelope, filter, gain, and its pitch
    with the hit's (so a higher pitch ends it sooner), through no combined shaping and no
    master gain. It is rendered even while its "Active" switch is off (as it would sound).
    Holds as many frames as the layer's data: a layer pitched down runs past the end. */
Samples layer(const Input& input, int layer);

/** The frames the hit spans at its own pitch: its active layers' data one after another in
    cut mode, else the longest of them. */
std::size_t hitLength(const Input& input);

/** The whole hit as the plug-in puts it out (the layers, the combined stage, master gain),
    over hitLength frames: nothing while "Active 4" is off. */
Samples hit(const Input& input);
} // namespace SoundPreview
