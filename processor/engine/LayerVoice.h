#pragma once

#include "BandLimitedReader.h"
#include "GainGlide.h"
#include "HitEnvelope.h"
#include "KeptReads.h"
#include "OnePoleFilter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** Where a block is rendered: the output's first channel and, for a stereo output, its second
    (null for a one-channel output, which receives the left channel only). */
struct BlockOutput
{
    float* left = nullptr;
    float* right = nullptr;
    int numSamples = 0;
};

/** Plays one sample layer: two channels of sample data, a fractional read position, a
    pitch step, gain, a high-pass and a low-pass per channel and an envelope.

    Threads: submitBuffers is called by one writer at a time, never from inside a render (the
    owner of the layers' data serialises its writers: the message thread, a host thread that
    prepares, an offline block before it renders); requestRestart from any thread but the audio
    thread. Everything else is called by the HitEngine on the audio thread (or by an offline
    render while the host's processing is suspended). A real-time audio thread never waits,
    allocates or frees: new data reach it as a pending pair whose storage it exchanges with
    the current pair. */
class LayerVoice
{
public:
    using Samples = std::vector<float>;
    /** A channel's octave copies (BandLimitedReader::octaveDown), octave 1 first. */
    using Octaves = std::array<Samples, BandLimitedReader::octaves>;

    /** The smallest read step of a hit. Low pitch settings and a low played note can make the
        summed step zero or negative; this floor (four octaves down) keeps the layer moving
        forwards so that it still ends. */
    static constexpr float minimumStep = 1.0f / 16.0f;

    /** The longest data a voice plays. Positions are 32-bit floats, which count whole frames
        only up to 2^24: beyond it a step of 1 would no longer advance, and the layer would
        never end. Longer data are cut there when handed in. */
    static constexpr std::size_t maxFrames = std::size_t{1} << 24;

    // --- Writer side (one thread at a time, outside any render) -----------------------------

    /** Hands new sample data to the voice; restart asks for the layer to be heard at once.

        The newest pair always wins: a pair handed in earlier that the audio thread has not
        taken yet is taken back and replaced, so data built for old settings or an old rate
        are never heard once newer data exist. The data are also oversampled twice here, and
        kept an octave, two and three octaves down, for band-limited reading
        (BandLimitedReader::oversample and octaveDown: about 15 ms per second of data). Never blocks
       (at most it lets the audio thread finish exchanging pointers); old data are freed here, never
       on the audio thread. */
    void submitBuffers(Samples left, Samples right, bool restart);

    /** True while a handed-in pair has not been taken by the audio thread yet. */
    bool hasPendingBuffers() const noexcept
    {
        return handIn.load(std::memory_order_acquire) != HandIn::none;
    }

    /** Restarts the layer from its first frame at its next render (an audition when no hit
        sounds). */
    void requestRestart() noexcept { restartRequested.store(true, std::memory_order_release); }

    /** The gain an audition is heard at besides the layer's own (matched audition evens out
        the loudness of samples clicked in a browser); 1 for anything else. A hit never
        hears it. Any thread. */
    void setAuditionTrim(float trim) noexcept
    {
        auditionTrim.store(trim, std::memory_order_relaxed);
    }
    float getAuditionTrim() const noexcept { return auditionTrim.load(std::memory_order_relaxed); }

    /** Makes the kept reads of these steps (the generation of each key is ignored) from the
        data handed in last, reusing those already made, and hands them to the audio thread;
        the reads of steps not named are let go. At most KeptReadSet::maxKeptReads are kept
        and KeptReadSet::maxBytes taken, in the order named; a step of exactly 1 needs none.
        accepting false (Classic, or the owner keeps none) keeps none and asks for none.
        Costs a band-limited read of the data at each new step (a few milliseconds for a
        second of data). Writer side, like submitBuffers. */
    void keepReads(const std::vector<KeptReadKey>& wanted, bool accepting);

    /** The step a voice last started at with no kept read for it (once per step and data),
        taken; false when none waits. Writer side. */
    bool takeWishedRead(KeptReadKey& key) noexcept;

    /** How many times the data were handed in (the generation of kept reads made now). */
    std::uint64_t getHandedGeneration() const noexcept { return handedGeneration; }

    /** Drops a restart request not taken yet (for an offline render of another layer). */
    void cancelRestartRequest() noexcept
    {
        restartRequested.store(false, std::memory_order_release);
    }

    // --- Audio thread ---------------------------------------------------------------------

    /** Block preamble: takes a restart request (when active) and swaps in a pending pair. A
        restart of a layer at rest clears its filters (beginFromRest). */
    void beginRender() noexcept;

    /** Computes the per-block filter coefficients and envelope state; call once per block
        before rendering samples. */
    void prepareBlock() noexcept;

    /** Renders this block of a triggered hit in parallel mode. */
    void renderTriggered(const BlockOutput& out, bool reverse) noexcept;

