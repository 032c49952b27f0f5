#pragma once

// Loading the built VST3 bundle through JUCE's VST3 hosting and reaching its own state, for
// the integration tests.

#include "PluginHosting.h"

#include <gtest/gtest.h>

inline const juce::File& testBundle()
{
    static const juce::File bundle{PELLINAX_TEST_BUNDLE};
    return bundle;
}

inline std::unique_ptr<juce::AudioPluginInstance> loadBundle(double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = PluginHosting::load(testBundle(), rate, block, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

/** The plug-in's own state document, taken out of the host's state. */
inline std::unique_ptr<juce::XmlElement> pluginStateXml(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    const auto component = PluginHosting::componentState(hostState);
    return juce::AudioProcessor::getXmlFromBinary(component.getData(),
                                                  static_cast<int>(component.getSize()));
}

inline void setPluginState(juce::AudioPluginInstance& plugin,
                           const juce::MemoryBlock& componentState)
{
    const auto hostState = PluginHosting::hostStateFor(componentState);
    plugin.setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

inline void setPluginStateXml(juce::AudioPluginInstance& plugin, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    setPluginState(plugin, block);
}
