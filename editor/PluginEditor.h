#pragma once

#include "../processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in window: a fixed 1000 x 820 pixels. It only binds to the processor's state and
    holds none of its own, so the host may open and close it at any time. */
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int width = 1000;
    static constexpr int height = 820;

    explicit AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& processor);
    ~AudioPluginAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    AudioPluginAudioProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessorEditor)
};