    /** Renders this block of an audition (no hit sounding): the layer's own pitch only, never
        reversed. */
    void renderAudition(const BlockOutput& out) noexcept;

    /** Where a run of samples stopped: the output index after the last rendered sample, and
        whether the voice reached the end of its data there. */
    struct RunResult
    {
        int next = 0;
        bool finished = false;
    };

    /** Renders the per-sample chain (read, gain, high-pass, low-pass, envelope, added to the
        output) from output index start on, advancing by step, until the block ends or no
        frame follows the position. With stopPastEnd, the run also ends once the position has
        passed the end of channel 1. Call prepareBlock first. */
    RunResult renderRun(const BlockOutput& out, int start, float step, bool reverse,
                        bool stopPastEnd) noexcept;

    /** Where readRun puts the frames it reads: for output sample i of a stretch starting at
        first, the left and right values at left[(i - first) * stride] and right[...], and the
        envelope at envelope[(i - first) * stride] and the place after it. */
    struct ReadTarget
    {
        float* left;
        float* right;
        float* envelope;
        int stride;
        int first;
    };

    /** The first half of renderRun (with stopPastEnd), for rendering the layers side by side:
        reads both channels (interpolated, mirrored when reversed) and evaluates the envelope
        for output samples from start until end, advancing the position and the envelope
        exactly as renderRun does, and stops where it would stop. A one-channel output reads
        the left channel into both. The filters, gain and output are left to the caller. */
    RunResult readRun(const ReadTarget& target, int start, int end, float step, bool reverse,
                      bool stereo) noexcept;

    /** The block's filter coefficients, computed by prepareBlock. */
    const StereoFilterSet::BlockCoefficients& blockCoefficients() const noexcept
    {
        return coefficients;
    }

    /** Prepares a sound that begins from silence: the filters start from rest and the gain
        takes its value at once (a glide only smooths a change of a sound that is heard), so
        that the sound does not depend on what was played before or how the settings came
        about. */
    void beginFromRest() noexcept
    {
        filters.resetStates();
        gainGlides = false;
        glideFromGain = gain;
    }

    /** True while the layer plays (a hit or an audition). */
    bool isSounding() const noexcept { return active && position >= 0.0f; }

    /** Ends a triggered layer that has played to its end. */
    void finishTriggered() noexcept
    {
        keyRatio = 1.0f;
        position = -1.0f;
    }

    /** The gain of the coming render of numSamples samples (see glideSpan). */
    GainGlide blockGlide(int numSamples) const noexcept
    {
        if (!gainGlides)
            return GainGlide::constant(gain);
        return GainGlide::across(glideFromGain, gain, glideSpan > 0 ? glideSpan : numSamples,
                                 static_cast<double>(envelope.sampleRate))
            .advancedBy(glideOffset);
    }

    /** The step of a triggered hit: the three ratios' excesses over 1, summed, floored. */
    float triggeredStep() const noexcept;

    /** The step of a triggered hit from the layer's pitch ratio, the combined stage's and the
        played note's (1 without pitch tracking). */
    static float triggeredStep(float pitch, float masterPitch, float key) noexcept;

    /** The step of an audition: the layer's own pitch ratio, floored. */
    static float auditionStep(float pitch) noexcept;

    /** Linear-interpolated read of one channel at x, mirrored when reverse is set. */
    static float readSample(const Samples& data, float x, bool reverse) noexcept;

    /** The smaller of the two current channel sizes: the length the envelope spans. */
    std::uint64_t currentLength() const noexcept
    {
        return currentLeft.size() < currentRight.size() ? currentLeft.size() : currentRight.size();
    }

    std::size_t currentLeftSize() const noexcept { return currentLeft.size(); }

    void setSampleRate(double rate) noexcept
    {
        filters.setSampleRate(rate);
        envelope.sampleRate = static_cast<float>(rate);
    }

    /** Set by a read that started at a step with no kept read (see takeWishedRead); the
        engine takes it after each block. Audio thread. */
    bool keptReadWished = false;

    /** Where the voice is within a kept read (part of a hit: kept with it when it rings on). */
    KeptReadPlace replay;

    /** Whether pitched reads replay kept reads when one matches (the same sound either way). */
    bool keepingReads = true;

    /** Runs of samples that replayed a kept read instead of reading (counted for tests and
        benchmarks). */
    std::uint64_t keptRunsReplayed = 0;

    /** What a read reads: the channels and their band-limited copies. */
    struct DataView
    {
        const float* left = nullptr;
        std::size_t leftSize = 0;
        const float* right = nullptr;
        std::size_t rightSize = 0;
        const float* oversampledLeft = nullptr;
        std::size_t oversampledLeftSize = 0;
        const float* oversampledRight = nullptr;
        std::size_t oversampledRightSize = 0;
        std::array<const float*, BandLimitedReader::octaves> octavesLeft{}, octavesRight{};
        std::array<std::size_t, BandLimitedReader::octaves> octavesLeftSize{}, octavesRightSize{};

