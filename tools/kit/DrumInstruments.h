#pragma once

#include "DrumSynthesis.h"

/** The drum voices the starter kit is made of. Each renders one hit at a sample rate. */
namespace DrumInstruments
{
using DrumSynthesis::Channel;
using Hit = std::vector<Channel>;

/** A sine whose pitch falls exponentially from startHz to endHz, with a noise click on top
    and soft saturation. */
struct Kick
{
    double startHz, endHz, sweepSeconds, decaySeconds, click, drive;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Two detuned drum-head tones under a burst of band-limited noise (the wires). */
struct Snare
{
    double toneHz, toneDecay, noiseDecay, noiseLowHz, noiseHighHz, toneLevel;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Several hands a few milliseconds apart, then a band-passed noise tail; stereo. */
struct Clap
{
    int bursts;
    double spacingSeconds, tailSeconds, centreHz;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Six detuned square waves (a metallic cluster) with high-passed noise; stereo when open. */
struct HiHat
{
    double decaySeconds, brightness, noiseMix;
    bool stereo;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** A pitched membrane: a swept sine and its first overtone, with a stick click. */
struct Tom
{
    double pitchHz, decaySeconds;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Very short sounds for the front of a hit. */
struct Transient
{
    enum class Kind
    {
        tick,
        wood,
        noiseBurst,
        snap,
        zap,
        blip
    };
    Kind kind;
    Hit render(double sampleRate, juce::int64 seed) const;
};
} // namespace DrumInstruments
