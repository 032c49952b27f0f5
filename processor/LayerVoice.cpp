/*
 * Plays one layer's sample pair and hands new sample data to the audio thread without freeing
 * anything there. submitBuffers leaves a pair in the pending slot and raises swapPending;
 * beginRender swaps current and pending and lowers the flag; the old data left in pending is
 * released by the next submit. A pair submitted while the flag is still up waits in the queue
 * until handInQueued passes it on. Each render reads the data at a fractional position advanced by
 * a pitch step, shaped by the envelope tracker and the filters, until the data ends.
 */
#include "LayerVoice.h"

#include <algorithm>
#include <cmath>
#include <utility>

void LayerVoice::submitBuffers(Samples left, Samples right, bool restart)
{
    if (swapPending.load(std::memory_order_acquire))
    {
        // The audio thread has not taken the previous pair: keep the newest one waiting here.
        // Moving into the queue frees any older waiting pair on this thread.
        queuedLeft = std::move(left);
        queuedRight = std::move(right);
        // Restart requests accumulate, so replacing a queued pair never drops a restart asked for
        // by an earlier submit.
        queuedRestart = queuedRestart || restart;
        queued = true;
        return;
    }

    // The pending pair is ours: the audio thread left its old current data there, freed now.
    pendingLeft = std::move(left);
    pendingRight = std::move(right);
    // The release store publishes the moved pair before the audio thread can see the flag.
    swapPending.store(true, std::memory_order_release);

    if (restart)
        requestRestart();
}

bool LayerVoice::handInQueued()
{
    if (! queued)
        return true;

    if (swapPending.load(std::memory_order_acquire))
        return false;

    queued = false;
    const bool restart = std::exchange(queuedRestart, false);
    submitBuffers(std::move(queuedLeft), std::move(queuedRight), restart);
    queuedLeft = {};
    queuedRight = {};
    return true;
}

void LayerVoice::beginRender() noexcept
{
    if (restartRequested.load(std::memory_order_acquire))
    {
        if (active)
            position = 0.0f;
        restartRequested.exchange(false, std::memory_order_acq_rel);
    }

    if (swapPending.load(std::memory_order_acquire))
    {
        // Swapping keeps the old buffers alive in the pending slot, so nothing is freed on the
        // audio thread.
        currentLeft.swap(pendingLeft);
        currentRight.swap(pendingRight);
        swapPending.exchange(false, std::memory_order_acq_rel);
    }
}

void LayerVoice::prepareBlock() noexcept
{
    coefficients = filters.blockCoefficients();
    envelopeTracker.begin(envelope);
}

float LayerVoice::triggeredStep() const noexcept
{
    // With master 1, pitch 1.5 and key 2, the step is (1 + 1.5 - 1) + 2 - 1 = 2.5 frames per
    // output sample.
    const float step = ((masterPitchRatio + pitchRatio - 1.0f) + keyRatio) - 1.0f;
    return step > minimumStep ? step : minimumStep;
}

float LayerVoice::readSample(const Samples& data, float x, bool reverse) noexcept
{
    // x is never negative, so truncation is the floor, and the ceiling is one frame further
    // exactly when there is a fractional part.
    const auto i0 = static_cast<std::size_t>(x);
    const float f = x - static_cast<float>(i0);
    // x = 3.25 reads frames 3 and 4, while x = 3 reads frame 3 twice, so a whole position never
    // reads the frame after it.
    const std::size_t i1 = i0 + (f != 0.0f ? 1 : 0);
    float a, b;
    if (reverse)
    {
        const std::size_t m = data.size() - 1;
        a = data[m - i0];
        b = data[m - i1];
    }
    else
    {
        a = data[i0];
        b = data[i1];
    }
    return (b - a) * f + a;
}

void LayerVoice::renderSample(const BlockOutput& out, int i, bool reverse) noexcept
{
    const float x = position;
    const double e = envelopeTracker.next(x);

    const double xl = static_cast<double>(readSample(currentLeft, x, reverse)) * gain;
    const double hl = xl - filters.highPassLeft.lowPass(xl, coefficients.highPass);
    const double yl = filters.lowPassLeft.lowPass(hl, coefficients.lowPass);
    out.left[i] += static_cast<float>(e * yl);

    if (out.right != nullptr)
    {
        const double xr = static_cast<double>(readSample(currentRight, x, reverse)) * gain;
        const double hr = xr - filters.highPassRight.lowPass(xr, coefficients.highPass);
        const double yr = filters.lowPassRight.lowPass(hr, coefficients.lowPass);
        out.right[i] += static_cast<float>(e * yr);
    }
}

void LayerVoice::render(const BlockOutput& out, bool triggered, bool reverse) noexcept
{
    beginRender();

    if (position < 0.0f)
        return;

    int i = startOffset;
    if (i >= out.numSamples)
        return;

    prepareBlock();
    const float step = triggered ? triggeredStep() : std::max(pitchRatio, minimumStep);
    const auto endOfLeft = static_cast<float>(currentLeft.size());

    for (;;)
    {
        // startOffset delays the first frame within this block only; clearing it makes later
        // blocks start at their first sample.
        startOffset = 0;

        if (! canRead())
            break;

        renderSample(out, i, reverse);
        position = step + position;

        if (position >= endOfLeft)
            break;

        if (++i >= out.numSamples)
            return;
    }

    // Past the end the layer stops: a negative position makes later renders return at once.
    if (triggered)
        keyRatio = 1.0f;
    position = -1.0f;
}

void LayerVoice::renderTriggered(const BlockOutput& out, bool reverse) noexcept
{
    render(out, true, reverse);
}

void LayerVoice::renderAudition(const BlockOutput& out) noexcept
{
    render(out, false, false);
}
