#include "PluginEditor.h"

#include "EditorLayout.h"
#include "KnobSetup.h"
#include "PellinaxArt.h"

#include "../processor/ParameterIds.h"

#include "../resources/EmbeddedArt.h"

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& p)
    : AudioProcessorEditor(&p)
    , processorRef(p)
    , backgroundImage(
          EmbeddedArt::image(PellinaxArt::background_png, PellinaxArt::background_pngSize))
    , adsrSliders{{ADSRSliders{p, 1}, ADSRSliders{p, 2}, ADSRSliders{p, 3}, ADSRSliders{p, 4}}}
    , compressReverbSliders(p)
    , masterSlider(p)
    , header(p.presetManager, p.parameters, makePresetBarHost(), presetStyle, modeButton)
    , playingControls(p.parameters)
    , screens{{Screen{p, 1}, Screen{p, 2}, Screen{p, 3}}}
    , fourthScreen(p)
    , folders{{Folders{p.parameters, 1}, Folders{p.parameters, 2}, Folders{p.parameters, 3}}}
    , lockButtons{{LockButton{p.parameters, 1}, LockButton{p.parameters, 2}}}
    , directoryFileViews{{DirectoryFileView{directoryThread, p.sampleLayers.getSampleRoot()},
                          DirectoryFileView{directoryThread, p.sampleLayers.getSampleRoot()},
                          DirectoryFileView{directoryThread, p.sampleLayers.getSampleRoot()}}}
    , sampleNames{{makeSampleName(0), makeSampleName(1), makeSampleName(2)}}
    , handle(EmbeddedArt::image(PellinaxArt::handle_png, PellinaxArt::handle_pngSize))
    , layerPlayback(p.sampleLayers)
    , soundPreviews(layerPlayback, p.parameters, p.hostSampleRate)
    , exportContext(makeExportContext())
    , waveformViews{{WaveformView{0, soundPreviews, screens[0].exportButton, exportContext},
                     WaveformView{1, soundPreviews, screens[1].exportButton, exportContext},
                     WaveformView{2, soundPreviews, screens[2].exportButton, exportContext}}}
    , finalWaveformView(soundPreviews,
                        HitControls{{{&screens[0].activeButton, &screens[1].activeButton,
                                      &screens[2].activeButton}},
                                    fourthScreen.phaseInvertButton,
                                    fourthScreen.reverseButton,
                                    fourthScreen.exportButton},
                        exportContext)
    , gainMeter(EmbeddedArt::image(PellinaxArt::led_png, PellinaxArt::led_pngSize), p.levelLeft,
                p.levelRight, p.outputClipped)
    , spinAmountsPanel(p)
    , qualitySwitch(p.parameters)
    , folderLocks{{FolderLock{lockButtons[0].button, directoryFileViews[0].folderList,
                              directoryFileViews[1].folderList},
                   FolderLock{lockButtons[1].button, directoryFileViews[1].folderList,
                              directoryFileViews[2].folderList}}}
    , sampleSpin(
          {{{directoryFileViews[0], folders[0].holdButton},
            {directoryFileViews[1], folders[1].holdButton},
            {directoryFileViews[2], folders[2].holdButton}}},
          [this] { handle.startTimerHz(60); }, [this] { processorRef.engine.triggerHit(); })
{
    setUpModeButton();
    header.modeLabel.setColour(juce::Label::textColourId, juce::Colour(KnobSetup::labelColour));
    addChildrenInStackingOrder();
    gainMeter.startTimerHz(60);

    directoryThread.startThread();
    connectCallbacks();

    // Clicks on the window's background give it the keys, for undo and redo.
    setWantsKeyboardFocus(true);
    setResizable(false, false);
    setSize(EditorLayout::windowWidth, EditorLayout::windowHeight);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    directoryThread.stopThread(1000);
    processorRef.history.onChange = nullptr;
    processorRef.history.onSampleRestored = nullptr;
    processorRef.history.closeOpenGestures();
    processorRef.sampleLayers.onFileRestored = nullptr;
    processorRef.sampleLayers.onLayerHandedOff = nullptr;
}

