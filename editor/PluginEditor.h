#pragma once

#include "ADSRSliders.h"
#include "CompressReverbSliders.h"
#include "CustomButton.h"
#include "EditorStyle.h"
#include "FocusRing.h"
#include "FourthScreen.h"
#include "GainMeter.h"
#include "Handle.h"
#include "HistoryButtons.h"
#include "KeyboardAccess.h"
#include "MasterSlider.h"
#include "MatchedAuditionSwitch.h"
#include "PlayingControls.h"
#include "QualitySwitch.h"
#include "RotarySliderStyle.h"
#include "SampleLayersPlayback.h"
#include "Screen.h"
#include "SizeMenu.h"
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
#include <memory>

class LibraryView;

/** The plug-in window: one background picture with every panel placed on it at the places of
    EditorLayout, in units of a 1000 x 820 window. The window can be sized from 75 to 200 % with
    its aspect kept (its corner, the host, the size menu); every panel is then laid out in
    units and drawn through one scale, so the layout is the same at any size, and pictures are
    drawn from the set of the density they land on. It owns the panels, builds them in the
    order of its members, lays them out and connects the callbacks that make one panel act on
    another or on the processor. It keeps no sound or parameter state: the panels bind to the
    parameters, and everything else goes through the processor, so the host may open and close
    it at any time. */
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        private juce::AsyncUpdater,
                                        private juce::Timer
{
public:
    explicit AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& processor);
    ~AudioPluginAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on a Mac); Tab on the window itself
        goes to its first control (KeyboardAccess). */
    bool keyPressed(const juce::KeyPress& key) override;

    /** Undo (back) or redo, as the buttons and keys do: a spin still waiting is dropped
        first. Returns false when there was nothing to do. */
    bool stepHistory(bool back);

    /** The keep button's action: the current hit saved as a new preset and shown chosen. */
    void keepHit();

    /** The window at a size in percent (WindowSize), as the size menu sets it. */
    void setSizePercent(int percent);
    /** The size shown now, in percent, rounded. */
    int getSizePercent() const noexcept { return sizePercent; }

    /** A right click on the background opens the size menu. */
    void mouseDown(const juce::MouseEvent& event) override;

private:
    void handleAsyncUpdate() override; // a restored state named a size
    void timerCallback() override;     // a size the user settled on becomes the default
    void setUpSizing();
    /** Names and tooltips of the controls (ControlNames.cpp). */
    void nameControls();
    /** The order Tab takes through the panels: the preset bar, each layer's column top to
        bottom, the spin's amounts, the hit's row, the spin and the playing controls. */
    void setFocusOrder();
    /** Puts a child at its place in units; the window's scale makes it its size. */
    void place(juce::Component& child, juce::Rectangle<int> units);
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
    /** Shows the project's browser orders and matched audition switch. */
    void applyBrowserSettings();

    /** Loads a file into a layer as a click in its browser does (one step of the history),
        from the library view or a spin's draw from a subfolder; the browser then shows it
        when browserFollows is set. Returns an empty string, or why it could not. */
    juce::String loadIntoLayer(int layer, const juce::File& file, bool audition,
                               bool browserFollows);
    /** The library view and the browsers' subfolders switches. */
    void connectLibraryView();
    void showSpinSubfolders();

    ExportContext makeExportContext();
    /** Tells the user why an export failed, or what it changed (a lowered level). */
    void showExportMessage(const juce::String& message, bool failure);

    // Members in the order they are built.
    AudioPluginAudioProcessor& processorRef;
    EditorStyle style;             // the children's look, unless they have their own
    KeyboardAccess keyboardAccess; // outlives the knobs that send it their keys
    EmbeddedArt::Picture backgroundImage;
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
    MatchedAuditionSwitch matchedAuditionSwitch;
    SizeMenu sizeMenu;
    std::unique_ptr<LibraryView> libraryView; // over the whole window while open
    juce::TooltipWindow tooltipWindow{this, 700};
    FocusRing focusRing{*this};

    float scale = 1.0f;        // window pixels per unit
    int sizePercent = 0;       // the size laid out last, 0 before the first layout
    bool applyingSize = false; // a size set by the window itself, not chosen by the user

    // The rules that tie the panels above together; they go first when the window closes.
    std::array<FolderLock, 2> folderLocks;
    SampleSpin sampleSpin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessorEditor)
};
