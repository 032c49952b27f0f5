// How notes play: every note-on at its own sample, whatever block it falls in; its level from
// its velocity; earlier hits choked with a short fade or left ringing (overlap), the oldest
// fading out when more than eight would sound.

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A layer whose every sample differs: a decaying tone with a little noise. */
std::vector<float> hitData(int frames, double cycles, juce::int64 seed)
{
    juce::Random random(seed);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<float>(
            (0.6 * std::sin(6.283185307179586 * cycles * i) + 0.1 * random.nextDouble()) *
            std::exp(-3.0 * i / frames));
    return data;
}

/** Three layers of different lengths, envelopes that matter in their last samples, and the
    combined stage shaped as well. */
void loadHit(EngineHarness& harness, bool reverse, int frames = 6000)
{
    harness.load(0, hitData(frames, 0.013, 1), hitData(frames, 0.011, 2));
    harness.load(1, hitData(frames * 2 / 3, 0.041, 3));
    harness.load(2, hitData(frames / 2, 0.003, 4));
    auto& s = harness.settings;
    s.slots[0] = {0.2f, 0.45f, 0.3f, 0.35f, 0.3f, 0.0f, -2.0f, true};
    s.slots[1] = {0.05f, 0.6f, 0.5f, 0.4f, 0.72f, 1.5f, 3.5f, true};
    s.slots[3] = {0.1f, 0.55f, 0.6f, 0.45f, 0.41f, 0.0f, 1.5f, true};
    s.reverse = reverse;
    harness.block(16); // the settings take effect before the first note
}

struct TimedNote
{
    int at;
    juce::uint8 velocity = 127;
};

/** Renders total frames in blocks of blockSize with the given note-ons; channel 1. */
std::vector<float> play(EngineHarness& harness, const std::vector<TimedNote>& notes, int total,
                        int blockSize)
{
    std::vector<float> out;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        juce::MidiBuffer midi;
        for (const auto& note : notes)
            if (note.at >= start && note.at < start + n)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, note.velocity), note.at - start);
        const auto buffer = harness.block(n, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
    }
    return out;
}

/** One hit alone, its note on the first sample of a long block. */
std::vector<float> singleHit(bool reverse, int total, int frames = 6000)
{
    EngineHarness harness;
    loadHit(harness, reverse, frames);
    return play(harness, {{0}}, total, 8192);
}

float largestDifference(const std::vector<float>& a, std::size_t aFrom, const std::vector<float>& b,
                        std::size_t bFrom, std::size_t count)
{
    float largest = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        largest = std::max(largest, std::abs(a.at(aFrom + i) - b.at(bFrom + i)));
    return largest;
}

float peakOf(const std::vector<float>& data)
{
    float peak = 0.0f;
    for (const float v : data)
        peak = std::max(peak, std::abs(v));
    return peak;
}
} // namespace

TEST(NotePlaying, AHitSoundsTheSameWhereverItsNoteFallsInABlock)
{
    constexpr int total = 7000;
    for (const bool reverse : {false, true})
    {
        const auto reference = singleHit(reverse, total);
        ASSERT_GT(peakOf(reference), 0.1f);
        for (const int blockSize : {64, 100, 1024})
            for (const int offset : {0, 1, 459, 1023})
            {
                SCOPED_TRACE(testing::Message() << "reverse " << reverse << ", block " << blockSize
                                                << ", offset " << offset);
                EngineHarness harness;
                loadHit(harness, reverse);
                const auto out = play(harness, {{offset}}, offset + total, blockSize);
                for (int i = 0; i < offset; ++i)
                    ASSERT_EQ(out[static_cast<std::size_t>(i)], 0.0f) << "before the note";
                EXPECT_LE(
                    largestDifference(out, static_cast<std::size_t>(offset), reference, 0, total),
                    1e-6f);
            }
    }
}

TEST(NotePlaying, VelocitySetsTheLevelByTheChosenAmount)
{
    // velocity, amount (%), the level relative to velocity 127: (v / 127)^(2 amount)
    struct Row
    {
        juce::uint8 velocity;
        float amount;
        double decibels;
    };
    const Row rows[] = {
        {127, 100.0f, 0.0},   {64, 100.0f, -11.9049}, {1, 100.0f, -84.1521}, {127, 50.0f, 0.0},
        {64, 50.0f, -5.9525}, {1, 50.0f, -42.0761},   {127, 0.0f, 0.0},      {64, 0.0f, 0.0},
        {1, 0.0f, 0.0},       {100, 100.0f, -4.1521}, {100, 25.0f, -1.038},
    };
    EngineHarness full;
    loadHit(full, false);
    const auto reference = play(full, {{0}}, 7000, 512);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message()
                     << "velocity " << int(row.velocity) << ", amount " << row.amount);
        EngineHarness harness;
        loadHit(harness, false);
        harness.settings.velocity = row.amount;
        const auto out = play(harness, {{0, row.velocity}}, 7000, 512);
        const double expected = std::pow(10.0, row.decibels / 20.0);
        for (std::size_t i = 0; i < out.size(); i += 97)
            ASSERT_NEAR(out[i], reference[i] * expected, 1e-5 * std::abs(reference[i]) + 1e-9)
                << "sample " << i;
        if (row.velocity == 127 || row.amount == 0.0f)
        {
            EXPECT_EQ(out, reference) << "full level is the hit untouched";
        }
    }
}

