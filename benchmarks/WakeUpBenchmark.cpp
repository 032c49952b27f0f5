// What idle instances cost: 0 or 20 instances without a window, each with three layers loaded
// and nothing to rebuild, while the message thread waits for messages as a host's does, for
// ten seconds. Counts the message thread's wake-ups (its voluntary context switches, read from
// the system) and reports them ("message-thread wake-ups"); the run with 0 instances is the
// floor of the message loop itself. Instances not prepared to play (a host that has loaded
// them with its audio engine stopped) and prepared ones (its engine running, the transport
// standing still) are measured apart.

#include "processor/PluginProcessor.h"
#include "tools/common/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace
{
/** The calling thread's voluntary context switches so far: each is a wait that ended. */
long long wakeUpsOfThisThread()
{
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    const std::string key = "voluntary_ctxt_switches:";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size()));
    return -1;
}

std::vector<float> tone(int frames)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    return data;
}

void idleWakeUps(benchmark::State& state)
{
    const int instances = static_cast<int>(state.range(0));
    const bool prepared = state.range(1) != 0;
    static constexpr int seconds = 10;

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<AudioPluginAudioProcessor>> processors;
        for (int n = 0; n < instances; ++n)
        {
            auto processor = std::make_unique<AudioPluginAudioProcessor>();
            if (prepared)
                processor->prepareToPlay(44100.0, 512);
            for (auto& layer : processor->engine.layers)
                layer.submitBuffers(tone(20000), tone(20000), false);
            processors.push_back(std::move(processor));
        }
        MessageLoop::runFor(300); // whatever loading left to do is done

        std::atomic<bool> done{false};
        const auto before = wakeUpsOfThisThread();
        std::thread clock(
            [&done]
            {
                std::this_thread::sleep_for(std::chrono::seconds(seconds));
                juce::MessageManager::callAsync([&done] { done = true; });
            });
        while (!done)
            juce::dispatchNextMessageOnSystemQueue(false); // waits until a message arrives
        const auto wakeUps = wakeUpsOfThisThread() - before;
        clock.join();

        state.counters["message-thread wake-ups"] = static_cast<double>(wakeUps);
        state.counters["per second"] = static_cast<double>(wakeUps) / seconds;
    }
}
} // namespace

// Ten seconds each: run by hand (the suite's quick pass leaves it out).
BENCHMARK(idleWakeUps)
    ->ArgNames({"instances", "prepared"})
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
