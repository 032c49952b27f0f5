#pragma once

#include "ADSRSliders.h"
#include "CompressReverbSliders.h"
#include "CustomButton.h"
#include "FourthScreen.h"
#include "GainMeter.h"
#include "Handle.h"
#include "HistoryButtons.h"
#include "MasterSlider.h"
#include "PlayingControls.h"
#include "QualitySwitch.h"
#include "RotarySliderStyle.h"
#include "SampleLayersPlayback.h"
#include "Screen.h"
#include "SpinAmountsPanel.h"

#include "../presets/gui/Header.h"
#include "../processor/PluginProcessor.h"
#include "../sample_library/gui/DirectoryFileView.h"
#include "../sample_library/gui/FolderLock.h"
#include "../sample_library/gui/Folders.h"
#include "../sample_library/gui/LayerSampleName.h"
#include "../sample_library/gui/LockButton.h"
#include "../sample_library/gui/SampleSpin.h"
#include "../sample_library/gui/SpinButton.h"
#include "../waveforms/gui/FinalWaveformView.h"
#include "../waveforms/gui/WaveformView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The plug-in window: one fixed 1000 x 820 background picture with every panel placed on it
    at fixed pixels. It owns the panels, builds them in the order of its members, lays them out
    and connects the callbacks that make one panel act on another or on the processor. It
    keeps no sound or parameter state: the panels bind to the parameters, and everything else
    goes through the processor, so the host may open and close it at any time. */
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& processor);
    ~AudioPluginAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on a Mac). */
    bool keyPressed(const juce::KeyPress& key) override;

    /** Undo (back) or redo, as the buttons and keys do: a spin still waiting is dropped
        first. Returns false when there was nothing to do. */
    bool stepHistory(bool back);

    /** The keep button's action: the current hit saved as a new preset and shown chosen. */
    void keepHit();

private:
    void addChildrenInStackingOrder();
    void connectCallbacks();
    void connectSampleBrowsers();
    void connectHistory();
    void showMessage(const juce::String& title, const juce::String& message, bool failure = true);

    PresetBarHost makePresetBarHost();
    LayerSampleName makeSampleName(int layer);
    void setUpModeButton();

    /** The mode switch's action, on every click and every change of "Cut" while the window is
        open: the cut-length knobs follow the mode, and each layer's data go to the engine
        again, built for the new mode, without restarting it. */
    void modeChanged();

    /** Loads the file selected in a layer's browser into that layer (heard when audition is
        set), or says in the browser why it could not. */
    void chooseSelectedFile(int layer, bool audition);

    ExportContext makeExportContext();
    /** Tells the user why an export failed, or what it changed (a lowered level). */
    void showExportMessage(const juce::String& message, bool failure);

    // Members in the order they are built.
    AudioPluginAudioProcessor& processorRef;
    juce::Image backgroundImage;
    juce::TimeSliceThread directoryThread{""};
    std::array<ADSRSliders, 4> adsrSliders;
    CompressReverbSliders compressReverbSliders;
    MasterSlider masterSlider;
    RotarySliderStyle presetStyle; // the preset bar's list and windows
    CustomButton modeButton;       // the mode switch, bound to "Cut", shown in the preset bar
    Header header;
    PlayingControls playingControls;
    std::array<Screen, 3> screens;
    FourthScreen fourthScreen;
    std::array<Folders, 3> folders;
    SpinButton spinButton;
    std::array<LockButton, 2> lockButtons;
    std::array<DirectoryFileView, 3> directoryFileViews;
    std::array<LayerSampleName, 3> sampleNames;
    Handle handle;
    SampleLayersPlayback layerPlayback;
    SoundPreviews soundPreviews;
    ExportContext exportContext;
    std::array<WaveformView, 3> waveformViews;
    FinalWaveformView finalWaveformView;
    GainMeter gainMeter;
    HistoryButtons historyButtons;
    SpinAmountsPanel spinAmountsPanel;
    QualitySwitch qualitySwitch;

    // The rules that tie the panels above together; they go first when the window closes.
    std::array<FolderLock, 2> folderLocks;
    SampleSpin sampleSpin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessorEditor)
};
