#pragma once

#include "../presets/PresetManager.h"
#include "BrowserSettings.h"
#include "EditHistory.h"
#include "RawParameters.h"
#include "SampleLayers.h"
#include "SpinAmounts.h"
#include "engine/HitEngine.h"
#include "engine/OfflineHit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <future>

/** The plug-in instance: buses, parameters, the hit engine, the published output levels,
    the host's rate, the three layers' sample file names, the preset manager and the layers'
    sample data. The data members are declared in the order in which they must be built. */
class AudioPluginAudioProcessor : public juce::AudioProcessor
{
public:
    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;

    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // Hosts and the format's conformance checks expect every program to have a name.
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override; // defined with the editor

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    /** Loads the named preset: every parameter takes exactly its preset value (the host is
        told), the names of its three samples are remembered, and the samples found by those
        names in the sample root are loaded into their layers before this returns, without
        being heard, so the preset sounds the same whether or not the window is open. A name
        found nowhere leaves its layer as it was. Returns false, changing nothing, when the
        preset cannot be read, with error (when given) set to why. Message thread. */
    bool loadPreset(const juce::String& name, juce::String* error = nullptr);

    /** The sample file name (with extension, without folder) of layer 0, 1 or 2. */
    juce::String getSelectedFileName(int layer) const;
    void setSelectedFileName(int layer, const juce::String& name);

    /** Loads a sample file into layer 0, 1 or 2 and remembers its name; heard at once when
        audition is set. Returns an empty string, or why the layer kept its previous sample.
        Message thread. */
    juce::String loadSample(int layer, const juce::File& file, bool audition);

    /** A file chosen for layer 0, 1 or 2 in the window: loaded unless the layer already holds
        it unchanged on disk (then audition only restarts the layer), and its name remembered.
        Returns an empty string, or why the layer kept its previous sample. Message thread. */
    juce::String chooseSample(int layer, const juce::File& file, bool audition);

    /** The file layer 0, 1 or 2 holds now (none when it holds no sample). */
    juce::File getLoadedFile(int layer) const;

    /** Where each layer's sample lies in the libraries (SamplePlaces), for states and presets:
        the place of the file the layer holds when it is the file of the remembered name,
        else none. Any thread but the audio thread. */
    SamplePlaces::Places getSamplePlaces() const;

    /** The folder that sounds dragged out of the window are rendered into. */
    juce::File getExportsFolder() const;

    /** The hit as it sounds now, to render away from the host's audio (an export): once the
        loads and rebuilds still due are done, an engine of its own at the host's rate with
        copies of the layers' data, the current settings and master gain. The engine the host
        plays is not touched. Message thread (or any but the audio thread). */
    std::unique_ptr<OfflineHit> makeOfflineHit();

    /** How far the window's spin moves each slot's shape (all 0 by default). Kept in the
        state, not in presets. Any thread. */
    SpinAmounts getSpinAmounts() const;
    void setSpinAmounts(const SpinAmounts& amounts);

    /** The spin's shaping: every parameter the amounts cover, of the slots not held, drawn
        within its amount around its value, each set as a user's edit (with a gesture).
        Message thread. */
    void spinShapes();

    /** Saves the current hit as a new preset under a name made from its samples (see
        KeepName), never replacing one, and makes it current. Returns the name, or an empty
        string with error set to why nothing was saved. Message thread. */
    juce::String keepHit(juce::String& error);

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<float> levelLeft{0.0f}, levelRight{0.0f};
    /** Set by the audio thread when a block's output goes beyond full scale; only the window's
        meter clears it (a click on its clip light). */
    std::atomic<bool> outputClipped{false};

private:
    RawParameters raw;

public:
    HitEngine engine;
    std::atomic<double> hostSampleRate{44100.0};

private:
    std::array<juce::String, 3> selectedFileNames;
    mutable juce::CriticalSection selectedFileNamesLock;

public:
    PresetManager presetManager;

    /** The layers' sample data: loading, shaping and handing it to the engine, with or
        without an editor. */
    SampleLayers sampleLayers;

    /** Undo and redo of the changes made in the window or on the user's behalf. */
    EditHistory history;

    /** The window's size in percent (WindowSize) that the project keeps: 0 until a window has
        been shown or a state named one; saved in the state when not 0. */
    std::atomic<int> windowSize{0};
    /** Called after a restored state named a window size, on the thread that restored it. */
    std::function<void()> onWindowSizeRestored;

    /** Each layer's spin switch "subfolders" (SpinSubfolders), kept by the project. */
    std::array<std::atomic<bool>, 3> spinSubfolders{};
    /** Called after a state was restored, on the thread that restored it, so that an open
        window shows its switches. */
    std::function<void()> onSpinSubfoldersRestored;
    /** The browsers' orders and the matched audition switch the project keeps. */
    BrowserSettings browserSettings;
    /** Called after a state was restored, on the thread that restored it. */
    std::function<void()> onBrowserSettingsRestored;

private:
    EditHistory::Samples historySamples();

    SpinAmounts spinAmounts;
    mutable juce::CriticalSection spinAmountsLock;
    juce::Random shapeRandom;

    // Audio thread: the rate last applied to the engine and the master gain of the last block.
    double engineSampleRate = 44100.0;
    float appliedMasterGain = 1.0f;
    bool masterGainApplied = false;

    // Removes old drag-out renders from the exports folder on a thread of its own, started
    // with the plug-in; the processor waits for it (a moment) when it goes.
    std::future<void> exportsCleanup;

    /** fromRest: the block began with nothing sounding. */
    void applyMasterGainAndPublishLevels(juce::AudioBuffer<float>& buffer, bool fromRest) noexcept;

    /** The master gain (linear) that "Master Gain" sets now. */
    float currentMasterGain() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessor)
};
