/*
 * Renders one block of a hit through the lane kernel. prepare resets the lanes and loads each
 * sounding layer into them. render then walks the block in stretches of up to stretch rows. In
 * each stretch, every sounding layer's readRun fills its lanes of frames and envelopes, and
 * fillCombinedEnvelope fills the combined stage's envelope lanes. The stretch is then cut into
 * pieces over which the set of sounding chains stays the same, and each piece goes to
 * LaneKernel::render. Afterwards the filter states go back and the combined stage's counter
 * advances.
 */
#include "LayerLanes.h"

#include "LaneKernel.h"

#include <algorithm>

namespace
{
// Chains index 3, and so mask bit 3.
constexpr int combinedLanes = 3; // the combined stage takes the place of a fourth layer
} // namespace

void LayerLanes::fillCombinedEnvelope(HitEnvelopeTracker& tracker, std::uint64_t counter, int first,
                                      int last, int combinedSamples, float sign) noexcept
{
    // Row i carries the combined stage's envelope (with its polarity) for sample i - lag, at
    // the position the stage counts for it, as HitEngine's own combined stage evaluates it.
    const int from = std::max(first, lag), to = std::min(last, combinedSamples + lag);
    if (from >= to)
        return;
    // Integers up to 2^24 are exact as floats, so the float sum equals the exact position. Above
    // that, the integer sum is rounded once.
    const bool exactCount =
        counter + static_cast<std::uint64_t>(combinedSamples) <= (std::uint64_t{1} << 24);
    const auto positionOf = [&](int sample)
    {
        return exactCount ? static_cast<float>(counter) + static_cast<float>(sample)
                          : static_cast<float>(counter + static_cast<std::uint64_t>(sample));
    };
    // Points at lanes 6 and 7 of the row for sample from.
    float* row = envelopes + (from - first) * lanes + 2 * combinedLanes;
    const float firstValue = tracker.next(positionOf(from - lag)) * sign;
    row[0] = row[1] = firstValue;
    const float lastPosition = positionOf(to - 1 - lag);
    // The flat shortcut is taken only when positions are exact; otherwise each sample is
    // evaluated.
    if (exactCount && tracker.isFlatUntil(lastPosition))
    {
        // A flat stage for the whole stretch: every sample has the first one's value.
        for (int i = from + 1; i < to; ++i)
        {
            row += lanes;
            row[0] = row[1] = firstValue;
        }
        // With a single sample, next has already consumed the only position.
        if (to - from > 1)
            tracker.skipFlat(lastPosition, 1.0f);
        return;
    }
    for (int i = from + 1; i < to; ++i)
    {
        row += lanes;
        row[0] = row[1] = tracker.next(positionOf(i - lag)) * sign;
    }
}

void LayerLanes::prepare(std::array<LayerVoice, 3>& layers, const BlockOutput& out) noexcept
{
    const int n = out.numSamples;
    // Clears every lane's states, gains and the glides flag; lanes of layers that are not set stay
    // zero.
    chains = {};
    for (std::size_t k = 0; k < layers.size(); ++k)
    {
        auto& layer = layers[k];
        // A reset run is not sounding, so render skips that layer for the whole block.
        runs[k] = {};
        if (!layer.active)
            continue;
        layer.beginRender();
        // A negative position means the layer is at rest, and an offset at or past n means it
        // starts in a later block.
        if (layer.position < 0.0f || layer.startOffset >= n)
            continue;
        // end equals start: nothing has been rendered yet.
        runs[k] = {true, layer.startOffset, layer.startOffset, false, layer.triggeredStep()};
        layer.startOffset = 0; // the offset counts once
        layer.prepareBlock();
        const auto glide = layer.blockGlide(n);
        chains.setLayer(static_cast<int>(k), layer.filters, layer.blockCoefficients(), glide);
    }
}

void LayerLanes::render(std::array<LayerVoice, 3>& layers, bool reverse, CombinedStage combined,
                        const BlockOutput& out) noexcept
{
    const int n = out.numSamples;
    const bool stereo = out.right != nullptr;

    // The combined stage: over the block's first samples until its length is reached.
    const auto length = combined.envelope.lengthSamples;
    const auto counter = combined.sampleCounter;
    // The remaining length capped at n. For example, length 1000, counter 950 and n 256 give 50.
    const int combinedSamples =
        counter < length ? static_cast<int>(std::min<std::uint64_t>(length - counter,
                                                                    static_cast<std::uint64_t>(n)))
                         : 0;
    HitEnvelopeTracker combinedTracker;
    if (combinedSamples > 0)
    {
        combinedTracker.begin(combined.envelope);
        chains.setLayer(combinedLanes, combined.filters, combined.filters.blockCoefficients(),
                        combined.gain, lag);
    }
    const float sign = combined.phaseInvert ? -1.0f : 1.0f;
    // The rows run lag past the block so that the combined stage reaches the block's last samples.
    const int rows = combinedSamples > 0 ? n + lag : n;

    for (int first = 0; first < rows; first += stretch)
    {
        const int last = std::min(rows, first + stretch);

        // The layers' reads and envelopes for this stretch; each stops where its data end.
        for (std::size_t k = 0; k < layers.size(); ++k)
        {
            auto& run = runs[k];
            // Layers stop at n even when the rows run on to n + lag.
            const int from = std::max(run.start, first), to = std::min(last, n);
            if (!run.sounding || run.finished || from >= to)
                continue;
            const auto lane = static_cast<std::size_t>(2 * k);
            // Lanes are interleaved with stride lanes, and first maps output sample i to row i -
            // first.
            const LayerVoice::ReadTarget target{frames + lane, frames + lane + 1, envelopes + lane,
                                                lanes, first};
            const auto result = layers[k].readRun(target, from, to, run.step, reverse, stereo);
            run.end = result.next;
            // A finished run is skipped in later stretches, and its end stays where its data
            // ended.
            run.finished = result.finished;
        }
        fillCombinedEnvelope(combinedTracker, counter, first, last, combinedSamples, sign);

        // The stretch in pieces over which the same chains sound.
        for (int from = first; from < last;)
        {
            // Each piece ends where any run starts or ends, or where the combined stage starts at
            // lag or ends.
            int to = last;
            int mask = 0;
            for (std::size_t k = 0; k < runs.size(); ++k)
            {
                const auto& run = runs[k];
                if (!run.sounding)
                    continue;
                if (from >= run.start && from < run.end)
                {
                    mask |= 1 << k;
                    to = std::min(to, run.end);
                }
                else if (run.start > from)
                    to = std::min(to, run.start);
            }
            if (combinedSamples > 0)
            {
                if (from >= lag && from < combinedSamples + lag)
                {
                    mask |= 1 << combinedLanes;
                    to = std::min(to, combinedSamples + lag);
                }
                else if (from < lag)
                    to = std::min(to, lag);
            }
            // A mask of 0 is a silent gap, so no kernel call is made.
            if (mask != 0)
                LaneKernel::render(chains, mask, lag, frames + (from - first) * lanes,
                                   envelopes + (from - first) * lanes, out.left, out.right, from,
                                   to - from);
            from = to;
        }
    }

    for (std::size_t k = 0; k < layers.size(); ++k)
    {
        if (!runs[k].sounding)
            continue;
        chains.storeLayer(static_cast<int>(k), layers[k].filters);
        // Once its data have ended, the layer is finished.
        if (runs[k].finished)
            layers[k].finishTriggered();
    }
    if (combinedSamples > 0)
    {
        chains.storeLayer(combinedLanes, combined.filters);
        combined.sampleCounter += static_cast<std::uint64_t>(combinedSamples);
    }
}
