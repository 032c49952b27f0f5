#pragma once

#include "CachedMapping.h"
#include "EngineSettings.h"
#include "HitEnvelope.h"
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

    /** True when no active layer plays (no hit, no audition) or an offline render is about to
        start: a sound that starts now begins from silence. Audio thread. */
    bool atRest() const noexcept;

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

private:
    std::atomic<bool> noteOnPending{false};
    std::atomic<bool> playing{false};

    // True once a layer of the current cut-mode hit has begun; later layers then start where
    // the one before them stopped, never at a start offset they still hold.
    bool sequenceStarted = false;

    // Set by the offline render's start: the next block begins its sound from rest.
    bool offlineStartPending = false;

    // True when this block's MIDI held a note-on (its offset then counts for the new hit).
    bool midiNoteOnThisBlock = false;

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

    void handleMidi(const juce::MidiBuffer& midi, int numSamples) noexcept;
    void renderLayers(const BlockOutput& out, bool hitSounding) noexcept;
    void renderSequentialLayer(LayerVoice& layer, const BlockOutput& out, bool& blockFull,
                               bool& follows, int& followStart) noexcept;
    void renderCombinedStage(const BlockOutput& out) noexcept;
    template <bool stereo>
    void renderCombinedStageWith(const BlockOutput& out) noexcept;
    void applyEnvelope(HitEnvelope& target, const EngineSettings::Slot& slot,
                       SlotMappings& cache) noexcept;
};
