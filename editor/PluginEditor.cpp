#include "PluginEditor.h"

#include "EditorLayout.h"
#include "KnobSetup.h"
#include "PellinaxArt.h"

#include "../analysis/AuditionLevel.h"
#include "../processor/ParameterIds.h"
#include "../processor/WindowSize.h"

#include "../resources/EmbeddedArt.h"
#include "../sample_library/LibraryFolders.h"
#include "../sample_library/SampleIndex.h"
#include "../sample_library/gui/LibraryView.h"

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& p)
    : AudioProcessorEditor(&p)
    , processorRef(p)
    , backgroundImage(
          EmbeddedArt::Picture(PellinaxArt::background_png, PellinaxArt::background_pngSize))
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
    , handle(EmbeddedArt::Picture(PellinaxArt::handle_png, PellinaxArt::handle_pngSize))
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
    , gainMeter(EmbeddedArt::Picture(PellinaxArt::led_png, PellinaxArt::led_pngSize), p.levelLeft,
                p.levelRight, p.outputClipped)
    , spinAmountsPanel(p)
    , qualitySwitch(p.parameters)
    , libraryView(std::make_unique<LibraryView>(
          SampleIndex::shared(p.sampleLayers.getSampleRoot()),
          [root = p.sampleLayers.getSampleRoot()] { return LibraryFolders::allLibraries(root); }))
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
    setLookAndFeel(&style);
    nameControls();
    keyboardAccess.attachTo(*this);
    setFocusOrder();
    addChildComponent(focusRing);
    setUpSizing();
}

void AudioPluginAudioProcessorEditor::setFocusOrder()
{
    // The preset bar from left to right (its delete button lies a pixel higher than the rest).
    int barOrder = 0;
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             &header.saveButton, &header.deleteButton, &header.presetList, &header.previousButton,
             &header.nextButton, &modeButton})
        control->setExplicitFocusOrder(++barOrder);

    int order = 0;
    const auto next = [&order](juce::Component& panel) { panel.setExplicitFocusOrder(++order); };
    next(header);
    next(historyButtons);
    for (std::size_t i = 0; i < 3; ++i)
    {
        next(screens[i]);
        next(adsrSliders[i]);
        if (i > 0)
            next(lockButtons[i - 1]);
        next(directoryFileViews[i]);
        next(folders[i]);
    }
    next(matchedAuditionSwitch);
    next(spinAmountsPanel);
    next(fourthScreen);
    next(adsrSliders[3]);
    next(compressReverbSliders);
    next(masterSlider);
    next(spinButton);
    next(playingControls);
    next(sizeMenu);
}

void AudioPluginAudioProcessorEditor::setUpSizing()
{
    using namespace EditorLayout;
    // The project's size, else the one the user chose last.
    const int kept = processorRef.windowSize.load();
    const int opening = kept != 0 ? kept : WindowSize::userDefault();
    const juce::ScopedValueSetter<bool> ownSize(applyingSize, true);

    setResizeLimits(windowWidth * WindowSize::minimumPercent / 100,
                    windowHeight * WindowSize::minimumPercent / 100,
                    windowWidth * WindowSize::maximumPercent / 100,
                    windowHeight * WindowSize::maximumPercent / 100);
    getConstrainer()->setFixedAspectRatio(static_cast<double>(windowWidth) / windowHeight);
    setResizable(true, true);

    sizeMenu.onChoose = [this](int percent) { setSizePercent(percent); };
    processorRef.onWindowSizeRestored = [this] { triggerAsyncUpdate(); };
    setSizePercent(opening);
}

void AudioPluginAudioProcessorEditor::setSizePercent(int percent)
{
    using namespace EditorLayout;
    percent = WindowSize::limited(percent);
    setSize(juce::roundToInt(windowWidth * percent / 100.0),
            juce::roundToInt(windowHeight * percent / 100.0));
}

