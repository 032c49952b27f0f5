#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its message loop (native code on Linux and Windows).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

/** Running the message thread's loop for a while, for the tools, tests and benchmarks that
    drive the plug-in's code from a plain main(). */
namespace MessageLoop
{
/** Delivers the messages, timer calls and asynchronous updates due within the given time, as
    juce::MessageManager::runDispatchLoopUntil does. JUCE offers that call only to programs
    built with modal loops, and the plug-in's code is built without them (a nested loop inside
    a host can hang or crash it): this takes the same steps. Message thread only. */
inline void runFor(int milliseconds)
{
    const auto end = juce::Time::currentTimeMillis() + milliseconds;
    do
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    } while (juce::Time::currentTimeMillis() < end);
}

/** Delivers everything already queued and what that queues in turn, until a pass finds nothing
    (events the display server sends a moment later included: each pass waits 5 ms), or at most
    about `limitMilliseconds`. Message thread only. */
inline void runUntilIdle(int limitMilliseconds = 2000)
{
    const auto end = juce::Time::currentTimeMillis() + limitMilliseconds;
    for (;;)
    {
        bool delivered = false;
        while (juce::dispatchNextMessageOnSystemQueue(true))
            delivered = true;
        if (!delivered || juce::Time::currentTimeMillis() >= end)
            return;
        juce::Thread::sleep(5);
    }
}
} // namespace MessageLoop
