#include "LayerVoice.h"

#include "StereoChain.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace
{
/** The two frames around a read position and the fraction between them. */
struct ReadPoint
{
    std::size_t i0, i1;
    float fraction;
};

inline ReadPoint readPointAt(float x) noexcept
{
    // x is never negative, so truncation is the floor, and the ceiling is one frame further
    // exactly when there is a fractional part.
    const auto i0 = static_cast<std::size_t>(x);
    const float f = x - static_cast<float>(i0);
    return {i0, i0 + (f != 0.0f ? 1 : 0), f};
}

/** Linear interpolation between frames i0 and i1 of a channel, mirrored when reversed. */
template <bool reverse>
inline float interpolate(const float* data, std::size_t last, const ReadPoint& p) noexcept
{
    const float a = reverse ? data[last - p.i0] : data[p.i0];
    const float b = reverse ? data[last - p.i1] : data[p.i1];
    return (b - a) * p.fraction + a;
}
} // namespace

void LayerVoice::submitBuffers(Samples left, Samples right, bool restart)
{
    if (left.size() > maxFrames)
        left.resize(maxFrames);
    if (right.size() > maxFrames)
        right.resize(maxFrames);

    // Get hold of the pending pair. The audio thread has either taken the previous one (none
    // pending) or not yet (ready): then it is taken back, and this newer pair replaces it.
    auto state = handIn.load(std::memory_order_acquire);
    while (state != HandIn::none)
    {
        if (state == HandIn::ready)
        {
            if (handIn.compare_exchange_weak(state, HandIn::none, std::memory_order_acquire))
                break;
            continue; // state holds what was found instead
        }
        // The audio thread is exchanging storage at this moment: two pointer swaps.
        std::this_thread::yield();
        state = handIn.load(std::memory_order_acquire);
    }

    // The pending pair is ours: older data left there (taken back, or the audio thread's old
    // current pair) are freed here.
    pendingLeft = std::move(left);
    pendingRight = std::move(right);
    handIn.store(HandIn::ready, std::memory_order_release);

    if (restart)
        requestRestart();
}

void LayerVoice::beginRender() noexcept
{
    if (restartRequested.load(std::memory_order_acquire))
    {
        if (active)
            position = 0.0f;
        restartRequested.exchange(false, std::memory_order_acq_rel);
    }

    auto expected = HandIn::ready;
    if (handIn.load(std::memory_order_relaxed) == HandIn::ready &&
        handIn.compare_exchange_strong(expected, HandIn::taking, std::memory_order_acquire,
                                       std::memory_order_relaxed))
    {
        currentLeft.swap(pendingLeft);
        currentRight.swap(pendingRight);
        handIn.store(HandIn::none, std::memory_order_release);
        // The envelope spans the data it shapes from this block on, not the data it replaced.
        envelope.lengthSamples = currentLength();
    }
}

void LayerVoice::prepareBlock() noexcept
{
    filters.resetNonFiniteStates();
    coefficients = filters.blockCoefficients();
    envelopeTracker.begin(envelope);
}

float LayerVoice::triggeredStep() const noexcept
{
    const float step = ((masterPitchRatio + pitchRatio - 1.0f) + keyRatio) - 1.0f;
    return step > minimumStep ? step : minimumStep;
}

float LayerVoice::readSample(const Samples& data, float x, bool reverse) noexcept
{
    const auto point = readPointAt(x);
    const auto last = data.size() - 1;
    return reverse ? interpolate<true>(data.data(), last, point)
                   : interpolate<false>(data.data(), last, point);
}

template <bool stereo, bool reverse, bool stopPastEnd>
LayerVoice::RunResult LayerVoice::renderRunWith(const BlockOutput& out, int i, float step) noexcept
{
    // The state lives in locals for the loop: the output is written through float pointers,
    // which could alias the members and would force a reload of every one per sample.
    const float* left = currentLeft.data();
    const float* right = currentRight.data();
    const std::size_t lastLeft = currentLeft.size() - 1;
    const std::size_t lastRight = currentRight.size() - 1;
    // Lengths stay within 2^24 frames (submitBuffers), so these limits are exact as floats.
    const auto readLimit = static_cast<float>(static_cast<double>(currentLength()) - 1.0);
    const auto endOfLeft = static_cast<float>(currentLeft.size());
    const auto glide = gainGlides ? GainGlide::across(glideFromGain, gain, out.numSamples,
                                                      static_cast<double>(envelope.sampleRate))
                                  : GainGlide::constant(gain);
    StereoChain chain(filters, coefficients);
    auto envelopeNow = envelopeTracker;
    float x = position;
    float* outLeft = out.left;
    float* outRight = out.right;
    RunResult result;

    for (;;)
    {
        // A frame is read only while a following frame exists.
        if (!(x < readLimit))
        {
            result = {i, true};
            break;
        }

        const auto point = readPointAt(x);
        const double e = envelopeNow.next(x);

        const float l = interpolate<reverse>(left, lastLeft, point);
        const float r = stereo ? interpolate<reverse>(right, lastRight, point) : l;
        const DoublePair y = chain.process(makePair(l, r) * broadcast(glide.at(i))) * broadcast(e);
        outLeft[i] += static_cast<float>(y[0]);
        if constexpr (stereo)
            outRight[i] += static_cast<float>(y[1]);

        x = step + x;

        if (stopPastEnd && x >= endOfLeft)
        {
            result = {i + 1, true};
            break;
        }
        if (++i >= out.numSamples)
        {
            result = {i, false};
            break;
        }
    }

    position = x;
    chain.storeStates(filters);
    envelopeTracker = envelopeNow;
    return result;
}

LayerVoice::RunResult LayerVoice::renderRun(const BlockOutput& out, int start, float step,
                                            bool reverse, bool stopPastEnd) noexcept
{
    if (out.right != nullptr)
    {
        if (reverse)
            return stopPastEnd ? renderRunWith<true, true, true>(out, start, step)
                               : renderRunWith<true, true, false>(out, start, step);
        return stopPastEnd ? renderRunWith<true, false, true>(out, start, step)
                           : renderRunWith<true, false, false>(out, start, step);
    }
    if (reverse)
        return stopPastEnd ? renderRunWith<false, true, true>(out, start, step)
                           : renderRunWith<false, true, false>(out, start, step);
    return stopPastEnd ? renderRunWith<false, false, true>(out, start, step)
                       : renderRunWith<false, false, false>(out, start, step);
}

void LayerVoice::render(const BlockOutput& out, bool triggered, bool reverse) noexcept
{
    beginRender();

    if (position < 0.0f)
        return;

    const int start = startOffset;
    if (start >= out.numSamples)
        return;

    startOffset = 0; // the offset counts once
    prepareBlock();
    const float step = triggered ? triggeredStep() : std::max(pitchRatio, minimumStep);

    if (renderRun(out, start, step, reverse, true).finished)
    {
        if (triggered)
            keyRatio = 1.0f;
        position = -1.0f;
    }
}

void LayerVoice::renderTriggered(const BlockOutput& out, bool reverse) noexcept
{
    render(out, true, reverse);
}

void LayerVoice::renderAudition(const BlockOutput& out) noexcept
{
    render(out, false, false);
}