void AudioPluginAudioProcessorEditor::handleAsyncUpdate()
{
    const juce::ScopedValueSetter<bool> ownSize(applyingSize, true);
    setSizePercent(processorRef.windowSize.load());
    showSpinSubfolders();
}

void AudioPluginAudioProcessorEditor::timerCallback()
{
    stopTimer();
    WindowSize::setUserDefault(sizePercent);
}

void AudioPluginAudioProcessorEditor::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        sizeMenu.makeMenu().showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(
            juce::Rectangle<int>(1, 1).withPosition(event.getScreenPosition())));
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    processorRef.onWindowSizeRestored = nullptr;
    processorRef.onSpinSubfoldersRestored = nullptr;
    processorRef.onBrowserSettingsRestored = nullptr;
    cancelPendingUpdate();
    // A size the user chose a moment ago is kept although the window closes first.
    if (isTimerRunning())
        timerCallback();
    setLookAndFeel(nullptr);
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
        EmbeddedArt::Picture(PellinaxArt::multi_button_png, PellinaxArt::multi_button_pngSize);
    modeButton.onImage =
        EmbeddedArt::Picture(PellinaxArt::cut_button_png, PellinaxArt::cut_button_pngSize);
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
    addAndMakeVisible(matchedAuditionSwitch);
    addAndMakeVisible(sizeMenu);
    addChildComponent(*libraryView);
}

void AudioPluginAudioProcessorEditor::connectCallbacks()
{
    // A layer's play button auditions that layer alone from its start; the combined stage's
    // plays the whole hit.
    for (std::size_t i = 0; i < screens.size(); ++i)
        screens[i].playButton.onClick = [this, i]
        {
            processorRef.engine.layers[i].setAuditionTrim(1.0f); // the layer as it is
            processorRef.engine.layers[i].requestRestart();
        };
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
    connectLibraryView();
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

    // Tab on the window itself (after a click on its background) goes to its first control,
    // Shift+Tab to its last; from a control, the framework moves on.
    if (key.isKeyCode(juce::KeyPress::tabKey) && hasKeyboardFocus(false))
    {
        const auto controls = createKeyboardFocusTraverser()->getAllComponents(this);
        if (controls.empty())
            return false;
        (key.getModifiers().isShiftDown() ? controls.back() : controls.front())
            ->grabKeyboardFocus();
        return true;
    }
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
        // The order of the file list is the project's; a change is kept with it.
        browser.onOrderChanged = [this, i]
        {
            processorRef.browserSettings.orders[static_cast<std::size_t>(i)] =
                static_cast<int>(directoryFileViews[static_cast<std::size_t>(i)].getOrder());
        };
        // More like this: the library samples nearest to the layer's, listed in its browser.
        screens[static_cast<std::size_t>(i)].similarButton.onClick = [this, i, &browser]
        { browser.showSimilar(processorRef.getLoadedFile(i)); };
    }
    matchedAuditionSwitch.button.onClick = [this] {
        processorRef.browserSettings.matchedAudition =
            matchedAuditionSwitch.button.getToggleState();
    };
    applyBrowserSettings();
    // A restored state brings its own orders and switch; they are shown on this thread.
    juce::Component::SafePointer<AudioPluginAudioProcessorEditor> self(this);
    processorRef.onBrowserSettingsRestored = [self]
    {
        juce::MessageManager::callAsync(
            [self]
            {
                if (self != nullptr)
                    self->applyBrowserSettings();
            });
    };

    // A state the host restores while the window is open: the browsers show its files.
    processorRef.sampleLayers.onFileRestored = [this](int layer, const juce::File& file)
    { directoryFileViews[static_cast<std::size_t>(layer)].restore(file.getFileName()); };

    // Each browser finds its layer's file once its lists are scanned.
    for (int i = 0; i < 3; ++i)
        directoryFileViews[static_cast<std::size_t>(i)].restore(
            processorRef.getSelectedFileName(i));
}

