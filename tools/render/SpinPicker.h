#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <set>
#include <vector>

/** Draws the samples of a batch of random hits so that the batch is worth keeping: no two
    hits use the same three files (in any order) while the folders hold a combination not
    used yet, and layers that draw from one folder take different files while it holds
    enough of them, a held layer's file counting as taken. The plug-in's own spin does not
    use this: it draws every layer freely. */
class SpinPicker
{
public:
    struct Layer
    {
        bool held = false;
        juce::File file;                 // a held layer's file (none when it has none)
        juce::Array<juce::File> choices; // the files a layer that is not held draws from
    };

    /** The same layers and seed give the same picks. */
    SpinPicker(std::array<Layer, 3> layers, juce::int64 seed);

    /** The files of the next hit. A held layer, or one whose folder holds no file, gives its
        own file (none when it has none). */
    std::array<juce::File, 3> next();

    /** How many distinct combinations the folders hold, once a batch has used them all and
        begun to repeat them; 0 until then. */
    std::size_t combinationsBeforeRepeating() const noexcept { return exhaustedAfter; }

private:
    using Pick = std::array<juce::File, 3>;

    /** The files a layer may take, given the files the layers before it took. */
    juce::Array<juce::File> candidatesFor(std::size_t layer, const Pick& earlier) const;
    Pick draw();
    static juce::String keyOf(const Pick& pick);

    /** Every pick not used yet, or nothing when there are too many picks to list. */
    bool listUnused(std::vector<Pick>& unused) const;

    std::array<Layer, 3> layers;
    juce::Random random;
    std::set<juce::String> used;
    std::size_t exhaustedAfter = 0;
};
