#pragma once

#include "../sample_library/LayerSamplePipeline.h"
#include "../sample_library/SamplePlace.h"

#include "AudioThreadWork.h"
#include "engine/HitEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

/** The three layers' sample data, owned by the processor so that the layers sound whether or
    not an editor is open: files loaded into them, the switches and lengths that shape them,
    the host's rate, and the hand-off of their playback channels to the engine's voices.

    Threads. The layers' data and the writing side of the voices' hand-in are guarded by one
    lock, so that any thread but a real-time audio thread may do the work: the message thread
    (loads, restores, its timer), a host thread preparing the processor, or an offline block
    that must not render before the work is done. Whoever holds the lock only reads files and
    builds data: it never waits for another thread, so no caller can deadlock on it.
    Parameter changes may arrive on any thread, the real-time audio thread included; they only
    set flags, picked up by the next worker. The callbacks are always called on the message
    thread.

    Nothing runs while nothing waits: a change on any thread but a real-time audio thread wakes
    the message thread at once (AsyncUpdater); one on a real-time audio thread, which may not
    post a message, asks the process's watch of audio-thread work (AudioThreadWork) to post
    it.

    The shaping rule of loads follows the tree's "sampleShaping" attribute: a state or preset
    without it keeps the first rule, with which it was made. */
