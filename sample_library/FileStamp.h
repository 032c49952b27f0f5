#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** What a file on disk looked like at one moment: its size and its modification time to the
    file system's full precision. Two equal stamps of one path mean the file was not rewritten
    in between, as far as the file system can tell. A missing file has an invalid stamp,
    which equals no valid one. */
struct FileStamp
{
    bool valid = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;

    static FileStamp of(const juce::File& file);

    /** The modification time of a file or folder in the file system's own ticks; 0 when it
        does not exist. A folder's changes when entries are added, removed or renamed in it. */
    static std::int64_t modificationTicks(const juce::File& fileOrFolder);

    bool operator==(const FileStamp& other) const noexcept
    {
        return valid == other.valid && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp& other) const noexcept { return !(*this == other); }
};
