#pragma once

#include "../files/ReplacingFile.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** Copies sample files into a sample folder without ever destroying a file:
    - a copy never replaces a file: it takes a free name ("Kick.wav", else "Kick (2).wav", ...);
    - a file already in the folder is not copied onto itself;
    - the data go to a hidden temporary file in the folder first (ReplacingFile), which is synced
      to the disk and becomes the sample only once complete, so a failed or interrupted copy,
      or a power cut, leaves nothing half-written behind.

    The copying runs in slices on a background thread (it is a TimeSliceClient: add it to a
    juce::TimeSliceThread); each slice copies at most one chunk, so the thread can stop at any
    time. When every file is done, onFinished is called on the message thread; it may destroy
    the object. The owner removes it from the thread before destroying it. */
class SampleCopy : public juce::TimeSliceClient, private juce::AsyncUpdater
{
public:
    struct Outcome
    {
        juce::File source;
        juce::File copy;           // the new file, when one was made
        juce::String error;        // why the file was not copied, when it failed
        bool alreadyThere = false; // the file lies in the folder already: nothing to do
    };
    using Finished = std::function<void(const std::vector<Outcome>&)>;

    SampleCopy(juce::Array<juce::File> sources, juce::File destinationFolder, Finished onFinished);

    /** An unfinished copy deletes its temporary file. */
    ~SampleCopy() override;

    /** The name a file of that name gets in the folder: the name itself when no entry has it,
        else the first free of "Name (2).ext", "Name (3).ext", ... */
    static juce::File freeNameFor(const juce::File& folder, const juce::String& fileName);

    /** Copies one chunk; returns 0 while there is more to do, -1 (leave the thread) at the
        end. Background thread, or any one thread at a time. */
    int useTimeSlice() override;

    bool isFinished() const noexcept { return finished.load(); }

    /** The outcome of every source, in order; complete once isFinished(). */
    const std::vector<Outcome>& getOutcomes() const noexcept { return outcomes; }

    /** Bytes copied per slice. */
    static constexpr int chunkSize = 1 << 20;

private:
    void handleAsyncUpdate() override;

    /** Starts the next source; false when it was settled at once (failed or already there). */
    bool beginCopy(const juce::File& source);
    /** Copies one chunk of the current source; true when its data are all written. */
    bool copyChunk();
    void finishCopy();
    void abandonCopy(const juce::String& error);
    void closeStreams();

    const juce::Array<juce::File> sources;
    const juce::File folder;
    const Finished onFinished;

    int nextSource = 0;
    std::vector<Outcome> outcomes;
    std::unique_ptr<juce::InputStream> input;
    std::unique_ptr<juce::FileOutputStream> output;
    std::unique_ptr<ReplacingFile> temporary; // removes its file unless committed
    juce::int64 bytesCopied = 0;
    juce::HeapBlock<char> buffer;
    std::atomic<bool> finished{false};

    JUCE_DECLARE_NON_COPYABLE(SampleCopy)
};
