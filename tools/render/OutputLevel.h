#pragma once

#include "measures/TruePeakMeter.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The level of a rendered file: what a mastering engineer checks before keeping it. */
struct LevelReport
{
    double samplePeak = 0.0;        // linear
    double truePeak = 0.0;          // linear, 4x oversampled
    juce::int64 clippedSamples = 0; // samples beyond full scale, in all channels
    juce::int64 frames = 0;

    /** "peak -6.0 dBFS, true peak -5.8 dBTP", or "silence". */
    juce::String describe() const;
};

/** Measures audio as it is written: peaks, true peak and samples beyond full scale. */
class LevelMeter
{
public:
    void add(const float* const* channels, int numFrames);
    LevelReport finish();

private:
    TruePeakMeter truePeak{2};
    LevelReport report;
};

/** How a render reaches a true-peak target: a "Master Gain" value, which the plug-in and the
    hit's preset apply, and any gain beyond the parameter's range, applied to the file alone. */
struct PeakGain
{
    float masterGain = 5.0f;
    float fileGain = 1.0f; // 1 while "Master Gain" reaches the target on its own
};

/** The largest "Master Gain" step that keeps a render, whose true peak at 0 dB is
    truePeakAtUnity, at or below targetDecibels; snap gives the parameter's legal value. */
PeakGain gainForTruePeak(double truePeakAtUnity, double targetDecibels,
                         const std::function<float(float)>& snap);
