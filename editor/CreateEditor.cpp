// The processor creates its editor here, so that the processor's own sources need no GUI code.
#include "PluginEditor.h"

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor(*this);
}
