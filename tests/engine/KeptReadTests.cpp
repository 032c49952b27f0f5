// Kept reads: a pitched layer's band-limited read at a held step, made once and replayed. The
// sound must be the live read's bit for bit, whatever the mode, the output, the notes and the
// automation, and a read of other data or another step must never be replayed.

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
constexpr int blockSize = 480;
constexpr int blocks = 60;

std::vector<float> noise(int frames, int seed)
{
    juce::Random random(seed);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (auto& value : data)
        value = random.nextFloat() - 0.5f;
    return data;
}

/** What the plug-in's writer does for a layer (SampleLayers::keepReads): the hit's step, the
    audition's, and the steps its voice asked for. */
void keepReads(EngineHarness& harness, std::array<std::vector<KeptReadKey>, 3>& asked)
{
    const auto& settings = harness.settings.withFiniteValues();
    const float master = HitEngine::pitchRatio(settings.slots[3].pitch);
    for (std::size_t n = 0; n < 3; ++n)
    {
        auto& voice = harness.engine.layers[n];
        KeptReadKey wished;
        while (voice.takeWishedRead(wished))
            asked[n].insert(asked[n].begin(), wished);
        const float pitch = HitEngine::pitchRatio(settings.slots[n].pitch);
        std::vector<KeptReadKey> wanted{
            {0, LayerVoice::triggeredStep(pitch, master, 1.0f), settings.reverse, true},
            {0, LayerVoice::auditionStep(pitch), false, true}};
        wanted.insert(wanted.end(), asked[n].begin(), asked[n].end());
        voice.keepReads(wanted, settings.highQuality);
    }
}

/** One way of playing: its settings, then per block what happens before it is rendered. */
struct Scenario
{
    const char* name;
    std::function<void(EngineSettings&)> setUp;
    std::function<void(int block, EngineHarness&, juce::MidiBuffer&)> beforeBlock;
    bool stereo = true;
};

struct Played
{
    std::vector<float> samples; // both channels, block after block
    std::uint64_t replayedRuns = 0;
};

Played play(const Scenario& scenario, bool keep)
{
    EngineHarness harness(48000.0);
    harness.settings.highQuality = true;
    harness.settings.slots[0].pitch = 2.5f;
    harness.settings.slots[1].pitch = -4.0f;
    harness.settings.slots[2].pitch = 13.0f;
    harness.settings.slots[3].pitch = -1.3f;
    scenario.setUp(harness.settings);
    // Channels of different lengths in layer 2: each is read by its own size.
    harness.load(0, noise(9000, 1), noise(9000, 2));
    harness.load(1, noise(7000, 3), noise(6500, 4));
    harness.load(2, noise(12000, 5), noise(12000, 6));
    std::array<std::vector<KeptReadKey>, 3> asked;
    for (auto& voice : harness.engine.layers)
        voice.keepingReads = keep;
    if (keep)
        keepReads(harness, asked);

    Played played;
    for (int block = 0; block < blocks; ++block)
    {
        juce::MidiBuffer midi;
        scenario.beforeBlock(block, harness, midi);
        juce::AudioBuffer<float> buffer(2, blockSize);
        buffer.clear();
        harness.engine.applySettings(harness.settings);
        harness.engine.render({buffer.getWritePointer(0),
                               scenario.stereo ? buffer.getWritePointer(1) : nullptr, blockSize},
                              midi);
        for (int channel = 0; channel < 2; ++channel)
            played.samples.insert(played.samples.end(), buffer.getReadPointer(channel),
                                  buffer.getReadPointer(channel) + blockSize);
        if (keep)
            keepReads(harness, asked); // between blocks, as the message thread would
    }
    for (const auto& voice : harness.engine.layers)
        played.replayedRuns += voice.keptRunsReplayed;
    return played;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return i;
    return std::min(a.size(), b.size());
}

void noteAt(juce::MidiBuffer& midi, int offset, int note = 60)
{
    midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), offset);
}
} // namespace

