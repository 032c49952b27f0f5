#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Work that a real-time audio thread asks for (host automation of a parameter that reshapes
    a layer arrives with the host's block), taken up on the message thread.

    A real-time audio thread may not make a system call, and waking another thread is one: it
    only sets a flag. One timer for the whole process looks at the flags, and it runs only
    while some instance is prepared to play: every 4 ms while a host's transport is playing
    (automation is played then, and its work begins within 5 ms), every 250 ms while the
    transport stands still (the user turning a host's control), and not at all while no
    instance is prepared (nothing can arrive then). Work asked for on any other thread wakes
    the message thread at once through an AsyncUpdater, and needs no timer.

    Threads: register and prepared on any thread but the audio thread; markAudioBlock on the
    audio thread only (atomics only). */
class AudioThreadWork
{
public:
    /** Called on the message thread when the watch looks at an instance. */
    using Poll = std::function<void()>;

    AudioThreadWork(Poll poll);
    ~AudioThreadWork();

    /** Leaves the watch: no poll runs after this returns (one running on another thread is
        waited for). Its owner calls it first when it is destroyed. Not the audio thread. */
    void detach();

    /** The instance is prepared to play (its audio thread may deliver work) or not. */
    void setPrepared(bool isPrepared);

    /** Called by the audio thread for every real-time block: marks the calling thread (unless
        it is the message thread) as a real-time audio thread and records whether the host's
        transport plays. */
    void markAudioBlock(bool transportPlaying) noexcept
    {
        // Tools and tests render on the message thread, which may always wake itself.
        if (!juce::MessageManager::existsAndIsCurrentThread())
            callingThreadIsRealtimeAudio() = true;
        if (playing.load(std::memory_order_relaxed) != transportPlaying)
            playing.store(transportPlaying, std::memory_order_relaxed);
    }

    /** True on a thread that has rendered a real-time block: it must not wake anyone. */
    static bool isRealtimeAudioThread() noexcept { return callingThreadIsRealtimeAudio(); }

    bool isPrepared() const noexcept { return prepared.load(std::memory_order_relaxed); }
    bool transportPlaying() const noexcept { return playing.load(std::memory_order_relaxed); }

    /** Polls every instance once, as the timer does (for tests and tools). */
    static void pollAll();

    /** True while the process-wide watch timer runs. */
    static bool watchIsRunning();

    /** The timer's interval while a transport plays, and while all stand still. */
    static constexpr int playingIntervalMs = 4;
    static constexpr int stoppedIntervalMs = 250;

    const Poll poll;

private:
    static bool& callingThreadIsRealtimeAudio() noexcept
    {
        thread_local bool realtime = false;
        return realtime;
    }

    std::atomic<bool> prepared{false};
    std::atomic<bool> playing{false};

    JUCE_DECLARE_NON_COPYABLE(AudioThreadWork)
};
