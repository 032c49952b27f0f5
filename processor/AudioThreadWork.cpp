#include "AudioThreadWork.h"

#include <vector>

namespace
{
/** The one timer of the process and the instances it watches. */
class Watch : private juce::Timer
{
public:
    static Watch& get()
    {
        static Watch watch;
        return watch;
    }

    void add(AudioThreadWork* work)
    {
        const juce::ScopedLock lock(instancesLock);
        instances.push_back(work);
    }

    void remove(AudioThreadWork* work)
    {
        const juce::ScopedLock lock(instancesLock);
        instances.erase(std::remove(instances.begin(), instances.end(), work), instances.end());
        retime();
    }

    /** Starts, stops or changes the timer to suit the instances (any thread but audio). */
    void retime()
    {
        const juce::ScopedLock lock(instancesLock);
        bool anyPrepared = false, anyPlaying = false;
        for (const auto* work : instances)
        {
            anyPrepared = anyPrepared || work->isPrepared();
            anyPlaying = anyPlaying || (work->isPrepared() && work->transportPlaying());
        }
        if (!anyPrepared)
        {
            stopTimer();
            return;
        }
        const int interval =
            anyPlaying ? AudioThreadWork::playingIntervalMs : AudioThreadWork::stoppedIntervalMs;
        if (getTimerInterval() != interval)
            startTimer(interval);
    }

    void pollAll()
    {
        // The instances may be removed while they are polled (a poll can destroy nothing, but
        // another thread may delete an instance): the list is copied under the lock.
        std::vector<AudioThreadWork*> polled;
        {
            const juce::ScopedLock lock(instancesLock);
            polled = instances;
        }
        for (auto* work : polled)
        {
            const juce::ScopedLock lock(instancesLock);
            if (std::find(instances.begin(), instances.end(), work) != instances.end())
                work->poll();
        }
    }

    bool running() const { return isTimerRunning(); }

    ~Watch() override { stopTimer(); }

private:
    void timerCallback() override
    {
        pollAll();
        retime();
    }

    juce::CriticalSection instancesLock;
    std::vector<AudioThreadWork*> instances;
};
} // namespace

AudioThreadWork::AudioThreadWork(Poll pollToUse)
    : poll(std::move(pollToUse))
{
    Watch::get().add(this);
}

AudioThreadWork::~AudioThreadWork()
{
    detach();
}

void AudioThreadWork::detach()
{
    Watch::get().remove(this);
}

void AudioThreadWork::setPrepared(bool isPrepared)
{
    prepared.store(isPrepared);
    Watch::get().retime();
}

void AudioThreadWork::pollAll()
{
    Watch::get().pollAll();
}

bool AudioThreadWork::watchIsRunning()
{
    return Watch::get().running();
}
