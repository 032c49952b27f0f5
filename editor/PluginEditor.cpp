#include "PluginEditor.h"

#include "EditorLayout.h"
#include "PellinaxArt.h"

#include "../resources/EmbeddedArt.h"

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& p)
    : AudioProcessorEditor(&p)
    , processorRef(p)
    , backgroundImage(
          EmbeddedArt::image(PellinaxArt::background_png, PellinaxArt::background_pngSize))
    , adsrSliders{{ADSRSliders{p, 1}, ADSRSliders{p, 2}, ADSRSliders{p, 3}, ADSRSliders{p, 4}}}
    , compressReverbSliders(p)
    , masterSlider(p)
    , screens{{Screen{p, 1}, Screen{p, 2}, Screen{p, 3}}}
    , fourthScreen(p)
    , lockButtons{{LockButton{p.parameters, 1}, LockButton{p.parameters, 2}}}
    , handle(EmbeddedArt::image(PellinaxArt::handle_png, PellinaxArt::handle_pngSize))
    , gainMeter(EmbeddedArt::image(PellinaxArt::led_png, PellinaxArt::led_pngSize), p.levelLeft,
                p.levelRight)
{
    addChildrenInStackingOrder();
    gainMeter.startTimerHz(60);

    directoryThread.startThread();
    connectCallbacks();

    setResizable(false, false);
    setSize(EditorLayout::windowWidth, EditorLayout::windowHeight);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    directoryThread.stopThread(1000);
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
    // (folders, then spinButton)
    addAndMakeVisible(handle);
    for (auto& lock : lockButtons)
        addAndMakeVisible(lock);
    // (directoryFileViews, then waveformViews, then header, then finalWaveformView)
    addAndMakeVisible(gainMeter);
}

void AudioPluginAudioProcessorEditor::connectCallbacks()
{
    // A layer's play button auditions that layer alone from its start; the combined stage's
    // plays the whole hit.
    for (std::size_t i = 0; i < screens.size(); ++i)
        screens[i].playButton.onClick = [this, i]
        { processorRef.engine.layers[i].requestRestart(); };
    fourthScreen.playButton.onClick = [this] { processorRef.engine.triggerHit(); };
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
    for (std::size_t i = 0; i < lockButtons.size(); ++i)
        lockButtons[i].setBounds(EditorLayout::lockButtons[i]);
    fourthScreen.setBounds(EditorLayout::fourthScreen);
    compressReverbSliders.setBounds(EditorLayout::compressReverbSliders);
    gainMeter.setBounds(EditorLayout::gainMeter);
    masterSlider.setBounds(EditorLayout::masterSlider);
    handle.setBounds(EditorLayout::handle);
}
