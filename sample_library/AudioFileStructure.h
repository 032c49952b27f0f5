#pragma once

#include <juce_core/juce_core.h>

/** Checks the chunk structure of a WAV or AIFF file before the framework's readers see it.

    Those readers trust the headers: a file without a sound data chunk, with a data offset
    outside the file, with a data chunk longer than the file, with an unusual sample size or
    hundreds of channels makes them read uninitialised memory, allocate what the header asks,
    or loop for ever. A file passes only when everything the readers use is present once,
    consistent and inside the file: its format (1 to 64 channels of 8, 16, 24 or 32-bit
    samples), its sound data, which must hold every frame the header announces, and every
    chunk the readers load into memory.

    Each check returns an empty string for a sound file, or a phrase that follows the file's
    name ("is corrupt: ..."). The stream's position is left anywhere. */
namespace AudioFileStructure
{
inline constexpr int maxChannels = 64;

/** A RIFF or RF64 WAVE file. */
juce::String checkWav(juce::InputStream& in);

/** An AIFF or AIFF-C file. */
juce::String checkAiff(juce::InputStream& in);
} // namespace AudioFileStructure
