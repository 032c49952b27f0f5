#pragma once

#include "GainGlide.h"
#include "OnePoleFilter.h"

/** The inner loop of LayerLanes: the chains of gain, high-pass, low-pass and envelope in the
    eight lanes of a vector of doubles (left and right of layers 1, 2 and 3, then of the
    combined stage), in the same arithmetic as StereoChain, so that each lane computes exactly
    what the layer's or the combined stage's own loop computes. */
namespace LaneKernel
{
#if defined(__GNUC__) || defined(__clang__)
using Lanes = double __attribute__((vector_size(64)));
#else
#error "LaneKernel needs the vector extensions of GCC or Clang"
#endif

/** One one-pole section per lane, in the block form of OnePoleFilter::lowPass. */
struct Section
{
    Lanes normaliser{}, inputToOutput{}, stateToState{}, inputToState{};
};

/** The filter states, the block's coefficients and the gain of every lane. The gain of
    sample i is glideFrom + glideStep * (i - delay) while that is below glideLength samples
    into the glide, gain after (GainGlide::at); delay is the lane's lag behind the rows. */
struct Chains
{
    Lanes gain{}, highState{}, lowState{};
    Lanes glideFrom{}, glideStep{}, glideEnd{}; // glideEnd: glideLength + delay, in rows
    Lanes delay{};
    bool glides = false; // some lane's gain glides in this block
    Section high, low;

    /** Takes a layer's (0 to 2) or the combined stage's (3) filter states, coefficients and
        gain into its two lanes; a lane that runs delay samples behind the rows. */
    void setLayer(int layer, const StereoFilterSet& filters,
                  const StereoFilterSet::BlockCoefficients& coefficients, const GainGlide& glide,
                  int delay = 0) noexcept;

    /** Writes a layer's filter states back. */
    void storeLayer(int layer, StereoFilterSet& filters) const noexcept;
};

/** Renders rows of samples: row r stands for output sample i = first + r. For each layer k in
    mask (bit k), its lanes take their input and envelope from the row (eight lanes per row of
    frames and envelopes) and its output is added to sample i of left and right (null for a
    one-channel output), in layer order. With bit 3 in mask, the combined stage's lanes take
    sample i - lag of the output (complete by then) as input and replace it with their
    output. Lanes outside mask keep their filter states. */
void render(Chains& chains, int mask, int lag, const float* frames, const float* envelopes,
            float* left, float* right, int first, int numRows) noexcept;
} // namespace LaneKernel
