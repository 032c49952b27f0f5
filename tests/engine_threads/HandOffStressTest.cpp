// The hand-off between the message thread and the audio thread under load: one thread hands
// in new sample data as fast as it can while another renders thousands of blocks. Built
// with ThreadSanitizer in CI, where a data race fails the run.

#include "processor/engine/HitEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

TEST(HandOff, NewestDataArrivesWhileTheAudioThreadRendersWithoutALock)
{
    HitEngine engine;
    EngineSettings settings;
    std::atomic<bool> settle{false}, stop{false};
    std::atomic<int> blocksRendered{0}, wishes{0};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer empty, noteOn, roll;
            noteOn.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 5);
            for (int k = 0; k < 12; ++k)
                roll.addEvent(
                    juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(30 + 7 * k)), k * 20);
            for (int block = 0; !stop.load(); ++block)
            {
                // Layers switch on and off and cut mode comes and goes, until the test settles:
                // then every layer is active, so each takes what is handed to it.
                const bool settling = settle.load();
                settings.slots[static_cast<std::size_t>(block % 3)].active =
                    settling || block % 17 != 0;
                settings.cut = !settling && block % 400 < 200;
                // Pitched layers, read band-limited or linearly, the quality changing too.
                settings.slots[0].pitch = static_cast<float>(block % 7) - 3.0f;
                settings.slots[3].pitch = block % 300 < 150 ? 2.5f : 0.0f;
                settings.highQuality = block % 1000 < 600;
                // Overlapping voices and velocities come and go as well.
                settings.overlap = block % 300 < 150;
                settings.velocity = static_cast<float>(block % 101);
                buffer.clear();
                engine.applySettings(settings);
                engine.render({buffer.getWritePointer(0), buffer.getWritePointer(1), 256},
                              block % 40 == 0    ? noteOn
                              : block % 40 == 20 ? roll
                                                 : empty);
                wishes.fetch_or(engine.takeKeptReadWishes());
                blocksRendered.fetch_add(1);
            }
        });

    // The message thread: hand-ins, restarts and triggers as fast as possible. Each pair has
    // a length of its own, so the last one can be recognised.
    std::array<std::size_t, 3> lastLength{};
    for (int round = 0; blocksRendered.load() < 5000; ++round)
    {
        const auto layer = static_cast<std::size_t>(round % 3);
        const auto length = static_cast<std::size_t>(100 + round);
        engine.layers[layer].submitBuffers(std::vector<float>(length, 0.25f),
                                           std::vector<float>(length, -0.25f), round % 5 == 0);
        lastLength[layer] = length;
        // Kept reads of the steps the audio thread plays, and of those its voices ask for,
        // made and handed in while it renders.
        std::vector<KeptReadKey> wanted{
            {0,
             LayerVoice::triggeredStep(HitEngine::pitchRatio(static_cast<float>(round % 7) - 3.0f),
                                       HitEngine::pitchRatio(round % 2 == 0 ? 2.5f : 0.0f), 1.0f),
             false, true}};
        KeptReadKey wished;
        if (engine.layers[layer].takeWishedRead(wished))
            wanted.push_back(wished);
        engine.layers[layer].keepReads(wanted, round % 50 != 0);
        if (round % 13 == 0)
            engine.layers[layer].requestRestart();
        if (round % 29 == 0)
            engine.triggerHit();
    }

    // Once everything handed in has been taken, every layer plays the newest data.
    settle = true;
    for (bool waiting = true; waiting;)
    {
        waiting = false;
        for (auto& voice : engine.layers)
            waiting = voice.hasPendingBuffers() || waiting;
        std::this_thread::yield();
    }
    stop = true;
    audio.join();

    std::uint64_t replayed = 0;
    for (std::size_t layer = 0; layer < 3; ++layer)
    {
        EXPECT_EQ(engine.layers[layer].currentLength(), lastLength[layer]) << "layer " << layer + 1;
        replayed += engine.layers[layer].keptRunsReplayed;
    }
    std::printf("kept reads replayed in %llu runs; voices asked for steps (layers %d)\n",
                static_cast<unsigned long long>(replayed), wishes.load());
}
