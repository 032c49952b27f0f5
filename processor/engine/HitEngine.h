#pragma once

#include "CachedMapping.h"
#include "EngineSettings.h"
#include "HitEnvelope.h"
#include "HitSnapshot.h"
#include "LayerLanes.h"
#include "LayerVoice.h"
#include "OnePoleFilter.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace juce
{
class MidiBuffer;
}

/** Renders the drum hit: reads the block's MIDI, renders the three layers (together, one
    after another in cut mode, or on their own as an audition) and shapes their sum in the
    combined stage.

    Every note-on starts a hit at its own sample: the block is rendered in pieces that end at
    the notes, so every stage of a hit counts from its note wherever it falls in a block. The
    newest hit is rendered in the layers' and the combined stage's own fields; earlier hits
    that still sound are kept as snapshots of those fields (voices) and rendered one by one in
    their place. In choke mode a new hit fades the earlier ones out within a few samples; in
    overlap mode they ring on, up to maxVoices hits, the oldest fading out when one more is
    needed. Velocity scales each hit's level (velocityGain).

    Threads: render and applySettings run on the audio thread (or in an offline render while
    the host's processing is suspended); triggerHit may be called from the message thread;
    the offline render's calls only while processing is suspended. No lock, no allocation. */
class HitEngine
{
public:
    HitEngine();

    /** Copies one block's parameter values into the engine and its layers. A value that is
        not a finite number counts as its default. */
    void applySettings(const EngineSettings& settings) noexcept;

    /** Sets the rate of every envelope and filter (the host's rate). */
    void setSampleRate(double rate) noexcept;

    /** Renders one block, adding into out. midiData is read and left unchanged. */
    void render(const BlockOutput& out, const juce::MidiBuffer& midi) noexcept;

    /** Plays the whole hit from its start in the next block, as a note-on would. */
    void triggerHit() noexcept;

    /** Sets every layer, active or not, to its start and starts the hit, for rendering the
        whole hit into a buffer. */
    void startOfflineRender() noexcept;

    /** Sets one layer (0 to 2) to its start as an audition and puts everything else to rest
        (the other layers, a pending trigger, pending restart requests), for rendering that
        layer alone into a buffer. */
    void startOfflineAudition(int layer) noexcept;

    /** True while an offline render has sound left to render: the engine is on and an active
        layer has not reached the end of its data. */
    bool hasSoundingLayers() const noexcept;

    /** Puts every layer to rest and ends the hit, once an offline render is done with it. */
    void endOfflineRender() noexcept;

    bool isPlaying() const noexcept { return playing.load(std::memory_order_acquire); }

    /** Hits sounding at once in overlap mode, the newest included. */
    static constexpr int maxVoices = 8;

    /** The fade of a hit cut by a new note in choke mode, and of the oldest hit when a ninth
        would sound in overlap mode. */
    static constexpr double chokeFadeSeconds = 0.0007;
    static constexpr double stealFadeSeconds = 0.005;

    /** The level of a hit played at velocity (1 to 127) with the velocity amount (0 to 1):
        (velocity / 127)^(2 amount), i.e. amount x 40 log10(velocity / 127) decibels. */
    static float velocityGain(int velocity, float amount) noexcept;

    /** Earlier hits still sounding (not counting the newest). */
    int ringingVoices() const noexcept;

    /** True when no active layer plays (no hit, no audition) or an offline render is about to
        start: a sound that starts now begins from silence. Audio thread. */
    bool atRest() const noexcept;

    /** The read-step ratio of a pitch setting in semitones, exactly as the engine maps it. */
    static float pitchRatio(float semitones) noexcept;

    /** The layers (bit n: layer n) whose voices started a pitched read with no kept read for
        its step since the last call, cleared. Audio thread, after a block. */
    int takeKeptReadWishes() noexcept;

    bool reverse = false;
    bool pitchTracking = false;
    bool sequential = false;
    std::array<LayerVoice, 3> layers;
    bool enabled = false;
    StereoFilterSet filters;
    double gain = 0.0;
    double glideFromGain = 0.0; // as in LayerVoice: set in a block where gain changed
    bool gainGlides = false;
    HitEnvelope envelope;
    std::uint64_t sampleCounter = 0;
    bool phaseInvert = false;
    bool overlap = false;         // "Overlap": earlier hits ring on under a new one
    float velocityAmount = 0.0f;  // "Velocity", 0 to 1
    float hitVelocityGain = 1.0f; // the newest hit's level from its velocity

private:
    std::atomic<bool> noteOnPending{false};
    std::atomic<bool> playing{false};

