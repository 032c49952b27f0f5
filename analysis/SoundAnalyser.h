#pragma once

#include "SoundMeasurements.h"

#include <vector>

/** Measures one decoded sample: plain C++ over its channels, no files and no window. Cheap
    enough to run over a whole library in the background (a one-shot of a second costs a few
    milliseconds, its decoding included): the spectrum is taken over at most the first two
    seconds from the onset, the pitch over a 40 ms window after the peak. Any thread; not the
    audio thread (it allocates). */
namespace SoundAnalyser
{
struct Result
{
    SoundMeasurements measurements;
    SoundDescriptorValues descriptors{};
};

/** Channels of equal length numFrames at sampleRate (one or more; a stereo pair counts as
    a stereo sample, a single channel as a mono sample centred in the mix). */
Result analyse(const std::vector<const float*>& channels, int numFrames, double sampleRate);
} // namespace SoundAnalyser
