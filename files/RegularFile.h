#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** Opening files that come from outside (sample files, presets, saved states) for reading.

    Only regular files are opened: a pipe, a device or a socket named like a sample or a preset
    is refused before it could block the calling thread (opening a pipe without a writer waits
    for ever). The file is checked before it is opened and again once it is open, so a file
    swapped for something else in between is refused too. */
namespace RegularFile
{
struct Opened
{
    std::unique_ptr<juce::InputStream> stream; // null when the file cannot be read
    juce::int64 size = 0;
    juce::String error; // why not, a phrase to follow the file's name: "does not exist"
};

/** True when the file exists and is a regular file (following symbolic links). */
bool isRegular(const juce::File& file);

/** Opens a regular file for reading; never blocks. */
Opened open(const juce::File& file);

/** Reads a whole regular file of at most maxBytes; otherwise returns nothing and sets error
    to a phrase that follows the file's name, e.g. "is 50.0 MB, more than a ... can be". */
std::optional<juce::MemoryBlock> readAll(const juce::File& file, juce::int64 maxBytes,
                                         juce::String& error);

/** "12.3 KB", "50.0 MB": a byte count for messages. */
juce::String describeSize(juce::int64 bytes);
} // namespace RegularFile
