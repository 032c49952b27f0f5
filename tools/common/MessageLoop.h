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
} // namespace MessageLoop
