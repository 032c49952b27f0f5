#pragma once

#include "ADSRSliders.h"
#include "CompressReverbSliders.h"
#include "FourthScreen.h"
#include "GainMeter.h"
#include "Handle.h"
#include "MasterSlider.h"
#include "SampleLayersPlayback.h"
#include "Screen.h"

#include "../processor/PluginProcessor.h"
#include "../sample_library/gui/LockButton.h"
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

private:
    void addChildrenInStackingOrder();
    void connectCallbacks();
    ExportContext makeExportContext();
    void showExportError(const juce::String& message);

    // Members in the order they are built. The marked places belong to the preset bar, the
    // folder panels, the spin button and the sample browsers.
    AudioPluginAudioProcessor& processorRef;
    juce::Image backgroundImage;
    juce::TimeSliceThread directoryThread{""};
    std::array<ADSRSliders, 4> adsrSliders;
    CompressReverbSliders compressReverbSliders;
    MasterSlider masterSlider;
    // place of header (Header: the preset bar, with the mode switch)
    std::array<Screen, 3> screens;
    FourthScreen fourthScreen;
    // place of folders (three Folders: hold and nudge)
    // place of spinButton (SpinButton)
    std::array<LockButton, 2> lockButtons;
    // place of directoryFileViews (three DirectoryFileView, scanning on directoryThread)
    Handle handle;
    SampleLayersPlayback layerPlayback;
    ExportContext exportContext;
    std::array<WaveformView, 3> waveformViews;
    FinalWaveformView finalWaveformView;
    GainMeter gainMeter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessorEditor)
};
