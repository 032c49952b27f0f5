#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

/** What a kept read is the read of: a layer's data (by the number of their hand-in), read
    from their first frame at one step, forwards or mirrored, for a two-channel output or a
    one-channel one. */
struct KeptReadKey
{
    std::uint64_t generation = 0;
    float step = 0.0f;
    bool reverse = false;
    bool stereo = true;

    /** Equal steps are equal bit for bit (the key compares the float itself). */
    bool operator==(const KeptReadKey& other) const noexcept
    {
        return generation == other.generation && sameBits(step, other.step) &&
               reverse == other.reverse && stereo == other.stereo;
    }

    static bool sameBits(float a, float b) noexcept
    {
        std::uint32_t x, y;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return x == y;
    }
};

/** A band-limited read of a layer at a held step, made once off the audio thread by the very
    reader and position arithmetic a voice runs (x = step + x in floats, from 0): frame k holds
    what the voice reads at its k-th output sample, left and right interleaved. A voice that
    started at the same step and kept it replays these values instead of running the kernel;
    the sound is the same bit for bit. */
struct KeptRead
{
    KeptReadKey key;
    int count = 0;             // output samples until the read ends
    std::vector<float> frames; // 2 x count: left, right, left, right...

    std::size_t bytes() const noexcept { return frames.size() * sizeof(float); }
};

/** The kept reads a voice may replay: at most maxKeptReads, all of one data's hand-in.

    Handed to the audio thread as a layer's data are (a pending set exchanged with the current
    one): the audio thread only exchanges the sets and reads them; whatever they hold is let go
    on the writer's thread. */
struct KeptReadSet
{
    /** The most kept reads a layer holds: its triggered step, its audition step and four
        recently played notes'. */
    static constexpr int maxKeptReads = 6;

    /** The most memory a layer's kept reads take together (a read that would not fit is not
        kept; a second of 48 kHz data read at a step near 1 takes 384 kB). */
    static constexpr std::size_t maxBytes = std::size_t{8} << 20;

    std::uint64_t generation = 0;
    // False when the data are not read from kept reads at all (too long, or Classic): a voice
    // then asks for none.
    bool accepting = false;
    std::array<std::shared_ptr<const KeptRead>, maxKeptReads> reads;

    /** The kept read of this key, or null. Real-time safe. */
    const KeptRead* find(const KeptReadKey& key) const noexcept
    {
        if (key.generation != generation)
            return nullptr;
        for (const auto& read : reads)
            if (read != nullptr && read->key == key)
                return read.get();
        return nullptr;
    }
};

/** Where a voice is within a kept read: the output sample it replays next, and the position
    and step it reached it at. A voice replays only while its position and step are exactly
    these (frame -1: it reads live). */
struct KeptReadPlace
{
    std::int64_t frame = -1;
    float position = 0.0f;
    float step = 0.0f;
    bool reverse = false;
    bool stereo = true;
};