class SampleLayers : private juce::AudioProcessorValueTreeState::Listener,
                     private juce::ValueTree::Listener,
                     private juce::AsyncUpdater
{
public:
    SampleLayers(juce::AudioProcessorValueTreeState& parameters, HitEngine& engine,
                 const std::atomic<double>& hostSampleRate);
    ~SampleLayers() override;

    /** Loads a file into a layer (0 to 2) and hands it to the engine, heard at once when
        audition is set. Returns an empty string, or why the layer kept its previous data.
        Any thread but the audio thread; normally the message thread. */
    juce::String loadFile(int layer, const juce::File& file, bool audition);

    /** The same as loadFile, except that a layer already holding this file, unchanged on disk,
        is not loaded again: audition then only restarts the layer. For choices made in the
        window, which can name the file the layer holds (a click on a row just selected, a
        spin that draws the same file, a restore of what a state already loaded). */
    juce::String chooseFile(int layer, const juce::File& file, bool audition);

    /** Empties a layer (0 to 2): it holds no file and the engine's voice plays nothing from
        its next block (a hit sounding now loses that layer). Any thread but the audio thread;
        normally the message thread. */
    void clearLayer(int layer);

    /** Finds the named files (with extension, without folder; empty for none) in the sample
        root and the library folders, at their remembered places first (SamplePlaces::find),
        else by name, and loads them into their layers. Called on the message thread, it
        returns with the files loaded; from another thread it hands the work to the message
        thread (or to whichever of prepare and an offline block comes first). A name found nowhere
       leaves its layer as it was. Never the audio thread. */
    void restoreFiles(const std::array<juce::String, 3>& fileNames,
                      const SamplePlaces::Places& places = {});

    /** Does everything that waits, before returning: rebuilding the layers for a new host
        rate, changed switches and lengths, restores. Returns false, leaving the work for later,
        when another thread kept the layers busy for longer than maxWait. Any thread but a
        real-time audio thread. */
    bool finishPendingWork(std::chrono::milliseconds maxWait = std::chrono::milliseconds::max());

    /** For a block rendered offline (a bounce, a freeze, an export): does what waits, so that
        the block never plays silence or stale data where a load or a rebuild is due. It waits
        at most offlineWaitLimit for a load in progress on another thread; once such a wait has
        run out, later blocks do not wait again until the layers are free. */
    void finishPendingWorkForOfflineBlock();

    static constexpr std::chrono::milliseconds offlineWaitLimit{10000};

    /** Builds a layer's (0 to 2) playback channels again and hands them to the engine without
        restarting it, before returning. Any thread but the audio thread. */
    void resendLayer(int layer);

    /** Hands copies of the layers' current data (what the views draw) to another engine, one
        that no audio thread plays (an export's own), taken at its first block. A layer that
        never held a file stays empty there. Any thread but the audio thread. */
    void copyLayersInto(HitEngine& other) const;

    /** Same as finishPendingWork without a limit; for tools that drive the processor. */
    void handlePendingWork() { finishPendingWork(); }

    /** Calls read with layer 0, 1 or 2's data while no other thread can change them, and
        returns what it returns. Any thread but the audio thread. */
    template <typename Read>
    auto readLayer(int layer, Read&& read) const
    {
        const std::lock_guard<std::mutex> lock(workLock);
        return read(std::as_const(*layers[static_cast<std::size_t>(layer)]));
    }

    /** A layer's data without the lock: only where no other thread can be working on the
        layers (tests, and tools that drive the processor from one thread). */
    const LayerSamplePipeline& getLayer(int layer) const;

    /** The folder whose subfolders hold the samples; by default the product's sample root. */
    void setSampleRoot(const juce::File& folder);
    juce::File getSampleRoot() const;

    /** Audio thread, every real-time block: notes the thread as a real-time audio thread. */
    static void markAudioBlock() noexcept { AudioThreadWork::markAudioBlock(); }

    /** Audio thread, after a block: the layers (bit n: layer n) whose voices started a
        pitched read at a step with no kept read; their kept reads are made by the next worker
        (LayerVoice::keepReads), woken as for a parameter change. */
    void keptReadsWished(int layerMask) noexcept;

    /** True when some change waits to be worked in. */
    bool hasPendingWork() const noexcept;

    /** The rule the layers are trimmed and faded by, as the parameter tree names it. */
    SampleShaping::Rule getSampleShaping() const noexcept
    {
        return static_cast<SampleShaping::Rule>(shapingRule.load());
    }

    /** Called on the message thread when a restore has loaded a layer's file. */
    std::function<void(int layer, const juce::File& file)> onFileRestored;

    /** Called on the message thread after a layer's data went to the engine (once for several
        hand-offs that happened meanwhile on other threads). */
    std::function<void(int layer)> onLayerHandedOff;

private:
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;
    void readShaping(const juce::ValueTree& tree);
    void handleAsyncUpdate() override;

    /** Takes the lock unless another thread holds it for longer than maxWait. */
    static bool lockWithin(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds maxWait);
    void markForHandOff(int layerMask) noexcept;

    // With workLock held.
    void doPendingWork();
    juce::String load(int layer, const juce::File& file, bool audition);
    void runRestore();
    void handOff(int layer, bool restart);
    void keepReads(int layer);

    /** Calls the callbacks for what happened since the last time: at once on the message
        thread, later from any other. */
    void report();

    static constexpr int allLayers = 0b111;

    juce::AudioProcessorValueTreeState& parameters;
    HitEngine& engine;
    const std::atomic<double>& hostSampleRate;
    std::array<juce::String, 3> phaseInvertIds, reverseIds;
    std::array<juce::String, 4> pitchIds; // "Pitch 1" to "Pitch 4"
    juce::String reverse4Id;

    // Guards the pipelines, the sample root and the writing side of the voices' hand-in.
    mutable std::mutex workLock;
    std::array<std::unique_ptr<LayerSamplePipeline>, 3> layers;
    juce::File sampleRoot;
    std::atomic<double> builtForRate{0.0}; // written under the lock, read by hasPendingWork

    // Set on any thread, taken under the lock.
    std::atomic<int> layersToHandOff{0};
    std::atomic<int> layersToRefresh{0}; // settings the data are prepared with changed
    std::atomic<int> shapingRule{static_cast<int>(SampleShaping::current)};
    std::atomic<bool> restorePending{false};
    std::atomic<bool> resamplingToRefresh{false};
    // Layers whose kept reads are to be made again (a pitch, "Reverse 4" or "Quality" changed,
    // or a voice asked for a step), and those whose pitch changed (their notes' steps with it).
    std::atomic<int> keptReadsToMake{0};
    std::atomic<int> pitchesChanged{0};

    // The values kept reads are made for, and the steps of notes played lately per layer
    // (newest first; under the lock).
    std::array<const std::atomic<float>*, 4> pitchValues{};
    const std::atomic<float>* reverseValue = nullptr;
    const std::atomic<float>* qualityValue = nullptr;
    static constexpr std::size_t recentNotes = 4;
    std::array<std::vector<KeptReadKey>, 3> recentSteps;

    // Held only for a copy: the names a restore asks for and the files it loaded.
    std::mutex namesLock;
    std::array<juce::String, 3> namesToRestore;
    SamplePlaces::Places placesToRestore;
    std::array<juce::File, 3> restoredFiles;

    // What the callbacks have not been told yet.
    std::atomic<int> handedOffToReport{0};
    std::atomic<int> restoredToReport{0};

    // True after an offline block gave up waiting for the layers, until they are free again.
    std::atomic<bool> offlineWaitRanOut{false};

    // Last member: unregistered from the watch before anything it polls is destroyed.
    AudioThreadWork audioThreadWork{[this] { triggerAsyncUpdate(); }};

    JUCE_DECLARE_NON_COPYABLE(SampleLayers)
};
