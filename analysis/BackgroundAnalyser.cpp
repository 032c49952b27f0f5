/*
 * A worker thread drains a queue of files. Each file is looked up in the store by its current
 * stamp, and when it is not found there it is measured and stored (if its stamp is valid); either
 * way it is then reported through onAnalysed. Two events coordinate the threads: workArrived wakes
 * the idle loop, and becameIdle is set whenever the queue is found empty and cleared by enqueue,
 * which is what waitUntilDone waits on. lock guards both the queue and inProgress, so the count
 * from pending includes the file being worked on.
 */
#include "BackgroundAnalyser.h"

#include "../sample_library/SampleFile.h"

BackgroundAnalyser::BackgroundAnalyser(MeasurementStore& storeToUse)
    : juce::Thread("Sample analysis")
    , store(storeToUse)
{
    // Starting signalled lets waitUntilDone return at once when nothing has been enqueued yet.
    becameIdle.signal();
}

BackgroundAnalyser::~BackgroundAnalyser()
{
    signalThreadShouldExit();
    // The wake-up lets the loop see the exit request without waiting out its 500 ms timeout.
    workArrived.signal();
    stopThread(4000);
}

void BackgroundAnalyser::enqueue(const juce::Array<juce::File>& files)
{
    {
        const juce::ScopedLock scope(lock);
        for (const auto& file : files)
            queue.push_back(file);
        // The reset happens under the same lock as the push, so run cannot signal idle from a
        // stale view of the queue in between.
        if (!queue.empty())
            becameIdle.reset();
    }
    workArrived.signal();
    // The thread is started lazily, on the first enqueue.
    if (!isThreadRunning())
        startThread(juce::Thread::Priority::background);
}

int BackgroundAnalyser::pending() const
{
    const juce::ScopedLock scope(lock);
    return static_cast<int>(queue.size()) + inProgress;
}

bool BackgroundAnalyser::waitUntilDone(int timeoutMilliseconds) const
{
    return becameIdle.wait(timeoutMilliseconds);
}

void BackgroundAnalyser::run()
{
    const SampleFile reader;
    while (!threadShouldExit())
    {
        juce::File file;
        {
            const juce::ScopedLock scope(lock);
            if (queue.empty())
            {
                becameIdle.signal();
            }
            else
            {
                file = queue.front();
                queue.pop_front();
                inProgress = 1;
            }
        }
        if (file == juce::File())
        {
            // The timed wait bounds how long an exit request can go unnoticed.
            workArrived.wait(500);
            continue;
        }

        const auto stamp = FileStamp::of(file);
        auto entry = store.find(file, stamp);
        const bool measuredNow = !entry.has_value();
        if (measuredNow)
        {
            MeasurementStore::Entry fresh;
            fresh.file = file;
            fresh.stamp = stamp;
            fresh.analysis = FileAnalysis::ofFile(reader, file, fresh.error);
            if (stamp.valid)
                store.put(fresh);
            entry = fresh;
        }
        // The callback runs without the lock held, so it can call enqueue or pending.
        if (onAnalysed)
            onAnalysed(*entry, measuredNow);

        const juce::ScopedLock scope(lock);
        inProgress = 0;
    }
}
