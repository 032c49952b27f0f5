#pragma once

#include "../sample_library/LayerSamplePipeline.h"

#include "engine/HitEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The three layers' sample data, owned by the processor so that the layers sound whether or
    not an editor is open: files loaded into them, the switches and lengths that shape them,
    the host's rate, and the hand-off of their playback channels to the engine's voices.

    Threads: parameter changes and restores may arrive on any thread, the host's audio thread
    included; they only set flags. All loading, building and handing off happens on the
    message thread, from a timer (or at once when a tool calls handlePendingWork). */
class SampleLayers : private juce::AudioProcessorValueTreeState::Listener,
                     private juce::Timer,
                     private juce::AsyncUpdater
{
public:
    SampleLayers(juce::AudioProcessorValueTreeState& parameters, HitEngine& engine,
                 const std::atomic<double>& hostSampleRate);
    ~SampleLayers() override;

    /** Loads a file into a layer (0 to 2) and hands it to the engine, heard at once when
        audition is set. Returns an empty string, or why the layer kept its previous data.
        Message thread. */
    juce::String loadFile(int layer, const juce::File& file, bool audition);

    /** Asks for the named files (with extension, without folder; empty for none) to be found
        in the sample root and loaded into their layers, later, on the message thread. A name
        found nowhere leaves its layer as it was. Any thread but the audio thread. */
    void restoreFiles(const std::array<juce::String, 3>& fileNames);

    /** Does at once what is waiting: a new host rate, changed switches and lengths, restores,
        and hand-ins the engine could not take yet. Message thread. */
    void handlePendingWork();

    const LayerSamplePipeline& getLayer(int layer) const;

    /** The folder whose subfolders hold the samples; by default the product's sample root. */
    void setSampleRoot(const juce::File& folder);
    juce::File getSampleRoot() const;

    /** Called on the message thread when a restore has loaded a layer's file. */
    std::function<void(int layer, const juce::File& file)> onFileRestored;

    /** Called on the message thread after a layer's data went to the engine. */
    std::function<void(int layer)> onLayerHandedOff;

private:
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void timerCallback() override { handlePendingWork(); }
    void handleAsyncUpdate() override { handlePendingWork(); }

    void markForHandOff(int layerMask) noexcept;
    void handOff(int layer, bool restart);
    void applyCutLengths();
    void runRestore();

    static constexpr int allLayers = 0b111;

    juce::AudioProcessorValueTreeState& parameters;
    HitEngine& engine;
    const std::atomic<double>& hostSampleRate;
    std::array<std::unique_ptr<LayerSamplePipeline>, 3> layers;
    std::atomic<float>* compress = nullptr;
    std::atomic<float>* reverb = nullptr;
    std::array<juce::String, 3> phaseInvertIds, reverseIds;

    // Set on any thread, taken on the message thread.
    std::atomic<int> layersToHandOff{0};
    std::atomic<int> layersToSyncPolarity{0};
    std::atomic<bool> restorePending{false};

    juce::CriticalSection restoreLock;
    std::array<juce::String, 3> namesToRestore;

    juce::File sampleRoot;

    JUCE_DECLARE_NON_COPYABLE(SampleLayers)
};
