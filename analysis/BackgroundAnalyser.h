#pragma once

#include "MeasurementStore.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

/** Measures queued sample files on a thread of its own at background priority, so that a
    library is analysed while the plug-in plays and the window stays responsive: a file the
    store holds unchanged costs a look-up, any other is read, measured and stored. Never the
    audio thread's work; the queue is taken from any thread. */
class BackgroundAnalyser : private juce::Thread
{
public:
    explicit BackgroundAnalyser(MeasurementStore& store);
    ~BackgroundAnalyser() override;

    /** Adds files to the end of the queue and starts the thread when it is not running. */
    void enqueue(const juce::Array<juce::File>& files);

    /** Files queued and not yet done. */
    int pending() const;

    /** Called on the analysis thread after each file, measured now or found in the store.
        Set it before enqueuing; it must not block for long. */
    std::function<void(const MeasurementStore::Entry&, bool measuredNow)> onAnalysed;

    /** Waits until the queue is empty or the time is up; true when it is empty. */
    bool waitUntilDone(int timeoutMilliseconds) const;

private:
    void run() override;

    MeasurementStore& store;
    std::deque<juce::File> queue;
    int inProgress = 0;
    mutable juce::CriticalSection lock;
    juce::WaitableEvent workArrived, becameIdle{true};
};
