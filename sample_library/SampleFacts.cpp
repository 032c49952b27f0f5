/*
 * Caches sample header facts for the whole process, keyed by path and modification time, and fills
 * the cache on its own background thread. lookUp answers from the cache under the mutex or queues
 * the key and signals the thread. run takes the newest key, reads the file outside the lock,
 * stores the result (failures included) and broadcasts a change. waiting keeps the order, and
 * queued holds every key that is waiting or being read; both change only under the lock.
 */
#include "SampleFacts.h"

#include <algorithm>

SampleFacts::SampleFacts()
    : juce::Thread("Sample facts")
{
    startThread(juce::Thread::Priority::background);
}

SampleFacts::~SampleFacts()
{
    signalThreadShouldExit();
    // Wakes run from its one-second wait so it sees the exit flag at once.
    wake.signal();
    stopThread(4000);
}

std::optional<SampleFacts::Known> SampleFacts::lookUp(const juce::File& file, juce::int64 modified)
{
    Key key{file.getFullPathName(), modified};
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (const auto found = known.find(key); found != known.end())
            return found->second;
        if (queued.count(key) != 0)
        {
            // Asked again (shown again): it moves to the front of the queue.
            const auto at = std::find_if(waiting.begin(), waiting.end(),
                                         [&](const Key& k) { return !(k < key) && !(key < k); });
            // The worker pops from the back, so moving the key there makes it next. A key already
            // at the back, or one being read (still in queued but gone from waiting), stays put.
            if (at != waiting.end() && at + 1 != waiting.end())
            {
                waiting.erase(at);
                waiting.push_back(key);
            }
            return std::nullopt;
        }
        queued.insert(key);
        waiting.push_back(std::move(key));
        while (waiting.size() > maxWaiting)
        {
            // Dropped keys leave queued too, so a later lookUp queues them again.
            queued.erase(waiting.front());
            waiting.pop_front();
        }
    }
    wake.signal();
    return std::nullopt;
}

void SampleFacts::forgetRequests()
{
    const std::lock_guard<std::mutex> guard(lock);
    waiting.clear();
    queued.clear();
}

void SampleFacts::run()
{
    while (!threadShouldExit())
    {
        std::optional<Key> next;
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (!waiting.empty())
            {
                next = waiting.back();
                waiting.pop_back();
            }
        }
        if (!next)
        {
            wake.wait(1000);
            continue;
        }

        Known result;
        juce::String problem;
        result.facts = reader.readFacts(juce::File(next->path), problem);
        if (!result.facts)
            result.problem = problem;
        {
            const std::lock_guard<std::mutex> guard(lock);
            queued.erase(*next);
            // A failed read is stored as well, so that key is not read again; a new modification
            // time makes a new key.
            known[*next] = std::move(result);
        }
        sendChangeMessage();
    }
}
