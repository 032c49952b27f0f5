/*
 * Runs the eight-lane filter loop that LayerLanes drives. Chains::setLayer loads a layer's or the
 * combined stage's coefficients, gain glide and filter states into its two lanes, render runs rows
 * of frames through the chosen kernel, and storeLayer copies the states back. The kernel is picked
 * once, at static initialisation, from a baseline build and, on x86-64, AVX2 and AVX-512 builds of
 * the same code. renderAnySet picks one of four stereo and glide variants, and dispatch turns the
 * runtime mask into one of fifteen compile-time loops, so the inner loop never tests at run time
 * which lanes sound.
 */
#include "LaneKernel.h"

#include <cstring>
#include <utility>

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
using LaneMask = long long __attribute__((vector_size(64)));

// Fills both lanes of a pair with one section's coefficients; lane is the left lane, 2 * layer, so
// layer 1 fills lanes 2 and 3.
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

// Widens eight consecutive floats to eight doubles; memcpy reads them with no alignment or
// aliasing demand on the pointer.
Lanes load(const float* eight) noexcept
{
    Floats values;
    std::memcpy(&values, eight, sizeof(values));
    return __builtin_convertvector(values, Lanes);
}

/** The loop for one set of sounding chains. Each lane's arithmetic is that of StereoChain
    and LayerVoice's loop: (input x gain), the high-pass as input minus a section's low-pass,
    the low-pass, times the envelope, rounded to float. */
template <int mask, bool stereo, bool gliding>
[[gnu::always_inline]] inline void
renderRows(Chains& chains, const Section& high, const Section& low, int lag, const float* frames,
           const float* envelopes, float* left, float* right, int first, int numRows) noexcept
{
    // Bits 0 to 2 are the three layers and bit 3 is the combined stage; layers is true when any
    // layer sounds.
    constexpr bool layers = (mask & 7) != 0;
    constexpr bool combined = (mask & 8) != 0;
    // The lanes whose states move on; the others keep theirs exactly.
    constexpr long long a = (mask & 1) ? -1 : 0, b = (mask & 2) ? -1 : 0, c = (mask & 4) ? -1 : 0,
                        d = (mask & 8) ? -1 : 0;
    // Each mask bit becomes all ones in both lanes of its pair. For example, mask 5 gives
    // {-1,-1,0,0,-1,-1,0,0}, so the select below moves layers 1 and 3 on and keeps layer 2 and the
    // combined stage.
    constexpr LaneMask moving = {a, a, b, b, c, c, d, d};
    // States and gain stay in locals for the whole loop and are written back only after it.
    Lanes highState = chains.highState, lowState = chains.lowState;
    const Lanes gain = chains.gain;
    for (int r = 0; r < numRows; ++r)
    {
        // Row r holds eight lanes of frames; for the combined stage, lanes 6 and 7 are overwritten
        // just below.
        Lanes input = load(frames + 8 * r);
        const int i = first + r;
        if constexpr (combined)
        {
            // The combined lanes read the mix lag rows back, and every row before i has finished
            // its layer adds. With lag 8, row 20 reads sample 12 after all three layers have added
            // to it. A mono output feeds left into both lanes.
            input[6] = left[i - lag];
            input[7] = stereo ? right[i - lag] : left[i - lag];
        }
        if constexpr (gliding)
        {
            // GainGlide::at for each lane's own sample (the combined stage's lags).
            const auto row = static_cast<double>(i);
            // For example, with glideFrom 0, glideStep 0.01, delay 8 and glideEnd 72, row 10 gives
            // a gain of 0.02 in the combined lanes. From row 72 on, the steady gain is used.
            const Lanes rows = {row, row, row, row, row, row, row, row};
            const Lanes glided = chains.glideFrom + chains.glideStep * (rows - chains.delay);
            input = input * (rows < chains.glideEnd ? glided : gain);
        }
        else
            input = input * gain;
        // The high section is itself a low-pass, and the high-pass output is the input minus it.
        const Lanes highLow = high.normaliser * highState + high.inputToOutput * input;
        const Lanes nextHigh = high.stateToState * highState + high.inputToState * input;
        const Lanes highPassed = input - highLow;
        const Lanes lowPassed = low.normaliser * lowState + low.inputToOutput * highPassed;
        const Lanes nextLow = low.stateToState * lowState + low.inputToState * highPassed;
        // With all four pairs sounding no lane needs to be kept, so the select is skipped.
        if constexpr (mask == 15)
        {
            highState = nextHigh;
            lowState = nextLow;
        }
        else
        {
            // A vector condition selects per lane: lanes outside mask filter whatever their row
            // slots hold and throw the result away, leaving their states exactly as they were.
            highState = moving ? nextHigh : highState;
            lowState = moving ? nextLow : lowState;
        }
        const Floats y = __builtin_convertvector(lowPassed * load(envelopes + 8 * r), Floats);

        if constexpr (layers)
        {
            // Summed in float, in layer order 1, 2, 3, onto what is already there, so the rounding
            // matches adding each layer's output in turn.
            float sumLeft = left[i];
            float sumRight = stereo ? right[i] : 0.0f;
            if constexpr ((mask & 1) != 0)
            {
                sumLeft += y[0];
                sumRight += y[1];
            }
            if constexpr ((mask & 2) != 0)
            {
                sumLeft += y[2];
                sumRight += y[3];
            }
            if constexpr ((mask & 4) != 0)
            {
                sumLeft += y[4];
                sumRight += y[5];
            }
            left[i] = sumLeft;
            if constexpr (stereo)
                right[i] = sumRight;
        }
        if constexpr (combined)
        {
            // The combined stage replaces the sample rather than adding to it: its output is the
            // shaped sum.
            left[i - lag] = y[6];
            if constexpr (stereo)
                right[i - lag] = y[7];
        }
    }
    chains.highState = highState;
    chains.lowState = lowState;
}