TEST(KeptReads, ReplayedReadsSoundAsTheLiveReadBitForBit)
{
    const auto nothing = [](EngineSettings&) {};
    const auto hitEvery = [](int every)
    {
        return [every](int block, EngineHarness&, juce::MidiBuffer& midi)
        {
            if (block % every == 0)
                noteAt(midi, 37);
        };
    };
    const std::vector<Scenario> scenarios{
        {"parallel", nothing, hitEvery(20)},
        {"parallel, mono output", nothing, hitEvery(20), false},
        {"parallel, reversed", [](EngineSettings& s) { s.reverse = true; }, hitEvery(20)},
        {"cut", [](EngineSettings& s) { s.cut = true; }, hitEvery(30)},
        {"cut, reversed, mono output",
         [](EngineSettings& s)
         {
             s.cut = true;
             s.reverse = true;
         },
         hitEvery(30), false},
        {"every layer pitched down",
         [](EngineSettings& s)
         {
             s.slots[0].pitch = -2.5f;
             s.slots[2].pitch = -7.0f;
         },
         hitEvery(20)},
        {"audition of each layer", nothing,
         [](int block, EngineHarness& h, juce::MidiBuffer&)
         {
             if (block % 20 == 0)
                 h.engine.layers[static_cast<std::size_t>(block / 20)].requestRestart();
         }},
        {"pitch tracking over several notes, hits ringing on",
         [](EngineSettings& s)
         {
             s.pitchTracking = true;
             s.overlap = true;
         },
         [](int block, EngineHarness&, juce::MidiBuffer& midi)
         {
             // Notes repeat, so the later ones find the reads the earlier ones asked for.
             static const int notes[] = {60, 64, 55, 72, 64, 60, 55, 72, 48, 64};
             if (block % 3 == 0 && block / 3 < 20)
                 noteAt(midi, 100 + block, notes[(block / 3) % 10]);
         }},
        {"pitch automated in the middle of hits", [](EngineSettings& s) { s.pitchTracking = true; },
         [](int block, EngineHarness& h, juce::MidiBuffer& midi)
         {
             if (block % 12 == 0)
                 noteAt(midi, 5);
             if (block % 12 == 4)
                 h.settings.slots[0].pitch += 0.7f; // mid-hit: live from here on
             if (block % 12 == 6)
                 h.settings.slots[3].pitch -= 0.4f;
         }},
        {"classic quality", [](EngineSettings& s) { s.highQuality = false; }, hitEvery(20)},
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        const auto live = play(scenario, false);
        const auto kept = play(scenario, true);
        ASSERT_TRUE(sameBits(live.samples, kept.samples))
            << "first different sample " << firstDifference(live.samples, kept.samples);
        EXPECT_EQ(live.replayedRuns, 0u);
        if (std::string(scenario.name) == "classic quality")
            EXPECT_EQ(kept.replayedRuns, 0u) << "Classic reads as it always did";
        else
            EXPECT_GT(kept.replayedRuns, 0u) << "the kept reads were replayed";
    }
}

TEST(KeptReads, OtherDataOrAnotherStepNeverReplayAStaleRead)
{
    // A layer whose kept read was made for other data, or for another step, plays what a
    // fresh engine with the new data and settings plays.
    const auto render = [](EngineHarness& harness)
    {
        juce::MidiBuffer midi;
        noteAt(midi, 0);
        std::vector<float> out = harness.render(blockSize, blockSize, 0);
        for (int block = 1; block < 20; ++block)
        {
            const auto next = harness.render(blockSize, blockSize, -1);
            out.insert(out.end(), next.begin(), next.end());
        }
        return out;
    };
    const auto fresh = [&render](const std::vector<float>& data, float pitch)
    {
        EngineHarness harness(48000.0);
        harness.settings.highQuality = true;
        harness.settings.slots[0].pitch = pitch;
        harness.load(0, data);
        for (auto& voice : harness.engine.layers)
            voice.keepingReads = false;
        return render(harness);
    };

    EngineHarness harness(48000.0);
    harness.settings.highQuality = true;
    harness.settings.slots[0].pitch = 3.0f;
    harness.load(0, noise(8000, 7));
    std::array<std::vector<KeptReadKey>, 3> asked;
    keepReads(harness, asked);
    auto& voice = harness.engine.layers[0];
    ASSERT_TRUE(sameBits(render(harness), fresh(noise(8000, 7), 3.0f)));
    const auto replayed = voice.keptRunsReplayed;
    EXPECT_GT(replayed, 0u);

    // Other data of the same length, at the same step, before any kept read is made for them.
    voice.submitBuffers(noise(8000, 8), noise(8000, 8), false);
    EXPECT_TRUE(sameBits(render(harness), fresh(noise(8000, 8), 3.0f)));
    EXPECT_EQ(voice.keptRunsReplayed, replayed);

    // Another step, with the reads of the old one still kept.
    harness.settings.slots[0].pitch = 3.5f;
    EXPECT_TRUE(sameBits(render(harness), fresh(noise(8000, 8), 3.5f)));
    EXPECT_EQ(voice.keptRunsReplayed, replayed);

    // Made for the new data and step, they are replayed, and still sound the same.
    keepReads(harness, asked);
    EXPECT_TRUE(sameBits(render(harness), fresh(noise(8000, 8), 3.5f)));
    EXPECT_GT(voice.keptRunsReplayed, replayed);
}

TEST(KeptReads, AVoiceAsksOnceForAStepItHasNoReadOf)
{
    EngineHarness harness(48000.0);
    harness.settings.highQuality = true;
    harness.settings.pitchTracking = true;
    harness.load(0, noise(4000, 9));
    std::array<std::vector<KeptReadKey>, 3> none;
    keepReads(harness, none); // the hit's and the audition's steps only
    auto& voice = harness.engine.layers[0];

    for (int round = 0; round < 3; ++round)
    {
        harness.render(blockSize, blockSize, 0, 0, 67);
        EXPECT_EQ(harness.engine.takeKeptReadWishes(), round == 0 ? 0b001 : 0)
            << "a step is asked for once, not at every hit";
    }
    KeptReadKey wished;
    ASSERT_TRUE(voice.takeWishedRead(wished));
    EXPECT_TRUE(KeptReadKey::sameBits(
        wished.step, LayerVoice::triggeredStep(1.0f, 1.0f, std::pow(2.0f, 7.0f / 12.0f))));
    EXPECT_FALSE(voice.takeWishedRead(wished));

    // Classic, or data handed in with none kept: nothing is asked for.
    harness.settings.highQuality = false;
    voice.keepReads({}, false);
    harness.render(blockSize, blockSize, 0, 0, 69);
    EXPECT_EQ(harness.engine.takeKeptReadWishes(), 0);
}
