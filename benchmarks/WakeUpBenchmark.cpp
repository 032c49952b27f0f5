// How soon work the audio thread starts begins on the message thread, and what idle
// instances cost.
//
// audioThreadWorkLatency: a prepared instance; a real-time audio thread renders a block and
// then receives automation of "Reverse 1" (which rebuilds layer 1 on the message thread), as a
// VST3 host delivers it; the time until layer 1's new data have been handed to the engine.
// Reports the mean and the longest of 50 ("latency", "longest").
//
// idleWakeUps: what idle instances cost: 0 or 20 instances without a window, each with three
// layers loaded and nothing to rebuild, while the message thread waits for messages as a
// host's does, for ten seconds. Counts the message thread's wake-ups (its voluntary context
// switches, read from the system) and the watch thread's, and reports them; the run with 0
// instances is the floor of the message loop itself. Instances not prepared to play and
// prepared ones are measured apart.

#include "processor/AudioThreadWork.h"
#include "processor/PluginProcessor.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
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

void audioThreadWorkLatency(benchmark::State& state)
{
    ScopedFolder folder;
    const auto sample = folder / "tone.wav";
    writeMonoFile(sample, tone(20000), 44100.0);

    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(44100.0, 512);
    if (processor.loadSample(0, sample, false).isNotEmpty())
    {
        state.SkipWithError("cannot load the sample");
        return;
    }

    std::atomic<int> handedOff{0};
    processor.sampleLayers.onLayerHandedOff = [&handedOff](int) { ++handedOff; };
    auto* reverse = processor.parameters.getParameter("Reverse 1");
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer none;

    // The audio thread: blocks as a host sends them, each automation point with its block.
    std::atomic<int> changesAsked{0}, changesMade{0};
    std::atomic<bool> stop{false};
    std::atomic<double> changedAt{0.0};
    std::thread audio(
        [&]
        {
            while (!stop)
            {
                processor.processBlock(buffer, none);
                if (changesMade < changesAsked)
                {
                    reverse->setValueNotifyingHost(changesMade % 2 == 0 ? 1.0f : 0.0f);
                    changedAt = juce::Time::getMillisecondCounterHiRes();
                    ++changesMade;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(11600)); // 512 frames
            }
        });
    MessageLoop::runFor(100);

    double total = 0.0, longest = 0.0;
    int measured = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < 50; ++k)
        {
            const int before = handedOff;
            ++changesAsked;
            while (changesMade < changesAsked)
                std::this_thread::yield();
            while (handedOff == before)
                juce::dispatchNextMessageOnSystemQueue(false);
            const double latency = juce::Time::getMillisecondCounterHiRes() - changedAt;
            total += latency;
            longest = std::max(longest, latency);
            ++measured;
            MessageLoop::runFor(20);
        }
    }
    stop = true;
    audio.join();
    processor.releaseResources();

    state.counters["latency ms"] = total / std::max(1, measured);
    state.counters["longest ms"] = longest;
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
        const auto watchBefore = AudioThreadWork::watchWakeUps();
        std::thread clock(
            [&done]
            {
                std::this_thread::sleep_for(std::chrono::seconds(seconds));
                juce::MessageManager::callAsync([&done] { done = true; });
            });
        while (!done)
            juce::dispatchNextMessageOnSystemQueue(false); // waits until a message arrives
        const auto wakeUps = wakeUpsOfThisThread() - before;
        const auto watchWakeUps = AudioThreadWork::watchWakeUps() - watchBefore;
        clock.join();

        state.counters["message-thread wake-ups"] = static_cast<double>(wakeUps);
        state.counters["per second"] = static_cast<double>(wakeUps) / seconds;
        state.counters["watch-thread wake-ups"] = static_cast<double>(watchWakeUps);
    }
}
} // namespace

BENCHMARK(audioThreadWorkLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten seconds each: run by hand (the suite's quick pass leaves it out).
BENCHMARK(idleWakeUps)
    ->ArgNames({"instances", "prepared"})
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