PresetBarHost AudioPluginAudioProcessorEditor::makePresetBarHost()
{
    // Called while the members are being built: the actions run only once the window is.
    return {[this](const juce::String& name, juce::String& error)
            {
                // The preset's two cut lengths are kept as stored even with "Lock 3" on, so it
                // sounds as it does with the window closed.
                const auto keepLengths = compressReverbSliders.pauseLink();
                return processorRef.loadPreset(name, &error);
            },
            [this](int layer) { return processorRef.getSelectedFileName(layer); },
            [this](int layer, const juce::String& fileName)
            { directoryFileViews[static_cast<std::size_t>(layer)].restore(fileName); },
            [this](juce::ValueTree& tree)
            {
                const auto places = processorRef.getSamplePlaces();
                for (int n = 0; n < 3; ++n)
                    SamplePlaces::write(tree, n, places[static_cast<std::size_t>(n)]);
            }};
}

LayerSampleName AudioPluginAudioProcessorEditor::makeSampleName(int layer)
{
    // Called while the members are being built: the browsers exist already.
    return LayerSampleName(
        directoryFileViews[static_cast<std::size_t>(layer)],
        [this, layer] { return processorRef.getLoadedFile(layer); },
        [this, layer] { return processorRef.getSelectedFileName(layer); },
        processorRef.sampleLayers.getSampleRoot());
}

void AudioPluginAudioProcessorEditor::setUpModeButton()
{
    // Multi on the left, cut on the right. The attachment comes before the action, so the
    // switch takes the state of "Cut" without running it.
    modeButton.offImage =
        EmbeddedArt::image(PellinaxArt::multi_button_png, PellinaxArt::multi_button_pngSize);
    modeButton.onImage =
        EmbeddedArt::image(PellinaxArt::cut_button_png, PellinaxArt::cut_button_pngSize);
    modeButton.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        processorRef.parameters, ParameterIds::cut, modeButton);
    modeButton.setTitle("Mode: multi or cut");
}

ExportContext AudioPluginAudioProcessorEditor::makeExportContext()
{
    auto& p = processorRef;
    return {OfflineRenderTarget{[&p] { return p.makeOfflineHit(); }},
            [&p] { return p.presetManager.getCurrentPreset(); },
            p.getExportsFolder(),
            [this](const juce::String& message) { showExportMessage(message, true); },
            [this](int layer)
            {
                // An export is named after the samples heard: switched-on layers only.
                const auto active = ParameterIds::slot(ParameterIds::active, layer + 1);
                const auto file = processorRef.getLoadedFile(layer);
                return processorRef.parameters.getRawParameterValue(active)->load() != 0.0f
                           ? file.getFileName()
                           : juce::String();
            },
            [this](const juce::String& message) { showExportMessage(message, false); },
            p.presetManager.getPresetDirectory().getChildFile("Export settings.xml")};
}

void AudioPluginAudioProcessorEditor::showExportMessage(const juce::String& message, bool failure)
{
    showMessage("Export", message, failure);
}

void AudioPluginAudioProcessorEditor::showMessage(const juce::String& title,
                                                  const juce::String& message, bool failure)
{
    // Without a display (a headless host) there is no one to tell.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;
    juce::AlertWindow::showMessageBoxAsync(failure ? juce::MessageBoxIconType::WarningIcon
                                                   : juce::MessageBoxIconType::InfoIcon,
                                           title, message, {}, this);
}

void AudioPluginAudioProcessorEditor::addChildrenInStackingOrder()
{
    // Later children lie above earlier ones where they overlap.
    for (auto& panel : adsrSliders)
        addAndMakeVisible(panel);
    addAndMakeVisible(compressReverbSliders);
    addAndMakeVisible(masterSlider);
    for (auto& screen : screens)
        addAndMakeVisible(screen);
    addAndMakeVisible(fourthScreen);
    for (auto& panel : folders)
        addAndMakeVisible(panel);
    addAndMakeVisible(spinButton);
    addAndMakeVisible(handle);
    for (auto& lock : lockButtons)
        addAndMakeVisible(lock);
    for (auto& browser : directoryFileViews)
        addAndMakeVisible(browser);
    for (auto& name : sampleNames)
        addAndMakeVisible(name);
    for (auto& view : waveformViews)
        addAndMakeVisible(view);
    addAndMakeVisible(header);
    addAndMakeVisible(playingControls);
    addAndMakeVisible(finalWaveformView);
    addAndMakeVisible(gainMeter);
    addAndMakeVisible(historyButtons);
    addAndMakeVisible(spinAmountsPanel);
    addAndMakeVisible(qualitySwitch);
}

