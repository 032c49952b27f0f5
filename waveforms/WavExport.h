#pragma once

#include "OfflineRender.h"

/** Writing a rendered sound as a WAV file without ever losing the file it replaces. */
namespace WavExport
{
/** Writes the sound as a 16-bit stereo WAV file that states the rate it was rendered at.

    The file is written completely to a temporary file beside the target first, which then
    replaces the target in one step: on any failure an existing file of that name stays as it
    was, and no temporary file is left behind. Returns an empty string, or why nothing was
    written. */
juce::String write(const RenderedSound& sound, const juce::File& target);
} // namespace WavExport
