#include "PluginEditor.h"

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& p)
    : AudioProcessorEditor(&p)
    , processorRef(p)
{
    setResizable(false, false);
    setSize(width, height);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor() = default;

void AudioPluginAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(20, 20, 20));
    g.setColour(juce::Colour(2, 92, 195));
    g.setFont(28.0f);
    g.drawText(processorRef.getName(), getLocalBounds(), juce::Justification::centred);
}

void AudioPluginAudioProcessorEditor::resized() {}
