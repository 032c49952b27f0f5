#include "LayerLanes.h"

#include "LaneKernel.h"

#include <algorithm>

namespace
{
/** A layer that sounds in this block: where it starts, and how far it has got. */
struct Run
{
    bool sounding = false;
    int start = 0; // the first output sample of the block it renders
    int end = 0;   // one past the last sample rendered so far
    bool finished = false;
    float step = 1.0f;
};
} // namespace

void LayerLanes::render(std::array<LayerVoice, 3>& layers, bool reverse,
                        const BlockOutput& out) noexcept
{
    const int n = out.numSamples;
    const bool stereo = out.right != nullptr;

    // The block preamble of renderTriggered, layer by layer.
    std::array<Run, 3> runs;
    LaneKernel::Chains chains;
    for (std::size_t k = 0; k < layers.size(); ++k)
    {
        auto& layer = layers[k];
        if (!layer.active)
            continue;
        layer.beginRender();
        if (layer.position < 0.0f || layer.startOffset >= n)
            continue;
        runs[k] = {true, layer.startOffset, layer.startOffset, false, layer.triggeredStep()};
        layer.startOffset = 0; // the offset counts once
        layer.prepareBlock();
        chains.setLayer(static_cast<int>(k), layer.filters, layer.blockCoefficients(), layer.gain);
    }

    for (int first = 0; first < n; first += stretch)
    {
        const int last = std::min(n, first + stretch);

        // The layers' reads and envelopes for this stretch; each stops where its data end.
        for (std::size_t k = 0; k < layers.size(); ++k)
        {
            auto& run = runs[k];
            if (!run.sounding || run.finished || std::max(run.start, first) >= last)
                continue;
            const auto lane = static_cast<std::size_t>(2 * k);
            const LayerVoice::ReadTarget target{frames + lane, frames + lane + 1, envelopes + lane,
                                                lanes, first};
            const auto result = layers[k].readRun(target, std::max(run.start, first), last,
                                                  run.step, reverse, stereo);
            run.end = result.next;
            run.finished = result.finished;
            // The second lane of the envelope repeats the first.
            for (int i = std::max(run.start, first); i < result.next; ++i)
                envelopes[(i - first) * lanes + static_cast<int>(lane) + 1] =
                    envelopes[(i - first) * lanes + static_cast<int>(lane)];
        }

        // The stretch in pieces over which the same layers sound.
        int from = first;
        while (from < last)
        {
            int to = last;
            int mask = 0;
            for (std::size_t k = 0; k < runs.size(); ++k)
            {
                const auto& run = runs[k];
                if (!run.sounding)
                    continue;
                const int runFrom = run.start, runTo = run.end;
                if (from >= runFrom && from < runTo)
                {
                    mask |= 1 << k;
                    to = std::min(to, runTo);
                }
                else if (runFrom > from)
                    to = std::min(to, runFrom);
            }
            if (mask != 0)
                LaneKernel::render(chains, mask, frames + (from - first) * lanes,
                                   envelopes + (from - first) * lanes, out.left + from,
                                   stereo ? out.right + from : nullptr, to - from);
            from = to;
        }
    }

    for (std::size_t k = 0; k < layers.size(); ++k)
    {
        if (!runs[k].sounding)
            continue;
        chains.storeLayer(static_cast<int>(k), layers[k].filters);
        if (runs[k].finished)
            layers[k].finishTriggered();
    }
}
