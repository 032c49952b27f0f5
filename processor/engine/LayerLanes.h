#pragma once

#include "LayerVoice.h"

#include <array>

/** Renders the layers of a hit in parallel mode side by side. Each layer's reads and envelope
    are gathered for a stretch of the block first; then, sample by sample, the six chains of
    gain, high-pass, low-pass and envelope (three layers, two channels) run in the lanes of
    one vector, and the layers' outputs are added to the block in layer order. The results are
    exactly those of rendering the layers one after another (LayerVoice::renderTriggered), at
    a fraction of the cost: the filters' feedback, which limits one layer's loop, now serves
    all six chains at once.

    Audio thread; no allocation: the stretch's scratch lives in the object. */
class LayerLanes
{
public:
    /** Renders the triggered layers of one block, as renderTriggered on each active layer. */
    void render(std::array<LayerVoice, 3>& layers, bool reverse, const BlockOutput& out) noexcept;

    /** Frames gathered and rendered at a time. */
    static constexpr int stretch = 256;

    /** Lanes per sample: the layers' left and right channels, then two unused lanes. */
    static constexpr int lanes = 8;

private:
    // Lanes no layer writes stay at finite values (zero at first): a lane whose layer is
    // silent keeps its filter state by multiplying its input by zero.
    alignas(64) float frames[stretch * lanes]{};
    alignas(64) float envelopes[stretch * lanes]{};
};
