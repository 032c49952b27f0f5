#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Work that a real-time audio thread asks for (host automation of a parameter that reshapes
    a layer arrives with the host's block), taken up on the message thread.

    A real-time audio thread may not post a message (that takes a lock and may allocate). It
    sets its instance's flag and wakes one thread of the whole process, which sleeps on a futex
    and runs only when woken: it posts the instance's message for it. The wake is one atomic
    exchange and, when the flag was not set already, one futex wake, which never blocks and
    never allocates, made only in a block that changed a parameter reshaping a layer (a layer
    is rebuilt then anyway) or one where a layer began a pitched read at a step it keeps no
    read of (asked once per step and data: a new note's with pitch tracking, an automated
    pitch's), never in a steady block. No timer runs, and nothing wakes while
    no such change comes. Work asked for on any other thread posts the message itself.

    Threads: construction and detach on any thread but the audio thread; markAudioBlock and
    request on the audio thread (request also elsewhere). */
class AudioThreadWork
{
public:
    /** Called on the watch's own thread when the audio thread asked for work: it must only
        post the owner's message (an AsyncUpdater's trigger), never do the work. */
    using Wake = std::function<void()>;

    explicit AudioThreadWork(Wake wakeOwner);
    ~AudioThreadWork();

    /** Leaves the watch: no wake runs after this returns (one running on the watch's thread
        is waited for). Its owner calls it first when it is destroyed. Not the audio thread. */
    void detach();

    /** Called by the audio thread for every real-time block: marks the calling thread (unless
        it is the message thread) as a real-time audio thread. */
    static void markAudioBlock() noexcept
    {
        // Tools and tests render on the message thread, which may always post to itself.
        if (!juce::MessageManager::existsAndIsCurrentThread())
            callingThreadIsRealtimeAudio() = true;
    }

    /** Asks for the owner's message to be posted from the watch's thread. Never blocks or
        allocates; the first request since the last wake makes one futex wake. */
    void request() noexcept;

    /** True on a thread that has rendered a real-time block: it must not post messages. */
    static bool isRealtimeAudioThread() noexcept { return callingThreadIsRealtimeAudio(); }

    /** True while the watch's thread exists (while any instance exists). */
    static bool watchThreadRunning();

    /** How many times the watch's thread has woken since the process started. */
    static long long watchWakeUps();

    const Wake wakeOwner;

private:
    friend class AudioThreadWatch;

    static bool& callingThreadIsRealtimeAudio() noexcept
    {
        thread_local bool realtime = false;
        return realtime;
    }

    std::atomic<bool> requested{false};

    JUCE_DECLARE_NON_COPYABLE(AudioThreadWork)
};
