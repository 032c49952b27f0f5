#pragma once

#include "RenderOptions.h"

#include "processor/PluginProcessor.h"

/** Drives the plug-in's own processor as a host would: configures it, plays one hit through
    processBlock and writes the result. Message thread; failures throw RenderError. */
namespace HitRenderer
{
/** Prepares the processor at the options' rate and block size, points it at the sample root
    and applies the preset, the parameter settings and the layer files, in that order. Returns
    notes for the user: preset values that were not usable, and what they became. */
juce::StringArray configure(AudioPluginAudioProcessor& processor, const RenderOptions& options);

/** Sets a parameter by ID from a value in its own range (switches 0 or 1). */
void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id,
                  const juce::String& value);

/** Lets the engine take the loaded data with one block that is not kept, then plays the note
    at the first sample of the next block until the hit has ended. Trailing frames that are
    exactly zero in both channels are dropped. */
juce::AudioBuffer<float> renderHit(AudioPluginAudioProcessor& processor,
                                   const RenderOptions& options);

/** Writes a hit as a WAV file; no partial file is ever left behind, and a hit holding samples
    that are not finite numbers is refused. */
void writeWav(const juce::AudioBuffer<float>& audio, const RenderOptions& options,
              const juce::File& target);

/** Writes the processor's parameters and its layers' sample names as a preset file. */
void writePreset(AudioPluginAudioProcessor& processor, const juce::File& target);

/** Every parameter ID with its range and current value, one per line. */
juce::String describeParameters(AudioPluginAudioProcessor& processor);

/** "0.842 s (37132 frames at 44100 Hz), peak -6.0 dBFS" */
juce::String describeHit(const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace HitRenderer
