#include "AudioThreadWork.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Signal = std::atomic<std::uint32_t>;
static_assert(sizeof(Signal) == sizeof(std::uint32_t) && Signal::is_always_lock_free,
              "a futex word must be a plain 32-bit integer");

/** Sleeps while the word still holds expected (returns at once when it does not). */
void futexWait(Signal& word, std::uint32_t expected) noexcept
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected,
            nullptr, nullptr, 0);
}

/** Wakes one thread sleeping on the word; never blocks. */
void futexWake(Signal& word) noexcept
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
            nullptr, 0);
}
} // namespace

/** The one thread of the process that turns audio-thread requests into posted messages. It
    exists while any instance does and sleeps on a futex between requests. */
class AudioThreadWatch
{
public:
    static AudioThreadWatch& get()
    {
        static AudioThreadWatch watch;
        return watch;
    }

    void add(AudioThreadWork* work)
    {
        const std::lock_guard<std::mutex> lock(instancesLock);
        instances.push_back(work);
        if (!thread.joinable())
        {
            // Read here, before the thread starts, so that a wake made before it first
            // sleeps is never lost.
            const auto seen = signals.load(std::memory_order_acquire);
            const auto mine = ++generation;
            thread = std::thread([this, seen, mine] { run(seen, mine); });
        }
    }

    void remove(AudioThreadWork* work)
    {
        std::thread finished;
        {
            // Waits for a wake running on the watch's thread: it holds this lock.
            const std::lock_guard<std::mutex> lock(instancesLock);
            instances.erase(std::remove(instances.begin(), instances.end(), work), instances.end());
            if (!instances.empty() || !thread.joinable())
                return;
            ++generation; // the running thread ends, even if another starts meanwhile
            finished = std::move(thread);
        }
        wake();
        finished.join();
    }

    void wake() noexcept
    {
        signals.fetch_add(1, std::memory_order_release);
        futexWake(signals);
    }

    bool running()
    {
        const std::lock_guard<std::mutex> lock(instancesLock);
        return thread.joinable();
    }

    std::atomic<long long> wakeUps{0};

    ~AudioThreadWatch()
    {
        // A process ending with instances alive: the thread is stopped, never left running.
        std::thread finished;
        {
            const std::lock_guard<std::mutex> lock(instancesLock);
            ++generation;
            finished = std::move(thread);
        }
        if (finished.joinable())
        {
            wake();
            finished.join();
        }
    }

private:
    void run(std::uint32_t seen, unsigned mine)
    {
        for (;;)
        {
            futexWait(signals, seen); // also returns early on a signal from the system
            const auto now = signals.load(std::memory_order_acquire);
            if (now == seen)
                continue;
            seen = now;
            ++wakeUps;

            const std::lock_guard<std::mutex> lock(instancesLock);
            if (generation != mine)
                return;
            for (auto* work : instances)
                if (work->requested.exchange(false, std::memory_order_acq_rel))
                    work->wakeOwner();
        }
    }

    std::mutex instancesLock;
    std::vector<AudioThreadWork*> instances;
    std::thread thread;
    unsigned generation = 0; // of the thread that should run; under instancesLock
    Signal signals{0};
};

AudioThreadWork::AudioThreadWork(Wake wake)
    : wakeOwner(std::move(wake))
{
    AudioThreadWatch::get().add(this);
}

AudioThreadWork::~AudioThreadWork()
{
    detach();
}

void AudioThreadWork::detach()
{
    AudioThreadWatch::get().remove(this);
}

void AudioThreadWork::request() noexcept
{
    if (!requested.exchange(true, std::memory_order_acq_rel))
        AudioThreadWatch::get().wake();
}

bool AudioThreadWork::watchThreadRunning()
{
    return AudioThreadWatch::get().running();
}

long long AudioThreadWork::watchWakeUps()
{
    return AudioThreadWatch::get().wakeUps.load();
}