        std::uint64_t length() const noexcept
        {
            return leftSize < rightSize ? leftSize : rightSize;
        }
    };

    // Fields set by the engine every block, or by the offline render while suspended.
    float position = -1.0f;
    float pitchRatio = 0.0f;
    float masterPitchRatio = 1.0f;
    float keyRatio = 1.0f;
    bool active = false;
    // Reads between frames through BandLimitedReader ("Quality" high) instead of linear
    // interpolation; a step of exactly 1 reads the frames themselves either way.
    bool bandLimited = false;
    StereoFilterSet filters;
    double gain = 0.0;
    std::atomic<float> auditionTrim{1.0f};
    // In a block where the engine changed gain: the gain at the block's first sample, from
    // which the gain glides to the new one (GainGlide).
    double glideFromGain = 0.0;
    bool gainGlides = false;
    // When a block is rendered in pieces: the samples the glide spans (0: the rendered piece)
    // and where the piece being rendered begins within them.
    int glideSpan = 0;
    int glideOffset = 0;
    HitEnvelope envelope;
    std::int32_t startOffset = 0;

private:
    /** Who holds the pending pair: the writer (none pending), nobody while it waits to be
        taken (ready), or the audio thread while it exchanges storage (taking). */
    enum class HandIn : int
    {
        none,
        ready,
        taking
    };

    std::atomic<bool> restartRequested{false};
    Samples pendingLeft, currentLeft, pendingRight, currentRight;
    // The same data oversampled twice (BandLimitedReader::oversample), made by the writer
    // with each pair and exchanged with it: a band-limited read at a step of at most 1 reads
    // them through the short kernel. Empty for data too long to oversample.
    Samples pendingOversampledLeft, oversampledLeft, pendingOversampledRight, oversampledRight;
    // And band-limited an octave and more down (BandLimitedReader::octaveDown): a read pitched
    // up an octave or more reads the copy of its octave, through a kernel as short as the
    // step's excess over that octave needs. Empty when the oversampled copies are.
    Octaves pendingOctavesLeft, octavesLeft, pendingOctavesRight, octavesRight;
    std::atomic<HandIn> handIn{HandIn::none};
    // Which hand-in the pending and current data are (kept reads name it).
    std::uint64_t pendingGeneration = 0, dataGeneration = 0;

    // Kept reads, handed in as the data are (keepReads), read by the audio thread.
    KeptReadSet pendingKept, currentKept;
    std::atomic<HandIn> keptHandIn{HandIn::none};
    // A step asked for (takeWishedRead), and the last one this voice asked for.
    std::atomic<std::uint64_t> wishedRead{0};
    std::uint64_t lastWish = 0;

    // Writer side: the data handed in last, how many pairs were, and the kept reads made.
    DataView handed;
    std::uint64_t handedGeneration = 0;
    std::vector<std::shared_ptr<const KeptRead>> writerKept;

    // Reads between frames when bandLimited is set; its widened kernel follows the step.
    BandLimitedReader bandLimitedReader;

    // Per-block state computed by prepareBlock.
    StereoFilterSet::BlockCoefficients coefficients;
    HitEnvelopeTracker envelopeTracker;

    void render(const BlockOutput& out, bool triggered, bool reverse) noexcept;

    template <bool stereo, bool reverse, bool stopPastEnd, bool limitBand>
    RunResult renderRunWith(const DataView& data, const KeptRead* kept, const BlockOutput& out,
                            int start, float step) noexcept;

    template <bool stereo, bool reverse, bool limitBand>
    RunResult readRunWith(const DataView& data, const ReadTarget& target, int start, int end,
                          float step) noexcept;

    template <bool limitBand>
    RunResult renderRunAs(const KeptRead* kept, const BlockOutput& out, int start, float step,
                          bool reverse, bool stopPastEnd) noexcept;

    template <bool limitBand>
    RunResult readRunAs(const DataView& data, const ReadTarget& target, int start, int end,
                        float step, bool reverse, bool stereo) noexcept;

    /** readRunWith's loop with a kept read's values in place of the reads. */
    RunResult replayRun(const KeptRead& kept, const ReadTarget& target, int start, int end,
                        float step) noexcept;

    DataView currentView() const noexcept;

    /** The kept read this run replays (from replay.frame), or null to read live. */
    const KeptRead* keptReadAt(float step, bool reverse, bool stereo) noexcept;
    void replayReached(std::int64_t frame, float x) noexcept;
    void wishFor(const KeptReadKey& key) noexcept;

    /** Output samples a read from 0 at step lasts; -1 beyond what a kept read may hold. */
    static int keptReadLength(const DataView& data, float step) noexcept;
    static std::shared_ptr<const KeptRead> makeKeptRead(const DataView& data,
                                                        const KeptReadKey& key, int count);

    template <bool stereo, bool reverse>
    RunResult readWholeFrames(const ReadTarget& target, int start, int end) noexcept;
};
