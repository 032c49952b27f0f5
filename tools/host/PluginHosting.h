#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loading a VST3 or LV2 bundle through JUCE's hosting of that format, the path a JUCE-based
    DAW takes, and driving it without a display. Call on the message thread. */
namespace PluginHosting
{
/** Loads the first plug-in of the bundle: a VST3 bundle (".vst3") through JUCE's VST3
    hosting, an LV2 bundle (".lv2") through its LV2 hosting (lilv), by the first plug-in URI
    the bundle's manifest names. Prepared for the given rate and block size. Returns null and
    sets error when the bundle cannot be scanned or instantiated. */
std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double sampleRate,
                                                int blockSize, juce::String& error);

/** True for a bundle that load() opens as LV2. */
bool isLv2Bundle(const juce::File& bundle);

/** The URIs of the plug-ins an LV2 bundle's manifest.ttl describes, in its order. */
juce::StringArray lv2PluginUris(const juce::File& bundle);

/** The plug-in's identity, buses, accepted layouts and every parameter with its text. */
juce::String describe(juce::AudioPluginInstance& plugin);

/** The names of the programs in the plug-in's program lists, read through the VST3 unit
    interface as the format's validator reads them (JUCE's hosting lists programs only when
    there are several). Empty when the plug-in has no program list. */
juce::StringArray programListNames(juce::AudioPluginInstance& plugin);

/** The main output layouts the plug-in accepts, among mono, stereo and 5.1. */
juce::StringArray acceptedOutputLayouts(juce::AudioPluginInstance& plugin);

struct RenderOptions
{
    int note = 60;
    int velocity = 100;
    double seconds = 2.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
};

/** Plays one note from the first sample and renders the given length, block by block. */
juce::AudioBuffer<float> renderNote(juce::AudioPluginInstance& plugin,
                                    const RenderOptions& options);

/** The state the plug-in itself wrote (its component state), taken out of the host's wrapper
    around it: JUCE's VST3 wrapper document, or the LV2 state (Turtle text) JUCE's LV2 hosting
    writes, which holds it in base64 under the plug-in's "StateString" key. Empty when the
    wrapper holds none, or is larger or more deeply nested than a host's state can be
    (SafeXml). */
juce::MemoryBlock componentState(const juce::MemoryBlock& hostState);

/** A VST3 host wrapper around a component state, as the hosting code restores it. */
juce::MemoryBlock hostStateFor(const juce::MemoryBlock& componentStateData);

/** A host state around a component state for this plug-in's format: the VST3 wrapper, or for
    an LV2 plug-in the plug-in's current LV2 state with its "StateString" replaced. */
juce::MemoryBlock hostStateFor(juce::AudioPluginInstance& plugin,
                               const juce::MemoryBlock& componentStateData);

/** Sets a parameter from text in its own units (as typed into a host), returning false when
    no parameter has that name. */
bool setParameterFromText(juce::AudioPluginInstance& plugin, const juce::String& name,
                          const juce::String& text);

/** Lets the hosting code deliver queued parameter changes and messages. */
void pumpMessages(int milliseconds = 20);
} // namespace PluginHosting
