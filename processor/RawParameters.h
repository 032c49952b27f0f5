#pragma once

#include "engine/EngineSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The live values the audio thread reads, fetched by ID once after the parameter tree is
    built, so that rendering never looks a parameter up by its ID. */
struct RawParameters
{
    struct Slot
    {
        std::atomic<float>* attack = nullptr;
        std::atomic<float>* decay = nullptr;
        std::atomic<float>* sustain = nullptr;
        std::atomic<float>* release = nullptr;
        std::atomic<float>* filter = nullptr;
        std::atomic<float>* pitch = nullptr;
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* active = nullptr;
    };

    std::array<Slot, 4> slots;
    std::atomic<float>* cut = nullptr;
    std::atomic<float>* compress = nullptr;
    std::atomic<float>* reverb = nullptr;
    std::atomic<float>* masterGain = nullptr;
    std::atomic<float>* phaseInvert4 = nullptr;
    std::atomic<float>* reverse4 = nullptr;
    std::atomic<float>* pitchTracking = nullptr;
    std::atomic<float>* quality = nullptr;
    std::atomic<float>* velocity = nullptr;
    std::atomic<float>* overlap = nullptr;

    /** Fetches the 42 handles from the tree. */
    static RawParameters fetch(juce::AudioProcessorValueTreeState& tree);

    /** The values the engine needs for one block. */
    EngineSettings read() const noexcept;
};
