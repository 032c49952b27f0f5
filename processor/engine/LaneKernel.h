#pragma once

#include "OnePoleFilter.h"

/** The inner loop of LayerLanes: the layers' chains of gain, high-pass, low-pass and envelope
    in the eight lanes of a vector of doubles (left and right of layers 1, 2 and 3, then two
    unused lanes), in the same arithmetic as StereoChain, so that each lane computes exactly
    what one layer's own loop computes. */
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

/** The filter states, the block's coefficients and the gain of every lane. */
struct Chains
{
    Lanes gain{}, highState{}, lowState{};
    Section high, low;

    /** Takes a layer's filter states, coefficients and gain into its two lanes. */
    void setLayer(int layer, const StereoFilterSet& filters,
                  const StereoFilterSet::BlockCoefficients& coefficients,
                  double layerGain) noexcept;

    /** Writes a layer's filter states back. */
    void storeLayer(int layer, StereoFilterSet& filters) const noexcept;
};

/** Renders samples of the layers in mask (bit k for layer k) from frames and envelopes
    (eight lanes per sample), adding them to left and right (null for a one-channel output)
    in layer order, and advancing the filter states of those layers' lanes only: the others
    hold theirs (state times 1, input times 0). */
void render(Chains& chains, int mask, const float* frames, const float* envelopes, float* left,
            float* right, int numSamples) noexcept;
} // namespace LaneKernel
