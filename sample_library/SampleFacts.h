#pragma once

#include "SampleFile.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

/** The headers of sample files (format, length, rate, channels) for lists that show them,
    read on a background thread of their own so that a list never waits for a disk.

    A list asks for the files it shows (lookUp); what is not known yet is read, the files asked
    for last first, and a change message (on the message thread) tells the list to draw again.
    What was read is kept for the process, keyed by path and modification time, so a list
    opened again shows it at once. One per process (juce::SharedResourcePointer). */
class SampleFacts : public juce::ChangeBroadcaster, private juce::Thread
{
public:
    SampleFacts();
    ~SampleFacts() override;

    struct Known
    {
        std::optional<SampleFile::Facts> facts; // none: the file could not be read
        juce::String problem;                   // why, when it could not
    };

    /** What is known of this file (modified: its modification time as the index keeps it, ms
        since 1970); nothing yet, and the file is read soon. Any thread but the audio thread. */
    std::optional<Known> lookUp(const juce::File& file, juce::int64 modified);

    /** Drops the files asked for and not read yet (a list that shows others now). */
    void forgetRequests();

    /** At most this many files wait to be read; older requests are dropped. */
    static constexpr std::size_t maxWaiting = 2000;

private:
    void run() override;

    struct Key
    {
        juce::String path;
        juce::int64 modified;
        bool operator<(const Key& other) const
        {
            return path != other.path ? path < other.path : modified < other.modified;
        }
    };

    std::mutex lock;
    std::map<Key, Known> known;
    std::deque<Key> waiting; // the last asked for at the back
    std::set<Key> queued;
    juce::WaitableEvent wake;
    SampleFile reader; // used on the thread only

    JUCE_DECLARE_NON_COPYABLE(SampleFacts)
};
