#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <deque>
#include <set>
#include <vector>

/** Draws the samples of random hits so that they are worth hearing: layers that draw from one
    folder take different files while it holds enough of them (a held layer's file counting
    as taken), and a hit does not repeat a recent combination of three files (in any order)
    while the folders hold one that is not recent.

    The renderer remembers every hit of its batch; the window's spin remembers the last
    `windowMemory` hits, and its layers may change folder from one spin to the next. */
class SpinPicker
{
public:
    struct Layer
    {
        bool held = false;
        juce::File file;                 // a held layer's file (none when it has none)
        juce::Array<juce::File> choices; // the files a layer that is not held draws from
    };

    using Pick = std::array<juce::File, 3>;

    /** Remembering every pick: no combination comes twice until all have come. */
    static constexpr std::size_t rememberAll = 0;
    /** How many recent combinations the window's spin keeps out of its draw. */
    static constexpr std::size_t windowMemory = 20;

    /** The same seed, layers and calls give the same picks. */
    explicit SpinPicker(juce::int64 seed, std::size_t remembered = rememberAll);

    /** A batch over fixed layers, remembering every pick (see next()). */
    SpinPicker(std::array<Layer, 3> layers, juce::int64 seed);

    /** The files of the next hit over the layers given at construction. A held layer, or one
        whose folder holds no file, gives its own file (none when it has none). */
    Pick next();

    /** The files of the next hit over the layers as they are now. */
    Pick next(std::array<Layer, 3> layersNow);

    /** Counts a combination as recent without drawing it (the hit the user hears before the
        first spin). */
    void remember(const Pick& pick);

    /** How many distinct combinations the folders hold, once a batch remembering every pick
        has used them all and begun to repeat them; 0 until then. */
    std::size_t combinationsBeforeRepeating() const noexcept { return exhaustedAfter; }

private:
    /** The files a layer may take, given the files the layers before it took. */
    juce::Array<juce::File> candidatesFor(std::size_t layer, const Pick& earlier) const;
    Pick draw();
    static juce::String keyOf(const Pick& pick);

    /** Adds a pick to the remembered ones; false when it was remembered already. */
    bool use(const Pick& pick);
    void forgetOldest();

    /** Every pick not used yet, or nothing when there are too many picks to list. */
    bool listUnused(std::vector<Pick>& unused) const;

    std::array<Layer, 3> layers;
    juce::Random random;
    std::size_t remembered;
    std::set<juce::String> used;
    std::deque<Pick> order; // the remembered picks, oldest first (bounded memory only)
    std::size_t exhaustedAfter = 0;
};