void AudioPluginAudioProcessorEditor::connectLibraryView()
{
    for (int i = 0; i < 3; ++i)
    {
        auto& browser = directoryFileViews[static_cast<std::size_t>(i)];
        browser.onOpenLibraryView = [this, i, &browser]
        { libraryView->open(i, browser.libraryViewFolder()); };
        browser.loadFile = [this, i](const juce::File& file, bool audition)
        { loadIntoLayer(i, file, audition, false); };
        browser.onSubfoldersChanged = [this, i](bool on)
        { processorRef.spinSubfolders[static_cast<std::size_t>(i)].store(on); };
    }
    libraryView->onChoose = [this](const juce::File& file, bool audition)
    { return loadIntoLayer(libraryView->getLayer(), file, audition, true); };
    libraryView->heldFile = [this](int layer) { return processorRef.getLoadedFile(layer); };

    // A restored project brings its switches, on whichever thread the host restored it: they
    // are shown by the window's own update, which goes with the window (never a message that
    // could outlive it).
    processorRef.onSpinSubfoldersRestored = [this] { triggerAsyncUpdate(); };
    showSpinSubfolders();
}

void AudioPluginAudioProcessorEditor::showSpinSubfolders()
{
    for (std::size_t i = 0; i < directoryFileViews.size(); ++i)
        directoryFileViews[i].setIncludesSubfolders(processorRef.spinSubfolders[i].load());
}

juce::String AudioPluginAudioProcessorEditor::loadIntoLayer(int layer, const juce::File& file,
                                                            bool audition, bool browserFollows)
{
    auto& browser = directoryFileViews[static_cast<std::size_t>(layer)];
    const auto error = processorRef.chooseSample(layer, file, audition);
    const auto shortError = error.replace("\"" + file.getFullPathName() + "\"", file.getFileName());
    if (error.isNotEmpty())
    {
        if (audition)
            processorRef.engine.layers[static_cast<std::size_t>(layer)].requestRestart();
        browser.showNotice(shortError);
    }
    else
    {
        browser.clearNotice();
        browser.setPendingFileName(processorRef.getSelectedFileName(layer));
        // The browser goes to the file's folder and selects it, loading nothing more.
        if (browserFollows)
            browser.restore(file.getFileName());
    }
    sampleNames[static_cast<std::size_t>(layer)].update();
    return shortError;
}

void AudioPluginAudioProcessorEditor::applyBrowserSettings()
{
    for (std::size_t i = 0; i < directoryFileViews.size(); ++i)
    {
        const int order = processorRef.browserSettings.orders[i].load();
        if (order >= 0 && order < LibraryAnalysis::numOrders)
            directoryFileViews[i].setOrder(static_cast<LibraryAnalysis::Order>(order));
    }
    matchedAuditionSwitch.button.setToggleState(processorRef.browserSettings.matchedAudition.load(),
                                                juce::dontSendNotification);
}

void AudioPluginAudioProcessorEditor::chooseSelectedFile(int layer, bool audition)
{
    auto& browser = directoryFileViews[static_cast<std::size_t>(layer)];
    const auto file = browser.fileList.getSelectedFile();
    if (audition)
    {
        // Matched audition: the click is heard at one loudness; the hit keeps the layer's.
        float trim = 1.0f;
        if (processorRef.browserSettings.matchedAudition.load())
            if (const auto sound = browser.getAnalysis().find(file))
                trim = AuditionLevel::gainFor(sound->measurements);
        processorRef.engine.layers[static_cast<std::size_t>(layer)].setAuditionTrim(trim);
    }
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
    using namespace EditorLayout;
    // The background is not drawn under children that paint every pixel of theirs (opaque ones,
    // such as the browsers). The framework leaves those out by itself only for children that
    // are not scaled; these are scaled by the window's size. Whole pixels only: a pixel a child
    // covers in part gets the background first.
    for (auto* child : getChildren())
    {
        if (!child->isVisible() || !child->isOpaque())
            continue;
        const auto area = child->getBounds().toFloat().transformedBy(child->getTransform());
        g.excludeClipRegion(juce::Rectangle<int>::leftTopRightBottom(
            static_cast<int>(std::ceil(area.getX())), static_cast<int>(std::ceil(area.getY())),
            static_cast<int>(std::floor(area.getRight())),
            static_cast<int>(std::floor(area.getBottom()))));
    }
    g.addTransform(juce::AffineTransform::scale(scale));
    backgroundImage.draw(g, {windowWidth, windowHeight}, {windowWidth, windowHeight});
}

