/*
 * Copies a list of files into one folder, driven by useTimeSlice: each slice either settles
 * sources that need no copying, or moves one chunk from the open input stream into a
 * ReplacingFile's temporary file. Once a source's data are all in, finishCopy checks the write and
 * the size, then commits the temporary under a free name. Any failure goes through abandonCopy,
 * which drops the streams and the temporary and records the reason in that source's outcome. When
 * every source is settled, the outcomes go to the callback on the message thread.
 */
#include "SampleCopy.h"

#include "SampleRoot.h"

#include "../files/RegularFile.h"

#include <filesystem>
#include <system_error>

namespace
{
std::filesystem::path pathOf(const juce::File& file)
{
    return std::filesystem::path(file.getFullPathName().toStdString());
}

/** True when an entry of that name exists, a dangling link included. */
bool nameTaken(const juce::File& file)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(pathOf(file), error));
}

// Falls back to a fixed phrase so that messages never end in empty parentheses.
juce::String reason(const juce::Result& result)
{
    return result.getErrorMessage().isNotEmpty() ? result.getErrorMessage()
                                                 : juce::String("unknown error");
}
} // namespace

SampleCopy::SampleCopy(juce::Array<juce::File> files, juce::File destinationFolder,
                       Finished whenFinished)
    : sources(std::move(files))
    , folder(std::move(destinationFolder))
    , onFinished(std::move(whenFinished))
{
}

SampleCopy::~SampleCopy()
{
    // Cancelling first keeps a pending callback from running on a destroyed object. The streams
    // close before the temporary is dropped, so no handle stays open on its file.
    cancelPendingUpdate();
    closeStreams();
    temporary.reset();
}

juce::File SampleCopy::freeNameFor(const juce::File& destinationFolder,
                                   const juce::String& fileName)
{
    auto candidate = SampleRoot::child(destinationFolder, fileName);
    if (!nameTaken(candidate))
        return candidate;

    // A leading dot marks a hidden name, not an extension: "Kick.wav" tries "Kick (2).wav",
    // ".kick" tries ".kick (2)" and "a.tar.gz" tries "a.tar (2).gz".
    const bool hasExtension = fileName.containsChar('.') && !fileName.startsWithChar('.');
    const auto stem = hasExtension ? fileName.upToLastOccurrenceOf(".", false, false) : fileName;
    const auto extension = hasExtension ? fileName.fromLastOccurrenceOf(".", true, false) : "";
    for (int n = 2; n < 100000; ++n)
    {
        candidate =
            SampleRoot::child(destinationFolder, stem + " (" + juce::String(n) + ")" + extension);
        if (!nameTaken(candidate))
            break;
    }
    return candidate;
}

int SampleCopy::useTimeSlice()
{
    if (finished)
        return -1;

    if (input == nullptr)
    {
        // Settle sources until one needs copying, or none is left.
        while (nextSource < sources.size())
            if (beginCopy(sources[nextSource++]))
                return 0;

        // Set before the async update, so isFinished() is already true when the callback runs.
        finished = true;
        triggerAsyncUpdate();
        return -1;
    }

    if (copyChunk())
        finishCopy();
    return 0;
}

bool SampleCopy::beginCopy(const juce::File& source)
{
    // The outcome is pushed first because abandonCopy writes to outcomes.back(), so its errors
    // land on this source.
    outcomes.push_back({source, {}, {}, false});
    auto& outcome = outcomes.back();

    if (!source.existsAsFile())
    {
        outcome.error = source.isDirectory() ? "it is a folder" : "it no longer exists";
        return false;
    }

    // The file itself, or another name for it, already in the folder.
    std::error_code error;
    const auto sameName = SampleRoot::child(folder, source.getFileName());
    // equivalent also catches a hard or symbolic link in the folder that names the same file. When
    // sameName does not exist it returns false, so the copy goes ahead.
    if (source.getParentDirectory() == folder ||
        std::filesystem::equivalent(pathOf(source), pathOf(sameName), error))
    {
        outcome.alreadyThere = true;
        outcome.copy = sameName;
        return false;
    }

    if (!folder.isDirectory())
    {
        outcome.error = "the folder " + folder.getFileName() + " no longer exists";
        return false;
    }

    // Only a regular file: a pipe or a device dropped here would block the copying thread.
    auto opened = RegularFile::open(source);
    if (opened.stream == nullptr)
    {
        outcome.error = "it " + opened.error;
        return false;
    }
    input = std::move(opened.stream);

    // Hidden, and not a sample name, so that no list shows it while it fills.
    temporary = std::make_unique<ReplacingFile>(SampleRoot::child(folder, source.getFileName()),
                                                ReplacingFile::Target::newFile);
    if (temporary->getError().isNotEmpty())
    {
        abandonCopy("the folder cannot be written (" + temporary->getError() + ")");
        return false;
    }
    output = std::make_unique<juce::FileOutputStream>(temporary->getTemporaryFile());
    if (output->failedToOpen())
    {
        abandonCopy("the folder cannot be written (" + reason(output->getStatus()) + ")");
        return false;
    }

    if (buffer == nullptr)
        buffer.malloc(chunkSize);
    bytesCopied = 0;
    return true;
}

bool SampleCopy::copyChunk()
{
    const int read = input->read(buffer.get(), chunkSize);
    if (read < 0)
    {
        abandonCopy("it cannot be read");
        return false;
    }
    if (read > 0 && !output->write(buffer.get(), static_cast<size_t>(read)))
    {
        abandonCopy("writing failed (" + reason(output->getStatus()) + ")");
        return false;
    }
    bytesCopied += read;
    // A read of zero bytes also ends the copy, so a stream that never reports exhaustion cannot
    // keep the slices going.
    return input->isExhausted() || read == 0;
}

void SampleCopy::finishCopy()
{
    if (input == nullptr)
        return; // abandoned while copying

    // The expected length and the write status are taken before closeStreams destroys both
    // streams.
    const auto expected = input->getTotalLength();
    output->flush();
    const bool written = output->getStatus().wasOk();
    const auto writeStatus = output->getStatus();
    closeStreams();

    if (!written)
    {
        abandonCopy("writing failed (" + reason(writeStatus) + ")");
        return;
    }
    // Both the bytes read and the temporary's size on disk must equal the length the source
    // reported, so a source that shrank or grew while being copied is rejected.
    if (bytesCopied != expected || temporary->getTemporaryFile().getSize() != expected)
    {
        abandonCopy("the copy came out incomplete");
        return;
    }

    // Another program may take a name between our look and our rename: try the next one.
    auto& outcome = outcomes.back();
    juce::String error;
    // Up to 100 names are tried, but only while commitAsNew reports the name as taken; any other
    // failure stops at once.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto destination = freeNameFor(folder, outcome.source.getFileName());
        bool taken = false;
        error = temporary->commitAsNew(destination, taken);
        if (error.isEmpty())
        {
            outcome.copy = destination;
            temporary.reset();
            return;
        }
        if (!taken)
            break;
    }
    abandonCopy("it could not be given a name in the folder (" + error + ")");
}

void SampleCopy::abandonCopy(const juce::String& error)
{
    closeStreams();
    temporary.reset();
    if (!outcomes.empty())
        outcomes.back().error = error;
}

void SampleCopy::closeStreams()
{
    input.reset();
    output.reset();
}

void SampleCopy::handleAsyncUpdate()
{
    // The owner may destroy this object from its callback: nothing here is used after it.
    const auto callback = onFinished;
    // The callback receives these local copies, which stay valid even if it destroys this object.
    const auto results = outcomes;
    if (callback)
        callback(results);
}