void AudioPluginAudioProcessorEditor::connectCallbacks()
{
    // A layer's play button auditions that layer alone from its start; the combined stage's
    // plays the whole hit.
    for (std::size_t i = 0; i < screens.size(); ++i)
        screens[i].playButton.onClick = [this, i]
        { processorRef.engine.layers[i].requestRestart(); };
    fourthScreen.playButton.onClick = [this] { processorRef.engine.triggerHit(); };

    // Every change of a layer's playback data (a load, its polarity or direction, the cut mode
    // or lengths, a new rate), on whichever thread it happened, redraws the layer and the hit.
    processorRef.sampleLayers.onLayerHandedOff = [this](int layer)
    {
        soundPreviews.layersChanged();
        waveformViews[static_cast<std::size_t>(layer)].repaint();
        finalWaveformView.repaint();
    };

    // A knob, a switch, a preset or the host's automation changed how a layer or the hit
    // sounds: the views whose drawing changed draw again.
    soundPreviews.onChange = [this](int changed)
    {
        for (std::size_t i = 0; i < waveformViews.size(); ++i)
            if ((changed & (1 << i)) != 0)
                waveformViews[i].repaint();
        if ((changed & (1 << SoundPreviews::hitView)) != 0)
            finalWaveformView.repaint();
    };

    // The cut-length knobs stay enabled until the mode first changes.
    modeButton.onClick = [this] { modeChanged(); };

    connectSampleBrowsers();
    connectHistory();
}

void AudioPluginAudioProcessorEditor::connectHistory()
{
    auto& history = processorRef.history;
    historyButtons.undoButton.onClick = [this] { stepHistory(true); };
    historyButtons.redoButton.onClick = [this] { stepHistory(false); };
    historyButtons.keepButton.onClick = [this] { keepHit(); };

    // A restored state starts a new history and may bring other amounts.
    history.onChange = [this]
    {
        auto& h = processorRef.history;
        historyButtons.update(h.canUndo(), h.canRedo());
        spinAmountsPanel.refresh();
    };
    historyButtons.update(history.canUndo(), history.canRedo());

    // An undone sample shows in its browser (which finds the file the layer holds again).
    history.onSampleRestored = [this](int layer, const juce::File& file)
    { directoryFileViews[static_cast<std::size_t>(layer)].restore(file.getFileName()); };

    // A spin is one step: its samples and the shapes it draws.
    sampleSpin.onDrawBegin = [this]
    {
        processorRef.history.beginAction();
        processorRef.spinShapes();
    };
    sampleSpin.onDrawEnd = [this] { processorRef.history.endAction(); };
}

bool AudioPluginAudioProcessorEditor::stepHistory(bool back)
{
    // A spin still waiting for its folders would land on top of the step: it is dropped.
    sampleSpin.cancel();
    // The two cut lengths come back as they were, even with "Lock 3" on.
    const auto keepLengths = compressReverbSliders.pauseLink();
    auto& history = processorRef.history;
    return back ? history.undo() : history.redo();
}

bool AudioPluginAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const bool undo = key == juce::KeyPress('z', command, 0);
    const bool redo =
        key == juce::KeyPress('z', command | shift, 0) || key == juce::KeyPress('y', command, 0);
    if (!undo && !redo)
        return false;
    stepHistory(undo);
    return true;
}

void AudioPluginAudioProcessorEditor::keepHit()
{
    juce::String error;
    const auto name = processorRef.keepHit(error);
    if (name.isEmpty())
    {
        showMessage("Keep", "The hit could not be kept: " + error);
        return;
    }
    header.showSavedPreset(name);
}

void AudioPluginAudioProcessorEditor::modeChanged()
{
    compressReverbSliders.setCutLengthsEnabled(modeButton.getToggleState());
    for (auto& view : waveformViews)
        view.resendAndRepaint();
    finalWaveformView.repaint();
}

