#pragma once

#include "DrumSynthesis.h"

/** The drum voices the starter kit is made of. Each renders one hit at a sample rate, before
    the finishing and levelling every sample of the kit gets (StarterKit).

    Every voice leaves a tail that stays audible for about half a second (a ring, a body's
    slow decay or a room): the plug-in fades the last 500 ms of every sample it loads, so a
    sample shorter than that would reach the engine already faded from its first frame. */
namespace DrumInstruments
{
using DrumSynthesis::Channel;
using DrumSynthesis::Shape;
using Hit = std::vector<Channel>;

/** A sine whose pitch falls exponentially from startHz to endHz, with a beater click on top
    and soft saturation. */
struct Kick
{
    double startHz, endHz, sweepSeconds;
    Shape body;
    double click, drive;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Two drum-head modes under band-limited noise (the wires) and a stick crack, in a room. */
struct Snare
{
    double toneHz;
    Shape tone, wires;
    double noiseLowHz, noiseHighHz, toneLevel;
    double roomDecibels, roomSeconds;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Several hands a few milliseconds apart, then a band-passed noise tail, in a room; stereo. */
struct Clap
{
    int bursts;
    double spacingSeconds, tailSeconds, centreHz;
    double roomDecibels, roomSeconds;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Six square waves at inharmonic pitches (a metallic cluster, as analogue hats make it) with
    a little noise, band-passed high; its ring is the cymbals' slower second decay. Stereo when
    open. */
struct HiHat
{
    Shape shape;
    double pitch;    // scales the cluster's pitches
    double centreHz; // of the band the cluster is heard through
    double noiseMix;
    bool stereo;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** A pitched membrane: its fundamental with a small pitch drop, its second and third modes
    (at 1.59 and 2.14 times the fundamental) and a stick's attack. */
struct Tom
{
    double pitchHz;
    Shape body;
    double secondMode, thirdMode; // amplitudes against the fundamental
    double stick;
    Hit render(double sampleRate, juce::int64 seed) const;
};

/** Very short sounds for the front of a hit, each with a small room after it. */
struct Transient
{
    enum class Kind
    {
        tick,
        wood,
        noiseBurst,
        snap,
        zap,
        blip,
        metal,
        thump
    };
    Kind kind;
    double roomDecibels, roomSeconds;
    Hit render(double sampleRate, juce::int64 seed) const;
};
} // namespace DrumInstruments