void AudioPluginAudioProcessorEditor::place(juce::Component& child, juce::Rectangle<int> units)
{
    child.setTransform(juce::AffineTransform::scale(scale));
    child.setBounds(units);
}

void AudioPluginAudioProcessorEditor::resized()
{
    scale = static_cast<float>(getWidth()) / static_cast<float>(EditorLayout::windowWidth);

    for (std::size_t i = 0; i < screens.size(); ++i)
        place(screens[i], EditorLayout::screens[i]);
    for (std::size_t i = 0; i < adsrSliders.size(); ++i)
        place(adsrSliders[i], EditorLayout::adsrSliders[i]);
    for (std::size_t i = 0; i < folders.size(); ++i)
        place(folders[i], EditorLayout::folders[i]);
    for (std::size_t i = 0; i < directoryFileViews.size(); ++i)
    {
        place(directoryFileViews[i], EditorLayout::directoryFileViews[i]);
        directoryFileViews[i].setLayout(
            {EditorLayout::BrowserPanel::libraryButton, EditorLayout::BrowserPanel::searchField,
             EditorLayout::BrowserPanel::lists, EditorLayout::BrowserPanel::subfoldersButton,
             EditorLayout::BrowserPanel::libraryViewButton, EditorLayout::BrowserPanel::typeButton,
             EditorLayout::BrowserPanel::orderButton});
    }
    for (std::size_t i = 0; i < sampleNames.size(); ++i)
        place(sampleNames[i], EditorLayout::sampleNames[i]);
    place(spinButton, EditorLayout::spinButton);
    // Laying a lock out applies its folder rule.
    for (std::size_t i = 0; i < lockButtons.size(); ++i)
        place(lockButtons[i], EditorLayout::lockButtons[i]);
    place(fourthScreen, EditorLayout::fourthScreen);
    for (std::size_t i = 0; i < waveformViews.size(); ++i)
        place(waveformViews[i], EditorLayout::waveformViews[i]);
    place(finalWaveformView, EditorLayout::finalWaveformView);
    place(compressReverbSliders, EditorLayout::compressReverbSliders);
    place(gainMeter, EditorLayout::gainMeter);
    place(masterSlider, EditorLayout::masterSlider);
    place(handle, EditorLayout::handle);
    place(header, EditorLayout::header);
    place(playingControls, EditorLayout::playingControls);
    place(historyButtons, EditorLayout::historyButtons);
    place(spinAmountsPanel, EditorLayout::spinAmounts);
    place(qualitySwitch, EditorLayout::qualitySwitch);
    place(matchedAuditionSwitch, EditorLayout::matchedAudition);
    place(sizeMenu, EditorLayout::sizeMenu);
    place(*libraryView, EditorLayout::libraryView);
    focusRing.update();

    // The size is the project's from now on; one the user settled on is also the default for
    // new windows, written once the dragging has stopped for a moment.
    const int percent = juce::roundToInt(getWidth() * 100.0 / EditorLayout::windowWidth);
    sizeMenu.setPercent(percent);
    processorRef.windowSize.store(percent);
    if (!applyingSize && sizePercent != 0 && percent != sizePercent)
        startTimer(400);
    sizePercent = percent;
}
