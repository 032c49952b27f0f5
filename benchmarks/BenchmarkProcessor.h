#pragma once

// What the processor benchmarks share: decaying noise bursts as layer data, and setting a
// parameter by its plain value as a host does.

#include "processor/PluginProcessor.h"

#include <cmath>
#include <vector>

namespace BenchmarkProcessor
{
/** White noise from a seed with an exponential fade: exp(-decay * i / frames). */
inline std::vector<float> noiseBurst(int frames, unsigned seed, float decay)
{
    juce::Random random(static_cast<juce::int64>(seed));
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            (random.nextFloat() * 2.0f - 1.0f) *
            std::exp(-decay * static_cast<float>(i) / static_cast<float>(frames));
    return data;
}

inline void setParameter(AudioPluginAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.parameters.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}
} // namespace BenchmarkProcessor
