#pragma once

#include "OutputLevel.h"
#include "RenderOptions.h"
#include "TimedEvents.h"

#include "processor/PluginProcessor.h"

#include <functional>
#include <memory>

/** Renders events through a configured processor into a WAV file, at the plug-in's level or
    brought to a true-peak target, and measures what it wrote. Message thread; failures throw
    RenderError. */
namespace RenderJob
{
/** Makes a processor set up for the render (rate, parameters, layers). A render that is
    brought to a target makes two: one to measure, one to write, so that the written file is
    exactly what a fresh plug-in with the final "Master Gain" plays. */
using ProcessorFactory = std::function<std::unique_ptr<AudioPluginAudioProcessor>()>;

struct Outcome
{
    LevelReport level;
    juce::StringArray warnings;                           // things the user should know
    std::unique_ptr<AudioPluginAudioProcessor> processor; // the one that wrote the file
};

Outcome renderToWav(const ProcessorFactory& makeProcessor, const TimedEvents& events,
                    const RenderOptions& options, const juce::File& target);
} // namespace RenderJob
