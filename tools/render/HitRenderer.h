#pragma once

#include "OutputLevel.h"
#include "RenderOptions.h"

#include "processor/PluginProcessor.h"

/** Sets up the plug-in's own processor as a host and a user would (rate, preset, parameters,
    layer files) and describes what it holds and what it rendered. Message thread; failures
    throw RenderError. */
namespace HitRenderer
{
/** Prepares the processor at the options' rate and block size, points it at the sample root
    and applies the preset, the parameter settings and the layer files, in that order. Returns
    notes for the user: preset values that were not usable, and what they became. */
juce::StringArray configure(AudioPluginAudioProcessor& processor, const RenderOptions& options);

/** Sets a parameter by ID from a value in its own range (switches 0 or 1). */
void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id,
                  const juce::String& value);

/** Writes the processor's parameters and its layers' sample names as a preset file. */
void writePreset(AudioPluginAudioProcessor& processor, const juce::File& target);

/** Every parameter ID with its range and current value, one per line. */
juce::String describeParameters(AudioPluginAudioProcessor& processor);

/** "0.842 s (37132 frames at 44100 Hz), peak -6.0 dBFS, true peak -5.8 dBTP" */
juce::String describeHit(const LevelReport& level, double sampleRate);
} // namespace HitRenderer