void AudioPluginAudioProcessorEditor::connectSampleBrowsers()
{
    // The folder locks and the spin wired themselves when they were built.
    spinButton.button.onClick = [this] { sampleSpin.spin(); };

    for (int i = 0; i < 3; ++i)
    {
        auto& browser = directoryFileViews[static_cast<std::size_t>(i)];
        browser.heldFile = [this, i] { return processorRef.getLoadedFile(i); };
        browser.fileList.onSelect = [this, i](int audition)
        { chooseSelectedFile(i, audition == 1); };
        browser.fileList.onChange = [this, i]
        {
            directoryFileViews[static_cast<std::size_t>(i)].setPendingFileName(
                processorRef.getSelectedFileName(i));
        };
        folders[static_cast<std::size_t>(i)].nudgeButton.onClick = [&browser] { browser.nudge(); };
    }

    // A state the host restores while the window is open: the browsers show its files.
    processorRef.sampleLayers.onFileRestored = [this](int layer, const juce::File& file)
    { directoryFileViews[static_cast<std::size_t>(layer)].restore(file.getFileName()); };

    // Each browser finds its layer's file once its lists are scanned.
    for (int i = 0; i < 3; ++i)
        directoryFileViews[static_cast<std::size_t>(i)].restore(
            processorRef.getSelectedFileName(i));
}

void AudioPluginAudioProcessorEditor::chooseSelectedFile(int layer, bool audition)
{
    auto& browser = directoryFileViews[static_cast<std::size_t>(layer)];
    const auto file = browser.fileList.getSelectedFile();
    juce::String error;
    if (file != juce::File())
        error = processorRef.chooseSample(layer, file, audition);

    // Nothing new to load: a click still lets the layer be heard as it is.
    if ((file == juce::File() || error.isNotEmpty()) && audition)
        processorRef.engine.layers[static_cast<std::size_t>(layer)].requestRestart();
    if (error.isNotEmpty())
        browser.showNotice(error.replace("\"" + file.getFullPathName() + "\"", file.getFileName()));
    else if (file != juce::File())
        browser.clearNotice(); // an old failure no longer covers the list
    sampleNames[static_cast<std::size_t>(layer)].update();
}

void AudioPluginAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.drawImageAt(backgroundImage, 0, 0);
}

void AudioPluginAudioProcessorEditor::resized()
{
    for (std::size_t i = 0; i < screens.size(); ++i)
        screens[i].setBounds(EditorLayout::screens[i]);
    for (std::size_t i = 0; i < adsrSliders.size(); ++i)
        adsrSliders[i].setBounds(EditorLayout::adsrSliders[i]);
    for (std::size_t i = 0; i < folders.size(); ++i)
        folders[i].setBounds(EditorLayout::folders[i]);
    for (std::size_t i = 0; i < directoryFileViews.size(); ++i)
    {
        directoryFileViews[i].setBounds(EditorLayout::directoryFileViews[i]);
        directoryFileViews[i].setLayout({EditorLayout::BrowserPanel::libraryButton,
                                         EditorLayout::BrowserPanel::searchField,
                                         EditorLayout::BrowserPanel::lists});
    }
    for (std::size_t i = 0; i < sampleNames.size(); ++i)
        sampleNames[i].setBounds(EditorLayout::sampleNames[i]);
    spinButton.setBounds(EditorLayout::spinButton);
    // Laying a lock out applies its folder rule.
    for (std::size_t i = 0; i < lockButtons.size(); ++i)
        lockButtons[i].setBounds(EditorLayout::lockButtons[i]);
    fourthScreen.setBounds(EditorLayout::fourthScreen);
    for (std::size_t i = 0; i < waveformViews.size(); ++i)
        waveformViews[i].setBounds(EditorLayout::waveformViews[i]);
    finalWaveformView.setBounds(EditorLayout::finalWaveformView);
    compressReverbSliders.setBounds(EditorLayout::compressReverbSliders);
    gainMeter.setBounds(EditorLayout::gainMeter);
    masterSlider.setBounds(EditorLayout::masterSlider);
    handle.setBounds(EditorLayout::handle);
    header.setBounds(EditorLayout::header);
    playingControls.setBounds(EditorLayout::playingControls);
    historyButtons.setBounds(EditorLayout::historyButtons);
    spinAmountsPanel.setBounds(EditorLayout::spinAmounts);
    qualitySwitch.setBounds(EditorLayout::qualitySwitch);
}
