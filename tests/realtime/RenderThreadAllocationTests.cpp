// processBlock must never allocate or free: the heap can block on a lock held by another
// thread, which makes a host's audio thread miss its deadline. This program counts every
// allocation and free made on the rendering thread while the message thread hands in new
// samples, restarts layers, triggers hits and restores states.

#include "AllocationCounter.h"
#include "processor/PluginProcessor.h"
#include "tests/support/EngineHarness.h"
#include "tools/common/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Keeps the compiler from eliding an allocation whose result is never used.
template <typename Pointer>
Pointer escape(Pointer p)
{
    asm volatile("" : : "g"(p) : "memory");
    return p;
}
} // namespace

TEST(RenderThread, CountingSeesAllocations)
{
    AllocationCounter::start();
    auto* vector = escape(new std::vector<float>(100));
    delete vector;
    void* block = escape(std::malloc(10));
    std::free(block);
    const auto counts = AllocationCounter::stop();
    EXPECT_EQ(counts.allocations, 3);
    EXPECT_EQ(counts.frees, 3);
}

TEST(RenderThread, ProcessBlockNeverAllocatesOrFrees)
{
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    for (auto& layer : processor.engine.layers)
        layer.submitBuffers(sine(48000, 0.01), sine(48000, 0.011), false);

    juce::MemoryBlock savedState;
    processor.getStateInformation(savedState);

    // Everything the rendering thread touches is built before it starts counting.
    juce::MidiBuffer noteOn, noteOff, empty, controllers, roll;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 48, 1.0f), 17);
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 72, 0.5f), 100);
    // A roll: more hits in one block than voices, each at its own sample and velocity.
    for (int k = 0; k < 24; ++k)
        roll.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(20 + 4 * k)),
                      k * 13);
    noteOff.addEvent(juce::MidiMessage::noteOff(1, 72), 3);
    controllers.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 0);
    const juce::uint8 sysex[] = {0xf0, 0x7e, 0x7f, 0x09, 0x01, 0x02, 0x03,
                                 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xf7};
    controllers.addEvent(sysex, sizeof(sysex), 10);

    // Sized through setSize, whose size rule later setSize calls with fewer frames stay within.
    juce::AudioBuffer<float> buffer;
    buffer.setSize(2, 1024);
    juce::AudioBuffer<float> mono(1, 256);
    auto& parameters = processor.parameters;
    juce::RangedAudioParameter* automated[] = {
        parameters.getParameter("Filter 2"),       parameters.getParameter("Gain 4"),
        parameters.getParameter("Pitch 1"),        parameters.getParameter("Cut"),
        parameters.getParameter("Pitch Tracking"), parameters.getParameter("Reverse 4"),
        parameters.getParameter("Compress"),       parameters.getParameter("Reverb"),
        parameters.getParameter("Phase Invert 2"), parameters.getParameter("Reverse 3"),
        parameters.getParameter("Attack 4"),       parameters.getParameter("Active 2"),
        parameters.getParameter("Quality"),        parameters.getParameter("Pitch 4"),
        parameters.getParameter("Velocity"),       parameters.getParameter("Overlap"),
    };

    std::atomic<bool> rendering{true};
    AllocationCounter::Counts counts;
    float loudest = 0.0f;

    std::thread audio(
        [&]
        {
            AllocationCounter::start();
            for (int block = 0; block < 20000; ++block)
            {
                // Host automation arrives on the audio thread.
                auto* parameter = automated[block % std::size(automated)];
                parameter->setValueNotifyingHost(static_cast<float>((block / 12) % 5) * 0.25f);

                const int size = block % 97 == 0 ? 1024 : 32 + (block * 37) % 480;
                buffer.setSize(2, size, false, false, true);
                const auto& midi = block % 50 == 0    ? noteOn
                                   : block % 50 == 7  ? noteOff
                                   : block % 50 == 9  ? controllers
                                   : block % 50 == 23 ? roll
                                                      : empty;
                if (block % 333 == 0)
                {
                    mono.clear();
                    processor.processBlock(mono, const_cast<juce::MidiBuffer&>(midi));
                }
                else
                {
                    processor.processBlock(buffer, const_cast<juce::MidiBuffer&>(midi));
                }
                loudest = std::max(loudest, processor.levelLeft.load());
            }
            counts = AllocationCounter::stop();
            rendering = false;
        });

    // The message thread keeps handing in data, restarting layers and restoring states.
    for (int round = 0; rendering; ++round)
    {
        auto& layer = processor.engine.layers[static_cast<std::size_t>(round % 3)];
        layer.submitBuffers(sine(2000 + round % 500, 0.02), sine(2000, 0.02), round % 2 == 0);
        if (round % 7 == 0)
            layer.requestRestart();
        if (round % 11 == 0)
            processor.engine.triggerHit();
        if (round % 5 == 0)
            processor.setStateInformation(savedState.getData(),
                                          static_cast<int>(savedState.getSize()));
        MessageLoop::runFor(1);
    }
    audio.join();

    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.frees, 0);
    EXPECT_GT(loudest, 0.0f) << "the blocks did render sound";
    // Pitched hits replayed kept reads made while the host moved the pitches, and read live
    // where none was kept yet.
    std::uint64_t replayed = 0;
    for (const auto& layer : processor.engine.layers)
        replayed += layer.keptRunsReplayed;
    EXPECT_GT(replayed, 0u);
}