    // True once a layer of the current cut-mode hit has begun; later layers then start where
    // the one before them stopped, never at a start offset they still hold.
    bool sequenceStarted = false;

    // Set by the offline render's start: the next block begins its sound from rest.
    bool offlineStartPending = false;

    // False until the first settings arrive: the gains then start where they are set.
    bool settingsApplied = false;

    // Renders the layers and the combined stage of a hit in parallel mode side by side.
    LayerLanes lanes;

    struct SlotMappings
    {
        CachedMapping<double> gain;
        CachedMapping<float> pitch;
        CachedMapping<float> attack, decay, release;
        CachedMapping<bool> filter; // the knob is mapped into the filter set only on change
    };
    std::array<SlotMappings, 4> mappings;

    /** A hit that begins from silence: every filter starts from rest and every gain takes its
        value at once, so that the hit sounds the same whatever was played before it and
        however its settings were reached (clicks, automation, a restored state). */
    void beginFromRest() noexcept;

    /** The length the combined stage spans: the sum of the layers' lengths in cut mode, the
        longest of them otherwise. */
    std::uint64_t combinedLength() const noexcept;

    /** Sets a gain for this block, gliding to it from the previous block's when it changed. */
    void setGlidingGain(double& target, double& glideFrom, bool& glides,
                        double newGain) const noexcept;

    /** An earlier hit that still sounds: its snapshot, its level and, once it is being cut,
        its fade (a gain that falls by fadeStep per sample to 0). */
    struct Voice
    {
        HitSnapshot hit;
        float level = 1.0f;
        float fade = 1.0f;
        float fadeStep = 0.0f; // 0 while it rings on
        std::uint64_t age = 0; // when it began; the oldest is stolen first
        bool inUse = false;
    };
    static constexpr int voiceSlots = 2 * maxVoices; // room for hits that are fading out
    std::array<Voice, voiceSlots> voices;
    std::uint64_t hitsStarted = 0;
    std::uint64_t newestHitAge = 0;

    // Earlier hits are rendered here a stretch at a time, then added to the output.
    static constexpr int scratchFrames = 512;
    alignas(64) float scratchLeft[scratchFrames]{};
    alignas(64) float scratchRight[scratchFrames]{};

    // The block being rendered: its length (the gains glide across it) and the first sample of
    // the piece being rendered.
    int blockSamples = 0;
    int glideOffset = 0;

    /** The combined stage's gain for a render of numSamples samples of the block. */
    GainGlide combinedGlide(int numSamples) const noexcept
    {
        if (!gainGlides)
            return GainGlide::constant(gain);
        return GainGlide::across(glideFromGain, gain, blockSamples > 0 ? blockSamples : numSamples,
                                 static_cast<double>(envelope.sampleRate))
            .advancedBy(glideOffset);
    }

    /** Starts a hit at the current piece's first sample: earlier hits fade (choke) or ring on
        (overlap). key is the layers' key ratio, or negative to leave it as it is. */
    void startHit(float key, float level) noexcept;
    void parkNewestHit(float fadeSeconds) noexcept;
    bool newestHitSounds() const noexcept;
    void fadeVoice(Voice& voice, double seconds) const noexcept;
    Voice* freeVoice() noexcept;
    void setGlideOffset(int offset) noexcept;
    HitSnapshot captureHit() const noexcept;
    void restoreHit(const HitSnapshot& hit) noexcept;

    /** Renders the samples from to to of the block: the newest hit (or an audition) into the
        output, then every earlier hit still sounding. */
    void renderPiece(const BlockOutput& out, int from, int to) noexcept;
    void renderNewestHit(const BlockOutput& piece) noexcept;
    void renderVoice(Voice& voice, const BlockOutput& piece, int pieceStart) noexcept;
    void renderLayers(const BlockOutput& out, bool hitSounding) noexcept;
    void renderSequentialLayer(LayerVoice& layer, const BlockOutput& out, bool& blockFull,
                               bool& follows, int& followStart) noexcept;
    void renderCombinedStage(const BlockOutput& out) noexcept;
    template <bool stereo>
    void renderCombinedStageWith(const BlockOutput& out) noexcept;
    void applyEnvelope(HitEnvelope& target, const EngineSettings::Slot& slot,
                       SlotMappings& cache) noexcept;
};