TEST(NotePlaying, OverlappingHitsRingOnEachFromItsOwnSample)
{
    // Two hits 1 ms apart, and a roll of 32 hits in one 2048-frame block: each equals the hit
    // alone, started at its note's sample, summed. Hits of 300 frames: at most five sound at
    // once, so none is stolen.
    struct Case
    {
        const char* name;
        std::vector<int> notes;
        int blockSize;
    };
    std::vector<int> roll;
    for (int k = 0; k < 32; ++k)
        roll.push_back(100 + 61 * k);
    const Case cases[] = {{"two hits 1 ms apart", {300, 344}, 512},
                          {"a roll in one block", roll, 2048}};

    const auto reference = singleHit(false, 1000, 300);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EngineHarness harness;
        loadHit(harness, false, 300);
        harness.settings.overlap = true;
        std::vector<TimedNote> notes;
        for (const int at : c.notes)
            notes.push_back({at});
        const int total = c.notes.back() + 1000;
        const auto out = play(harness, notes, total, c.blockSize);

        std::vector<float> expected(static_cast<std::size_t>(total), 0.0f);
        for (const int at : c.notes)
            for (std::size_t i = 0; i < reference.size() && at + i < expected.size(); ++i)
                expected[static_cast<std::size_t>(at) + i] += reference[i];
        EXPECT_LE(largestDifference(out, 0, expected, 0, expected.size()), 2e-6f);
        EXPECT_FALSE(harness.engine.isPlaying());
    }
}

TEST(NotePlaying, ANinthOverlappingHitFadesTheOldestOut)
{
    constexpr int spacing = 100, hits = 10, total = 4000;
    const auto reference = singleHit(false, total, 6000);
    EngineHarness harness;
    loadHit(harness, false, 6000);
    harness.settings.overlap = true;
    std::vector<TimedNote> notes;
    for (int k = 0; k < hits; ++k)
        notes.push_back({50 + spacing * k});
    const auto out = play(harness, notes, total, 256);
    EXPECT_EQ(harness.engine.ringingVoices(), HitEngine::maxVoices - 1)
        << "seven ring under the newest; the two stolen have faded out";

    // Hits 1 and 2 are stolen at the notes of hits 9 and 10, each fading over 5 ms.
    const auto fade = static_cast<float>(HitEngine::stealFadeSeconds * 44100.0);
    std::vector<float> expected(static_cast<std::size_t>(total), 0.0f);
    for (int k = 0; k < hits; ++k)
    {
        const int at = notes[static_cast<std::size_t>(k)].at;
        const int stolenAt = k < 2 ? notes[static_cast<std::size_t>(k + 8)].at : total;
        for (int i = 0; at + i < total; ++i)
        {
            float g = 1.0f;
            if (at + i >= stolenAt)
                g = std::max(0.0f, 1.0f - static_cast<float>(at + i - stolenAt) / fade);

            expected[static_cast<std::size_t>(at + i)] +=
                reference[static_cast<std::size_t>(i)] * g;
        }
    }
    EXPECT_LE(largestDifference(out, 0, expected, 0, expected.size()), 1e-5f);
}

TEST(NotePlaying, ChokeCutsTheLastHitAtTheNewNotesSampleWithAShortFade)
{
    constexpr int first = 100, second = 1000, total = 6000;
    const auto reference = singleHit(false, total);
    const auto fadeFrames = static_cast<float>(HitEngine::chokeFadeSeconds * 44100.0);
    const int fade = static_cast<int>(std::ceil(fadeFrames));
    for (const int blockSize : {512, 64, 4096})
    {
        SCOPED_TRACE(testing::Message() << "block " << blockSize);
        EngineHarness harness;
        loadHit(harness, false);
        const auto out = play(harness, {{first}, {second}}, total, blockSize);
        // Until the second note: the first hit alone.
        EXPECT_LE(largestDifference(out, first, reference, 0, second - first), 1e-6f);
        // From it: the new hit, with the old one fading out within a few samples; then the new
        // hit alone.
        for (int i = 0; i < fade; ++i)
        {
            const float g = std::max(0.0f, 1.0f - static_cast<float>(i) / fadeFrames);
            const auto at = static_cast<std::size_t>(second + i);
            const float old = reference[at - first] * g;
            ASSERT_NEAR(out[at] - old, reference[static_cast<std::size_t>(i)], 2e-6f)
                << "sample " << i << " of the fade";
        }
        EXPECT_LE(largestDifference(out, second + fade, reference, fade, 3000), 1e-6f);
        EXPECT_EQ(harness.engine.ringingVoices(), 0);
    }
}

TEST(NotePlaying, EveryNoteOfABlockIsPlayedInChokeModeToo)
{
    // A flam: two notes 4 ms apart in one 1024-frame block. The first is heard until the second.
    const auto reference = singleHit(false, 2000);
    EngineHarness harness;
    loadHit(harness, false);
    const auto out = play(harness, {{200}, {376}}, 2000, 1024);
    EXPECT_LE(largestDifference(out, 200, reference, 0, 176), 1e-6f);
    EXPECT_GT(peakOf({out.begin() + 200, out.begin() + 376}), 0.1f);
}
