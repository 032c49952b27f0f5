#pragma once

#include "OfflineRender.h"

/** Writing a rendered sound as a WAV file without ever losing the file it replaces. */
namespace WavExport
{
/** The sample formats an export can be written in. */
enum class Format
{
    int16,
    int24,
    float32
};

/** The format of an export until the user picks another: 24-bit, room enough below the
    loudest hit for the quietest tail. */
inline constexpr Format defaultFormat = Format::int24;

/** The formats in the order the user is offered them. */
inline constexpr Format allFormats[] = {Format::int16, Format::int24, Format::float32};

/** The format's bits per sample (32 for float). */
int bitsOf(Format format);

/** How the format is named to the user: "16-bit", "24-bit", "32-bit float". */
juce::String nameOf(Format format);

/** Writes the sound as a stereo WAV file in the format, stating the rate it was rendered at,
    tagged as made by Pellinax; comment, when given, goes into the file's comment field.

    The file is written completely beside the target first and synced to the disk, then takes
    the target's place in one step (ReplacingFile): on any failure an existing file of that
    name stays as it was, and no temporary file is left behind. Returns an empty string, or why
    nothing was written. The sound is written as it is: keeping it below full scale is the
    caller's (ExportLevel). */
juce::String write(const RenderedSound& sound, const juce::File& target,
                   Format format = defaultFormat, const juce::String& comment = {});
} // namespace WavExport
