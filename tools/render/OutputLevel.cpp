#include "OutputLevel.h"

#include "processor/MasterGain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
juce::String decibels(double gain, int places = 1)
{
    const double db = 20.0 * std::log10(gain);
    return (db > 0.0 ? "+" : "") + juce::String(db, places);
}
} // namespace

juce::String LevelReport::describe() const
{
    if (!(samplePeak > 0.0))
        return "silence";
    return "peak " + decibels(samplePeak) + " dBFS, true peak " + decibels(truePeak) + " dBTP";
}

void LevelMeter::add(const float* const* channels, int numFrames)
{
    truePeak.process(channels, numFrames);
    for (int c = 0; c < 2; ++c)
    {
        // Samples beyond full scale are counted only in blocks that reach it.
        const auto range = juce::FloatVectorOperations::findMinAndMax(channels[c], numFrames);
        if (range.getStart() >= -1.0f && range.getEnd() <= 1.0f)
            continue;
        for (int i = 0; i < numFrames; ++i)
            report.clippedSamples += std::abs(channels[c][i]) > 1.0f ? 1 : 0;
    }
    report.frames += numFrames;
}

LevelReport LevelMeter::finish()
{
    truePeak.finish();
    report.samplePeak = truePeak.samplePeak();
    report.truePeak = truePeak.truePeak();
    return report;
}

PeakGain gainForTruePeak(double truePeakAtUnity, double targetDecibels,
                         const std::function<float(float)>& snap)
{
    PeakGain result;
    if (!(truePeakAtUnity > 0.0))
        return result;

    // The output is the render at 0 dB times the gain, rounded to float: a margin of a few
    // float steps keeps the result at or below the target.
    const double target = std::pow(10.0, targetDecibels / 20.0) * (1.0 - 1e-6);
    const auto peakAt = [&](float value)
    { return static_cast<double>(MasterGain::gainFor(value)) * truePeakAtUnity; };

    // Values run in 0.01 steps from 0 to 10; start from the estimate and walk to the largest
    // step that stays at or below the target.
    const double wanted = targetDecibels - 20.0 * std::log10(truePeakAtUnity);
    int step = juce::jlimit(
        0, 1000,
        static_cast<int>(std::floor(MasterGain::valueFor(static_cast<float>(wanted)) * 100.0f)));
    const auto valueOf = [&snap](int s) { return snap(static_cast<float>(s) * 0.01f); };
    while (step > 0 && peakAt(valueOf(step)) > target)
        --step;
    while (step < 1000 && peakAt(valueOf(step + 1)) <= target)
        ++step;

    result.masterGain = valueOf(step);
    const double reached = peakAt(result.masterGain);
    if (reached > target || (step == 1000 && reached < target))
        result.fileGain = static_cast<float>(target / reached);
    return result;
}
