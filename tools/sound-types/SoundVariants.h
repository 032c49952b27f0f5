#pragma once

#include <vector>

/** Variations of a labelled sound for training, so that the classifier learns the kind of
    sound rather than one library's colour: pitched up and down (resampled, as a sampler
    plays it), tilted darker and brighter, with a short room, and cut short. Plain C++. */
namespace SoundVariants
{
using Channels = std::vector<std::vector<float>>;

/** Up to count variations of the channels (all of equal length, at one rate), each at the
    same rate as the original. */
std::vector<Channels> of(const Channels& original, double sampleRate, int count);
} // namespace SoundVariants
