#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

/** How far a spin may move the shape of each slot: for slots 1 to 4 (the three layers and
    the hit), an amount for the pitch, one for the decay and release times, one for the filter
    and one for the gain. A spin draws each such parameter uniformly within plus or minus its
    amount around its current value (inside its range, on its steps); an amount of 0, the
    default, leaves the parameter alone. The amounts are settings of the spin, not of the
    sound: they are kept in the plug-in's state (a child that older versions ignore), not in
    presets, and are not automatable parameters. */
struct SpinAmounts
{
    enum Family
    {
        pitch,        // semitones, of "Pitch n"
        decayRelease, // the times' own 0 to 1 scale, of "Decay n" and "Release n"
        filter,       // the filter's 0 to 1 scale, of "Filter n"
        gain,         // decibels, of "Gain n"
        numFamilies
    };
    static constexpr int numSlots = 4;

    std::array<float, numFamilies * numSlots> values{};

    float get(Family family, int slot) const;
    void set(Family family, int slot, float amount); // clamped to 0 to maximum(family)
    bool isOff() const;
    bool operator==(const SpinAmounts& other) const { return values == other.values; }

    /** The largest amount of a family: half the width of its parameters' range (12
        semitones, 24 dB) or the whole of a 0 to 1 range. */
    static float maximum(Family family);

    /** The name of an amount, as the renderer takes it: "Pitch 1", "Decay 4", "Filter 2",
        "Gain 3" (the decay amount moves the release time too). */
    static juce::String name(Family family, int slot);
    static std::optional<std::pair<Family, int>> parseName(const juce::String& text);

    /** The amounts in a state document: the child "SPINAMOUNTS" with one attribute per amount
        set (named as name() with the space removed). */
    static const juce::Identifier xmlTag;
    void writeTo(juce::XmlElement& document) const;
    /** The amounts a document holds (all 0 when it has none); values that are not numbers
        count as 0, values beyond the range are brought to it. */
    static SpinAmounts readFrom(const juce::XmlElement& document);

    /** The parameter values a spin sets: for each slot that is not held (slot 4 is never
        held) and each family with an amount, every parameter of that family drawn within
        the amount around its current value in the tree. */
    std::vector<std::pair<juce::String, float>>
    draw(const juce::AudioProcessorValueTreeState& parameters, const std::array<bool, 3>& held,
         juce::Random& random) const;
};
