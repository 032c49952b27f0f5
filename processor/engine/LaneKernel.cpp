#include "LaneKernel.h"

#include <cstring>

// The vectors are passed between functions of this file only, all inlined into one another:
// the note that their calling convention differs between instruction sets does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace LaneKernel
{
namespace
{
using Floats = float __attribute__((vector_size(32)));

void setSection(Section& section, int lane, const OnePoleFilter::Coefficients& c) noexcept
{
    for (const int l : {lane, lane + 1})
    {
        section.normaliser[l] = c.normaliser;
        section.inputToOutput[l] = c.inputToOutput;
        section.stateToState[l] = c.stateToState;
        section.inputToState[l] = c.inputToState;
    }
}

/** The section with the lanes outside mask holding their state. */
Section holding(const Section& section, int mask) noexcept
{
    Section result = section;
    for (int layer = 0; layer < 4; ++layer)
        if ((mask & (1 << layer)) == 0)
            for (const int l : {2 * layer, 2 * layer + 1})
            {
                result.stateToState[l] = 1.0;
                result.inputToState[l] = 0.0;
            }
    return result;
}

Lanes load(const float* eight) noexcept
{
    Floats values;
    std::memcpy(&values, eight, sizeof(values));
    return __builtin_convertvector(values, Lanes);
}

/** The loop for one set of sounding layers. Each lane's arithmetic is that of StereoChain
    and LayerVoice's loop: (input x gain), the high-pass as input minus a section's low-pass,
    the low-pass, times the envelope, rounded to float and added to the output. */
template <int mask, bool stereo>
[[gnu::always_inline]] inline void
renderLayers(Chains& chains, const Section& high, const Section& low, const float* frames,
             const float* envelopes, float* left, float* right, int numSamples) noexcept
{
    Lanes highState = chains.highState, lowState = chains.lowState;
    const Lanes gain = chains.gain;
    for (int i = 0; i < numSamples; ++i)
    {
        const Lanes input = load(frames + 8 * i) * gain;
        const Lanes highLow = high.normaliser * highState + high.inputToOutput * input;
        highState = high.stateToState * highState + high.inputToState * input;
        const Lanes highPassed = input - highLow;
        const Lanes lowPassed = low.normaliser * lowState + low.inputToOutput * highPassed;
        lowState = low.stateToState * lowState + low.inputToState * highPassed;
        const Floats y = __builtin_convertvector(lowPassed * load(envelopes + 8 * i), Floats);

        float l = left[i];
        float r = stereo ? right[i] : 0.0f;
        if constexpr ((mask & 1) != 0)
        {
            l += y[0];
            r += y[1];
        }
        if constexpr ((mask & 2) != 0)
        {
            l += y[2];
            r += y[3];
        }
        if constexpr ((mask & 4) != 0)
        {
            l += y[4];
            r += y[5];
        }
        left[i] = l;
        if constexpr (stereo)
            right[i] = r;
    }
    chains.highState = highState;
    chains.lowState = lowState;
}

template <bool stereo>
[[gnu::always_inline]] inline void
dispatch(Chains& chains, int mask, const Section& high, const Section& low, const float* frames,
         const float* envelopes, float* left, float* right, int n) noexcept
{
    switch (mask)
    {
    case 1:
        return renderLayers<1, stereo>(chains, high, low, frames, envelopes, left, right, n);
    case 2:
        return renderLayers<2, stereo>(chains, high, low, frames, envelopes, left, right, n);
    case 3:
        return renderLayers<3, stereo>(chains, high, low, frames, envelopes, left, right, n);
    case 4:
        return renderLayers<4, stereo>(chains, high, low, frames, envelopes, left, right, n);
    case 5:
        return renderLayers<5, stereo>(chains, high, low, frames, envelopes, left, right, n);
    case 6:
        return renderLayers<6, stereo>(chains, high, low, frames, envelopes, left, right, n);
    case 7:
        return renderLayers<7, stereo>(chains, high, low, frames, envelopes, left, right, n);
    default:
        return;
    }
}

// The loop is compiled for several instruction sets and the best one the processor has is
// picked when the program loads; every lane's arithmetic stays the same operations in the
// same order (the engine is built without contracting them into fused multiply-adds), so all
// versions give identical results.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define PELLINAX_LANE_VERSIONS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define PELLINAX_LANE_VERSIONS
#endif

PELLINAX_LANE_VERSIONS
void renderVersioned(Chains& chains, int mask, const float* frames, const float* envelopes,
                     float* left, float* right, int numSamples) noexcept
{
    const Section high = holding(chains.high, mask), low = holding(chains.low, mask);
    if (right != nullptr)
        dispatch<true>(chains, mask, high, low, frames, envelopes, left, right, numSamples);
    else
        dispatch<false>(chains, mask, high, low, frames, envelopes, left, right, numSamples);
}
} // namespace

void Chains::setLayer(int layer, const StereoFilterSet& filters,
                      const StereoFilterSet::BlockCoefficients& coefficients,
                      double layerGain) noexcept
{
    const int lane = 2 * layer;
    setSection(high, lane, coefficients.highPass);
    setSection(low, lane, coefficients.lowPass);
    gain[lane] = gain[lane + 1] = layerGain;
    highState[lane] = filters.highPassLeft.state;
    highState[lane + 1] = filters.highPassRight.state;
    lowState[lane] = filters.lowPassLeft.state;
    lowState[lane + 1] = filters.lowPassRight.state;
}

void Chains::storeLayer(int layer, StereoFilterSet& filters) const noexcept
{
    const int lane = 2 * layer;
    filters.highPassLeft.state = highState[lane];
    filters.highPassRight.state = highState[lane + 1];
    filters.lowPassLeft.state = lowState[lane];
    filters.lowPassRight.state = lowState[lane + 1];
}

void render(Chains& chains, int mask, const float* frames, const float* envelopes, float* left,
            float* right, int numSamples) noexcept
{
    renderVersioned(chains, mask, frames, envelopes, left, right, numSamples);
}
} // namespace LaneKernel
