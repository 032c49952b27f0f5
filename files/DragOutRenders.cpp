/*
 * Finds and deletes old drag-out renders. A file must pass a name test, be a regular file that is
 * not a link, and carry the drag-out comment in its WAV header. Only then does removeOld, which
 * also checks the file's age, delete it.
 */
#include "DragOutRenders.h"

#include "RegularFile.h"

#include <cstring>

namespace
{
/** "<name> <number>.wav", as a drag names its render. */
bool hasDragOutName(const juce::String& fileName)
{
    if (!fileName.endsWith(".wav"))
        return false;
    // Example: "Kick 12.wav" gives stem "Kick 12" and number "12". " 12.wav" fails the length
    // test, and "12.wav" fails for having no space.
    const auto stem = fileName.dropLastCharacters(4);
    const auto number = stem.fromLastOccurrenceOf(" ", false, false);
    return stem.containsChar(' ') && number.isNotEmpty() && number.containsOnly("0123456789") &&
           stem.length() > number.length() + 1;
}

std::uint32_t readLittleEndian32(const char* bytes)
{
    return juce::ByteOrder::littleEndianInt(bytes);
}

/** True when the WAV header (the chunks before the sound data) holds a LIST INFO chunk whose
    comment is the drag-out comment. The header of a render is a few hundred bytes. */
bool carriesDragOutComment(const juce::File& file)
{
    constexpr int headerBytes = 4096;
    auto opened = RegularFile::open(file);
    if (opened.stream == nullptr)
        return false;
    juce::HeapBlock<char> header(headerBytes, true);
    const int size = opened.stream->read(header.get(), headerBytes);
    // Only the first 4096 bytes are read, so a comment placed after them is not found.
    if (size < 12 || std::memcmp(header.get(), "RIFF", 4) != 0 ||
        std::memcmp(header.get() + 8, "WAVE", 4) != 0)
        return false;

    const juce::String wanted(DragOutRenders::dragOutComment);
    int chunk = 12;
    while (chunk + 8 <= size)
    {
        const char* id = header.get() + chunk;
        const auto length = readLittleEndian32(id + 4);
        // Reaching the data chunk ends the search, so only chunks before the sound count. A length
        // beyond the bytes read makes the whole header count as not carrying the comment.
        if (std::memcmp(id, "data", 4) == 0 || length > static_cast<std::uint32_t>(size))
            return false;
        const int end = chunk + 8 + static_cast<int>(length);
        if (std::memcmp(id, "LIST", 4) == 0 && end <= size && length >= 4 &&
            std::memcmp(id + 8, "INFO", 4) == 0)
        {
            // Each INFO field is an id, a little-endian length and its bytes, and it must lie
            // wholly inside the LIST chunk.
            for (int field = chunk + 12; field + 8 <= end;)
            {
                const char* fieldId = header.get() + field;
                const auto fieldLength = static_cast<int>(
                    std::min(readLittleEndian32(fieldId + 4), static_cast<std::uint32_t>(size)));
                if (field + 8 + fieldLength > end)
                    break;
                if (std::memcmp(fieldId, "ICMT", 4) == 0 &&
                    juce::String::fromUTF8(fieldId + 8, fieldLength) == wanted)
                    return true;
                // Odd lengths are padded to even: a 5-byte field at offset 100 is followed by one
                // at 114.
                field += 8 + fieldLength + (fieldLength & 1);
            }
        }
        chunk = end + static_cast<int>(length & 1);
    }
    return false;
}
} // namespace

namespace DragOutRenders
{
bool isDragOutRender(const juce::File& file)
{
    // The name test runs first because it reads nothing from disk; the file is opened only if the
    // other checks pass.
    return hasDragOutName(file.getFileName()) && !file.isSymbolicLink() &&
           RegularFile::isRegular(file) && carriesDragOutComment(file);
}

int removeOld(const juce::File& folder, juce::Time now)
{
    if (!folder.isDirectory())
        return 0;
    const auto oldest = now - juce::RelativeTime::days(maxAgeDays);
    int removed = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*.wav", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        // The file must be strictly older than the cutoff, and it is counted only when its
        // deletion succeeds.
        if (file.getLastModificationTime() < oldest && isDragOutRender(file) && file.deleteFile())
            ++removed;
    }
    return removed;
}
} // namespace DragOutRenders
