#include "InterruptCleanup.h"

#include <array>
#include <atomic>
#include <cstring>

#if !JUCE_WINDOWS
#include <csignal>
#include <unistd.h>
#endif

namespace
{
// Fixed storage, so that the handler touches nothing but these slots.
struct Slot
{
    enum State : int
    {
        free = 0,
        filling = 1,
        registered = 2
    };

    std::atomic<int> state{free};
    char path[4096] = {};
};

std::array<Slot, 16> slots;

#if !JUCE_WINDOWS
extern "C" void removeRegisteredFiles(int signalNumber)
{
    for (auto& slot : slots)
        if (slot.state.load() == Slot::registered)
            ::unlink(slot.path);

    // The handler was installed with SA_RESETHAND: raising again ends the program as the
    // signal would have, with the exit status a shell expects.
    ::raise(signalNumber);
}
#endif
} // namespace

namespace InterruptCleanup
{
void install()
{
#if !JUCE_WINDOWS
    static_assert(std::atomic<int>::is_always_lock_free);
    struct sigaction action = {};
    action.sa_handler = removeRegisteredFiles;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
#endif
}

int add(const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    if (path.size() >= sizeof(Slot::path))
        return -1;

    for (int ticket = 0; ticket < static_cast<int>(slots.size()); ++ticket)
    {
        auto& slot = slots[static_cast<std::size_t>(ticket)];
        int expected = Slot::free;
        if (slot.state.compare_exchange_strong(expected, Slot::filling))
        {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(Slot::registered);
            return ticket;
        }
    }
    return -1;
}

void release(int ticket)
{
    if (ticket >= 0 && ticket < static_cast<int>(slots.size()))
        slots[static_cast<std::size_t>(ticket)].state.store(Slot::free);
}
} // namespace InterruptCleanup
