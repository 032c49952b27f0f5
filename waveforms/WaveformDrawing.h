#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** What the waveform views draw, as plain functions of the data: no component, no processor.
    A view of width W and height H pixels gets about two points per pixel column; the shape is
    closed along the centre line and filled. */
namespace WaveformDrawing
{
using Samples = std::vector<float>;

/** The drawing colour of both views. */
inline const juce::Colour colour{static_cast<juce::uint8>(2), static_cast<juce::uint8>(92),
                                 static_cast<juce::uint8>(195)};

/** A switched-off layer's colour: the same blue, dimmed. */
inline const juce::Colour dimmedColour{static_cast<juce::uint8>(48), static_cast<juce::uint8>(72),
                                       static_cast<juce::uint8>(104)};

/** The colour of the marks where the hit clips. */
inline const juce::Colour clipColour{static_cast<juce::uint8>(235), static_cast<juce::uint8>(64),
                                     static_cast<juce::uint8>(52)};

/** How tall a clip mark is, in pixels. */
inline constexpr int clipMarkHeight = 4;

/** A layer's waveform: point i (1 to 2W - 1) lies at x = i / 2 and shows the single sample at
    that position; +0.5 (a layer's normalised peak) reaches the top edge and -0.5 the bottom.
    Empty data give an empty path. */
juce::Path layerPath(const Samples& channel, int width, int height);

/** How the engine lays the layers out in time. */
struct HitLayout
{
    std::array<bool, 3> active{{true, true, true}}; // "Active 1" to "Active 3"
    bool cutMode = false;                           // "Cut": one layer after another
    bool reverse = false;                           // "Reverse 4"
};

/** The hit's first channel before the combined stage: the active layers summed from a common
    start, or in cut mode one after another in layer order. With "Reverse 4" the engine reads
    every layer backwards from the hit's start, so each layer is reversed where it lies: the
    layers keep their order and their common start. */
Samples combinedHit(const std::array<Samples, 3>& layerChannels, const HitLayout& layout);

/** The hit's waveform: +1 reaches the top edge and -1 the bottom, mirrored top to bottom when
    invert ("Phase Invert 4") is on. Points lie at k * W / n for sample k; k advances by n / 2W
    samples, and by at least one sample when the hit holds fewer than two samples per column.
    An empty hit gives an empty path. */
juce::Path hitPath(const Samples& hit, bool invert, int width, int height);
/** Where the hit exceeds full scale, at the scale of hitPath: for each pixel column holding a
    sample above +1, a mark along the top edge; below -1, one along the bottom edge. Every
    sample counts, not only the ones the shape is drawn through. Neighbouring columns share a
    mark. */
juce::RectangleList<int> clipMarks(const Samples& hit, int width, int height);
} // namespace WaveformDrawing
