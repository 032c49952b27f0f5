#pragma once

#include "GainGlide.h"
#include "HitEnvelope.h"
#include "LaneKernel.h"
#include "LayerVoice.h"

#include <array>
#include <cstdint>

/** Renders a hit in parallel mode: its three layers and its combined stage side by side.
    Each layer's reads and envelope are gathered for a stretch of the block first; then,
    sample by sample, the eight chains of gain, high-pass, low-pass and envelope (three layers
    and the combined stage, two channels each) run in the lanes of one vector. The layers'
    outputs are added to the block in layer order, and the combined stage shapes their sum a
    few samples behind, once that sum is complete. The results are exactly those of rendering
    the layers one after another (LayerVoice::renderTriggered) and then the combined stage, at
    a fraction of the cost: the filters' feedback, which limits each of those loops, now
    serves all eight chains at once.

    Audio thread; no allocation: the stretch's scratch lives in the object. */
class LayerLanes
{
public:
    /** What the combined stage needs; its filter states and sample counter move on. */
    struct CombinedStage
    {
        StereoFilterSet& filters;
        GainGlide gain;
        const HitEnvelope& envelope;
        std::uint64_t& sampleCounter;
        bool phaseInvert;
    };

    /** The block preamble of renderTriggered for every active layer: restart requests and
        new data are taken, and the layers that sound in the block are noted. */
    void prepare(std::array<LayerVoice, 3>& layers, const BlockOutput& out) noexcept;

    /** Renders the prepared block of the hit: the active layers as renderTriggered renders
        each, then the combined stage over the block's first samples until its length is
        reached. */
    void render(std::array<LayerVoice, 3>& layers, bool reverse, CombinedStage combined,
                const BlockOutput& out) noexcept;

    /** Frames gathered and rendered at a time. */
    static constexpr int stretch = 256;

    /** Lanes per sample: the left and right channels of layers 1, 2, 3 and the combined
        stage. */
    static constexpr int lanes = 8;

    /** How many samples the combined stage runs behind the layers. */
    static constexpr int lag = 8;

private:
    /** A layer that sounds in this block: where it starts, and how far it has got. */
    struct Run
    {
        bool sounding = false;
        int start = 0; // the first output sample of the block it renders
        int end = 0;   // one past the last sample rendered so far
        bool finished = false;
        float step = 1.0f;
    };

    std::array<Run, 3> runs;
    LaneKernel::Chains chains;

    // Lanes of chains that are silent are computed and discarded.
    alignas(64) float frames[stretch * lanes]{};
    alignas(64) float envelopes[stretch * lanes]{};

    void fillCombinedEnvelope(HitEnvelopeTracker& tracker, std::uint64_t counter, int first,
                              int last, int combinedSamples, float sign) noexcept;
};