// A fold over masks 0 to 14 that compares mask with masks + 1. The || stops after the first match,
// and a mask of 0 or above 15 matches none and renders nothing.
template <bool stereo, bool gliding, int... masks>
[[gnu::always_inline]] inline void
dispatch(std::integer_sequence<int, masks...>, Chains& chains, int mask, const Section& high,
         const Section& low, int lag, const float* frames, const float* envelopes, float* left,
         float* right, int first, int numRows) noexcept
{
    // One loop per set of chains (masks 1 to 15).
    (void)((mask == masks + 1
                ? (renderRows<masks + 1, stereo, gliding>(chains, high, low, lag, frames, envelopes,
                                                          left, right, first, numRows),
                   true)
                : false) ||
           ...);
}

[[gnu::always_inline]] inline void renderAnySet(Chains& chains, int mask, int lag,
                                                const float* frames, const float* envelopes,
                                                float* left, float* right, int first,
                                                int numRows) noexcept
{
    const Section& high = chains.high;
    const Section& low = chains.low;
    const auto masks = std::make_integer_sequence<int, 15>();
    // A null right channel selects the one-channel loop.
    const bool stereo = right != nullptr;
    // When no lane glides, the variant without the per-row gain comparison runs.
    if (stereo && !chains.glides)
        dispatch<true, false>(masks, chains, mask, high, low, lag, frames, envelopes, left, right,
                              first, numRows);
    else if (stereo)
        dispatch<true, true>(masks, chains, mask, high, low, lag, frames, envelopes, left, right,
                             first, numRows);
    else if (!chains.glides)
        dispatch<false, false>(masks, chains, mask, high, low, lag, frames, envelopes, left, right,
                               first, numRows);
    else
        dispatch<false, true>(masks, chains, mask, high, low, lag, frames, envelopes, left, right,
                              first, numRows);
}

using Kernel = void (*)(Chains&, int, int, const float*, const float*, float*, float*, int,
                        int) noexcept;

void renderBaseline(Chains& chains, int mask, int lag, const float* frames, const float* envelopes,
                    float* left, float* right, int first, int numRows) noexcept
{
    renderAnySet(chains, mask, lag, frames, envelopes, left, right, first, numRows);
}

// The loop is also compiled for wider vector instruction sets, and the best one the processor
// has is picked once when the engine is loaded (never on the audio thread). Every lane's
// arithmetic stays the same operations in the same order (the engine is built without
// contracting them into fused multiply-adds), so every version gives identical results.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2")]] void renderAvx2(Chains& chains, int mask, int lag, const float* frames,
                                        const float* envelopes, float* left, float* right,
                                        int first, int numRows) noexcept
{
    renderAnySet(chains, mask, lag, frames, envelopes, left, right, first, numRows);
}

[[gnu::target("avx512f")]] void renderAvx512(Chains& chains, int mask, int lag, const float* frames,
                                             const float* envelopes, float* left, float* right,
                                             int first, int numRows) noexcept
{
    renderAnySet(chains, mask, lag, frames, envelopes, left, right, first, numRows);
}

// Called once, from the initialiser of kernel; __builtin_cpu_init must run before the feature
// queries.
Kernel bestKernel() noexcept
{
    __builtin_cpu_init();
    // The widest set is tried first, and the baseline is the fallback.
    if (__builtin_cpu_supports("avx512f"))
        return renderAvx512;
    if (__builtin_cpu_supports("avx2"))
        return renderAvx2;
    return renderBaseline;
}
#else
Kernel bestKernel() noexcept
{
    return renderBaseline;
}
#endif

// Initialised before main, so render only makes an indirect call.
const Kernel kernel = bestKernel();
} // namespace

// Filters and coefficients go to lanes 2 * layer and 2 * layer + 1. glideEnd adds the lag: a glide
// of 64 samples with lag 8 glides rows 8 to 71.
void Chains::setLayer(int layer, const StereoFilterSet& filters,
                      const StereoFilterSet::BlockCoefficients& coefficients,
                      const GainGlide& glide, int lag) noexcept
{
    const int lane = 2 * layer;
    setSection(high, lane, coefficients.highPass);
    setSection(low, lane, coefficients.lowPass);
    for (const int l : {lane, lane + 1})
    {
        gain[l] = glide.to;
        glideFrom[l] = glide.from;
        glideStep[l] = glide.step;
        glideEnd[l] = static_cast<double>(glide.length + lag);
        delay[l] = static_cast<double>(lag);
    }
    // glides only accumulates with OR; it is cleared when LayerLanes::prepare resets chains at the
    // start of each block.
    glides = glides || glide.length > 0;
    highState[lane] = filters.highPassLeft.state;
    highState[lane + 1] = filters.highPassRight.state;
    lowState[lane] = filters.lowPassLeft.state;
    lowState[lane + 1] = filters.lowPassRight.state;
}

// Copies only the states; coefficients and gains are rebuilt each block.
void Chains::storeLayer(int layer, StereoFilterSet& filters) const noexcept
{
    const int lane = 2 * layer;
    filters.highPassLeft.state = highState[lane];
    filters.highPassRight.state = highState[lane + 1];
    filters.lowPassLeft.state = lowState[lane];
    filters.lowPassRight.state = lowState[lane + 1];
}

void render(Chains& chains, int mask, int lag, const float* frames, const float* envelopes,
            float* left, float* right, int first, int numRows) noexcept
{
    kernel(chains, mask, lag, frames, envelopes, left, right, first, numRows);
}
} // namespace LaneKernel
