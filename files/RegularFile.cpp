/*
 * Opens files for reading only when they are regular files, and reads whole ones under a size
 * limit. On Windows the checks go through juce::File. Elsewhere the path is examined with stat,
 * opened non-blocking and examined again with fstat. The open descriptor is then handed to
 * DescriptorInputStream, which owns it and reads with pread. readAll builds on open on both
 * platforms, and describeSize words the byte counts its errors quote.
 */
#include "RegularFile.h"

#if JUCE_WINDOWS
namespace RegularFile
{
bool isRegular(const juce::File& file)
{
    return file.existsAsFile();
}

Opened open(const juce::File& file)
{
    Opened opened;
    // The checks run from most to least specific, so a folder is named as such rather than as
    // missing.
    if (file.isDirectory())
        opened.error = "is a folder, not a file";
    else if (!file.existsAsFile())
        opened.error = "does not exist";
    else if (auto stream = file.createInputStream(); stream == nullptr)
        opened.error = "cannot be read";
    else
    {
        opened.size = stream->getTotalLength();
        opened.stream = std::move(stream);
    }
    return opened;
}
} // namespace RegularFile
#else
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Reads an open file descriptor at a position of its own (pread), so that no seek is needed
    and the stream never blocks: the descriptor is known to be a regular file. */
class DescriptorInputStream final : public juce::InputStream
{
public:
    // Takes ownership of an open descriptor and closes it when destroyed. The length is fixed
    // here, so data appended later are never read.
    DescriptorInputStream(int descriptorToOwn, juce::int64 length)
        : descriptor(descriptorToOwn)
        , size(length)
    {
    }

    ~DescriptorInputStream() override { ::close(descriptor); }

    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return position; }

    /** As with a file, the position may pass the end; reads there return nothing. */
    bool setPosition(juce::int64 newPosition) override
    {
        position = juce::jmax(juce::int64{0}, newPosition);
        return true;
    }

    int read(void* destination, int maxBytes) override
    {
        if (maxBytes <= 0 || position >= size)
            return 0;

        auto* bytes = static_cast<char*>(destination);
        int total = 0;
        // pread may return fewer bytes than asked, so the loop reads on until maxBytes are in or
        // the file ends, advancing position by each count.
        while (total < maxBytes)
        {
            const auto count =
                ::pread(descriptor, bytes + total, static_cast<std::size_t>(maxBytes - total),
                        static_cast<off_t>(position));
            // A read interrupted by a signal before any data arrived is retried.
            if (count < 0 && errno == EINTR)
                continue;
            // Zero means end of file and a negative count another error; either way the bytes
            // already read are returned, so a short total is the only sign of failure.
            if (count <= 0)
                break;
            total += static_cast<int>(count);
            position += count;
        }
        return total;
    }

private:
    const int descriptor;
    const juce::int64 size;
    juce::int64 position = 0;
};

juce::String describeOpenError(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return "does not exist";
    case EACCES:
    case EPERM:
        return "cannot be read: permission denied";
    default:
        return "cannot be opened: " + juce::String(std::strerror(error));
    }
}

juce::String describeKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISFIFO(mode))
        return "is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    // Anything else that is not a regular file, folder, FIFO or socket, such as a character or
    // block device, gets this phrase.
    return "is a device, not a regular file";
}
} // namespace

namespace RegularFile
{
bool isRegular(const juce::File& file)
{
    struct stat status = {};
    // stat follows symbolic links, so a link to a regular file counts as regular and a dangling
    // one does not.
    return ::stat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG(status.st_mode);
}

Opened open(const juce::File& file)
{
    Opened opened;
    const auto path = file.getFullPathName().toStdString();

    // Look before opening: opening some devices already does something.
    struct stat before = {};
    if (::stat(path.c_str(), &before) != 0)
    {
        opened.error = describeOpenError(errno);
        return opened;
    }
    if (!S_ISREG(before.st_mode))
    {
        opened.error = describeKind(before.st_mode);
        return opened;
    }

    // Non-blocking, in case the name now leads to a pipe; checked again once open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
    {
        opened.error = describeOpenError(errno);
        return opened;
    }

    struct stat after = {};
    // fstat describes what was actually opened, so a name swapped for a pipe or a device between
    // stat and open is refused here and the descriptor closed.
    if (::fstat(descriptor, &after) != 0 || !S_ISREG(after.st_mode))
    {
        opened.error = describeKind(after.st_mode);
        ::close(descriptor);
        return opened;
    }

    opened.size = static_cast<juce::int64>(after.st_size);
    opened.stream = std::make_unique<DescriptorInputStream>(descriptor, opened.size);
    return opened;
}
} // namespace RegularFile
#endif

namespace RegularFile
{
std::optional<juce::MemoryBlock> readAll(const juce::File& file, juce::int64 maxBytes,
                                         juce::String& error)
{
    auto opened = open(file);
    if (opened.stream == nullptr)
    {
        error = opened.error;
        return std::nullopt;
    }
    // Checked before any read, so an oversized file costs no memory.
    if (opened.size > maxBytes)
    {
        error = "is " + describeSize(opened.size) + ", more than the " + describeSize(maxBytes) +
                " such a file can hold";
        return std::nullopt;
    }

    juce::MemoryBlock data;
    // An empty file skips the read and yields an empty block; otherwise a read shorter than the
    // size taken at opening is refused.
    if (opened.size > 0 &&
        opened.stream->readIntoMemoryBlock(data, static_cast<ssize_t>(opened.size)) !=
            static_cast<std::size_t>(opened.size))
    {
        error = "could not be read to its end";
        return std::nullopt;
    }
    return data;
}

juce::String describeSize(juce::int64 bytes)
{
    // Powers of 1024 with one decimal: 12345 bytes gives 12.1 KB, 52428800 gives 50.0 MB.
    if (bytes < 1024)
        return juce::String(bytes) + " bytes";
    if (bytes < 1024 * 1024)
        return juce::String(static_cast<double>(bytes) / 1024.0, 1) + " KB";
    return juce::String(static_cast<double>(bytes) / (1024.0 * 1024.0), 1) + " MB";
}
} // namespace RegularFile
