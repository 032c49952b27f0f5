#include "LayerVoice.h"

#include "BandLimitedReader.h"
#include "StereoChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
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

/** What a band-limited read takes instead of the layer's channels: at a step of at most 1,
    the channels oversampled twice (read by the short kernel); pitched up an octave or more,
    the copy of that octave (read by the reader at the step's excess over the octave). Null
    when neither applies or the copies are missing (data too long): then the reader reads the
    channels themselves. */
struct BandLimitedSource
{
    const float* oversampledLeft = nullptr;
    std::size_t oversampledLeftSize = 0;
    const float* oversampledRight = nullptr;
    std::size_t oversampledRightSize = 0;

    const float* octaveLeft = nullptr;
    std::size_t octaveLeftSize = 0;
    const float* octaveRight = nullptr;
    std::size_t octaveRightSize = 0;
    double octaveScale = 1.0; // 1 / 2^octave: positions of the data to frames of the copy
    float readerStep = 1.0f;  // the step the reader reads at
};

/** What a band-limited read at this step reads. */
inline BandLimitedSource bandLimitedSource(const LayerVoice::DataView& data, bool limitBand,
                                           float step) noexcept
{
    BandLimitedSource source;
    source.readerStep = step;
    if (!limitBand || data.oversampledLeftSize == 0)
        return source;
    if (step <= 1.0f)
    {
        source.oversampledLeft = data.oversampledLeft;
        source.oversampledLeftSize = data.oversampledLeftSize;
        source.oversampledRight = data.oversampledRight;
        source.oversampledRightSize = data.oversampledRightSize;
        return source;
    }
    const int octave = BandLimitedReader::octaveFor(step);
    if (octave > 0)
    {
        const auto k = static_cast<std::size_t>(octave - 1);
        source.octaveLeft = data.octavesLeft[k];
        source.octaveLeftSize = data.octavesLeftSize[k];
        source.octaveRight = data.octavesRight[k];
        source.octaveRightSize = data.octavesRightSize[k];
        source.octaveScale = 1.0 / static_cast<double>(1 << octave);
        source.readerStep =
            std::min(step, BandLimitedReader::maxWidening) / static_cast<float>(1 << octave);
    }
    return source;
}

/** Both channels at x through a band-limited reader, mirrored when reversed (each channel by
    its own size); a one-channel output reads the left channel only. */
template <bool stereo, bool reverse>
inline void readBandLimited(const BandLimitedReader& reader, const BandLimitedSource& source,
                            const float* left, std::size_t leftSize, const float* right,
                            std::size_t rightSize, float x, float& l, float& r) noexcept
{
    const auto at = [x](std::size_t size)
    { return reverse ? static_cast<double>(size - 1) - static_cast<double>(x) : x; };
    if (source.oversampledLeft != nullptr)
    {
        // At a step of at most 1: the short kernel over the oversampled data.
        if constexpr (!stereo)
        {
            l = r = BandLimitedReader::readOversampled(source.oversampledLeft,
                                                       source.oversampledLeftSize, at(leftSize));
        }
        else if (leftSize == rightSize)
        {
            BandLimitedReader::readOversampledPair(source.oversampledLeft, source.oversampledRight,
                                                   source.oversampledLeftSize, at(leftSize), l, r);
        }
        else
        {
            l = BandLimitedReader::readOversampled(source.oversampledLeft,
                                                   source.oversampledLeftSize, at(leftSize));
            r = BandLimitedReader::readOversampled(source.oversampledRight,
                                                   source.oversampledRightSize, at(rightSize));
        }
        return;
    }
    if (source.octaveLeft != nullptr)
    {
        // Pitched up an octave or more: the copy of that octave, at the same place.
        const auto inCopy = [&](std::size_t size)
        { return at(size) * source.octaveScale + BandLimitedReader::octavePad; };
        if constexpr (!stereo)
        {
            l = r = reader.read(source.octaveLeft, source.octaveLeftSize, inCopy(leftSize));
        }
        else if (leftSize == rightSize)
        {
            reader.readPair(source.octaveLeft, source.octaveRight, source.octaveLeftSize,
                            inCopy(leftSize), l, r);
        }
        else
        {
            l = reader.read(source.octaveLeft, source.octaveLeftSize, inCopy(leftSize));
            r = reader.read(source.octaveRight, source.octaveRightSize, inCopy(rightSize));
        }
        return;
    }
    if constexpr (!stereo)
    {
        l = r = reader.read(left, leftSize, at(leftSize));
    }
    else if (leftSize == rightSize)
    {
        reader.readPair(left, right, leftSize, at(leftSize), l, r);
    }
    else
    {
        l = reader.read(left, leftSize, at(leftSize));
        r = reader.read(right, rightSize, at(rightSize));
    }
}

/** The frames of both channels at x: linear interpolation, or through the band-limited
    reader. */
template <bool stereo, bool reverse, bool limitBand>
inline void readFrames(const BandLimitedReader& reader, const BandLimitedSource& source,
                       const float* left, std::size_t leftSize, const float* right,
                       std::size_t rightSize, float x, float& l, float& r) noexcept
{
    if constexpr (limitBand)
    {
        readBandLimited<stereo, reverse>(reader, source, left, leftSize, right, rightSize, x, l, r);
    }
    else
    {
        const auto point = readPointAt(x);
        l = interpolate<reverse>(left, leftSize - 1, point);
        r = stereo ? interpolate<reverse>(right, rightSize - 1, point) : l;
    }
}
} // namespace

void LayerVoice::submitBuffers(Samples left, Samples right, bool restart)
{
    if (left.size() > maxFrames)
        left.resize(maxFrames);
    if (right.size() > maxFrames)
        right.resize(maxFrames);
    auto newOversampledLeft = BandLimitedReader::oversample(left);
    auto newOversampledRight = BandLimitedReader::oversample(right);
    if (newOversampledLeft.empty() != newOversampledRight.empty())
    {
        // Both channels or neither: one read takes both.
        newOversampledLeft = {};
        newOversampledRight = {};
    }
    Octaves newOctavesLeft, newOctavesRight;
    if (!newOversampledLeft.empty())
    {
        for (int octave = 1; octave <= BandLimitedReader::octaves; ++octave)
        {
            const auto k = static_cast<std::size_t>(octave - 1);
            newOctavesLeft[k] = BandLimitedReader::octaveDown(left, octave);
            newOctavesRight[k] = BandLimitedReader::octaveDown(right, octave);
        }
    }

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
    pendingOversampledLeft = std::move(newOversampledLeft);
    pendingOversampledRight = std::move(newOversampledRight);
    pendingOctavesLeft = std::move(newOctavesLeft);
    pendingOctavesRight = std::move(newOctavesRight);
    pendingGeneration = ++handedGeneration;

    // What kept reads are made from until the next pair: these buffers stay where they are
    // while the audio thread exchanges vectors, and only this writer frees them.
    handed = {};
    handed.left = pendingLeft.data();
    handed.leftSize = pendingLeft.size();
    handed.right = pendingRight.data();
    handed.rightSize = pendingRight.size();
    handed.oversampledLeft = pendingOversampledLeft.data();
    handed.oversampledLeftSize = pendingOversampledLeft.size();
    handed.oversampledRight = pendingOversampledRight.data();
    handed.oversampledRightSize = pendingOversampledRight.size();
    for (std::size_t k = 0; k < pendingOctavesLeft.size(); ++k)
    {
        handed.octavesLeft[k] = pendingOctavesLeft[k].data();
        handed.octavesLeftSize[k] = pendingOctavesLeft[k].size();
        handed.octavesRight[k] = pendingOctavesRight[k].data();
        handed.octavesRightSize[k] = pendingOctavesRight[k].size();
    }
    writerKept.clear(); // reads of earlier data never match these
    handIn.store(HandIn::ready, std::memory_order_release);

    if (restart)
        requestRestart();
}

void LayerVoice::beginRender() noexcept
{
    if (restartRequested.load(std::memory_order_acquire))
    {
        if (active)
        {
            if (position < 0.0f)
                beginFromRest();
            position = 0.0f;
        }
        restartRequested.exchange(false, std::memory_order_acq_rel);
    }

    auto expected = HandIn::ready;
    if (handIn.load(std::memory_order_relaxed) == HandIn::ready &&
        handIn.compare_exchange_strong(expected, HandIn::taking, std::memory_order_acquire,
                                       std::memory_order_relaxed))
    {
        currentLeft.swap(pendingLeft);
        currentRight.swap(pendingRight);
        oversampledLeft.swap(pendingOversampledLeft);
        oversampledRight.swap(pendingOversampledRight);
        octavesLeft.swap(pendingOctavesLeft);
        octavesRight.swap(pendingOctavesRight);
        std::swap(dataGeneration, pendingGeneration);
        handIn.store(HandIn::none, std::memory_order_release);
        lastWish = 0; // new data: any step may be asked for again
        // The envelope spans the data it shapes from this block on, not the data it replaced.
        envelope.lengthSamples = currentLength();
    }

    expected = HandIn::ready;
    if (keptHandIn.load(std::memory_order_relaxed) == HandIn::ready &&
        keptHandIn.compare_exchange_strong(expected, HandIn::taking, std::memory_order_acquire,
                                           std::memory_order_relaxed))
    {
        // Exchanged, never destroyed here: the set let go is freed by the writer.
        std::swap(currentKept.generation, pendingKept.generation);
        std::swap(currentKept.accepting, pendingKept.accepting);
        currentKept.reads.swap(pendingKept.reads);
        keptHandIn.store(HandIn::none, std::memory_order_release);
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
    return triggeredStep(pitchRatio, masterPitchRatio, keyRatio);
}

float LayerVoice::triggeredStep(float pitch, float masterPitch, float key) noexcept
{
    const float step = ((masterPitch + pitch - 1.0f) + key) - 1.0f;
    return step > minimumStep ? step : minimumStep;
}

float LayerVoice::auditionStep(float pitch) noexcept
{
    return std::max(pitch, minimumStep);
}

float LayerVoice::readSample(const Samples& data, float x, bool reverse) noexcept
{
    const auto point = readPointAt(x);
    const auto last = data.size() - 1;
    return reverse ? interpolate<true>(data.data(), last, point)
                   : interpolate<false>(data.data(), last, point);
}

template <bool stereo, bool reverse, bool stopPastEnd, bool limitBand>
LayerVoice::RunResult LayerVoice::renderRunWith(const DataView& data, const KeptRead* kept,
                                                const BlockOutput& out, int i, float step) noexcept
{
    // The state lives in locals for the loop: the output is written through float pointers,
    // which could alias the members and would force a reload of every one per sample.
    const float* left = data.left;
    const float* right = data.right;
    const std::size_t lastLeft = data.leftSize - 1;
    const std::size_t lastRight = data.rightSize - 1;
    // Lengths stay within 2^24 frames (submitBuffers), so these limits are exact as floats.
    const auto readLimit = static_cast<float>(static_cast<double>(data.length()) - 1.0);
    const auto endOfLeft = static_cast<float>(data.leftSize);
    const auto glide = blockGlide(out.numSamples);
    StereoChain chain(filters, coefficients);
    const auto source = bandLimitedSource(data, limitBand, step);
    // A replayed kept read needs no kernel: its rows are derived only if the read goes live.
    bool readerSet = kept != nullptr;
    if constexpr (limitBand)
        if (!readerSet)
            bandLimitedReader.setStep(source.readerStep);
    const BandLimitedReader& reader = bandLimitedReader;
    auto envelopeNow = envelopeTracker;
    float x = position;
    // Replaying a kept read: its values from output sample `frame` on, instead of the reads.
    const float* keptFrames = kept != nullptr ? kept->frames.data() : nullptr;
    const std::int64_t keptCount = kept != nullptr ? kept->count : 0;
    std::int64_t frame = kept != nullptr ? replay.frame : 0;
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

        const double e = envelopeNow.next(x);

        float l, r;
        if (keptFrames != nullptr && frame < keptCount)
        {
            l = keptFrames[2 * frame];
            r = keptFrames[2 * frame + 1];
            ++frame;
        }
        else
        {
            if constexpr (limitBand)
                if (!std::exchange(readerSet, true))
                    bandLimitedReader.setStep(source.readerStep);
            readFrames<stereo, reverse, limitBand>(reader, source, left, lastLeft + 1, right,
                                                   lastRight + 1, x, l, r);
        }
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
    if (kept != nullptr)
        replayReached(frame, x);
    return result;
}

template <bool stereo, bool reverse, bool limitBand>
LayerVoice::RunResult LayerVoice::readRunWith(const DataView& data, const ReadTarget& target, int i,
                                              int end, float step) noexcept
{
    // The loop of renderRunWith without its filters: the same reads, the same envelope and
    // the same position arithmetic, so the positions and values are exactly the same.
    const float* left = data.left;
    const float* right = data.right;
    const std::size_t lastLeft = data.leftSize - 1;
    const std::size_t lastRight = data.rightSize - 1;
    const auto readLimit = static_cast<float>(static_cast<double>(data.length()) - 1.0);
    const auto endOfLeft = static_cast<float>(data.leftSize);
    const auto source = bandLimitedSource(data, limitBand, step);
    if constexpr (limitBand)
        bandLimitedReader.setStep(source.readerStep);
    const BandLimitedReader& reader = bandLimitedReader;
    auto envelopeNow = envelopeTracker;
    float x = position;
    RunResult result;

    if (source.oversampledLeft != nullptr)
    {
        // The same loop in two passes over up to `chunk` samples at a time: the positions and
        // envelope first, then the reads of them all, in one call.
        constexpr int chunk = 128;
        double leftAt[chunk], rightAt[chunk];
        const auto stride = static_cast<std::size_t>(target.stride);
        for (bool done = false; !done;)
        {
            const int first = i;
            int count = 0;
            for (;;)
            {
                if (!(x < readLimit))
                {
                    result = {i, true};
                    done = true;
                    break;
                }
                const float e = envelopeNow.next(x);
                const auto at = static_cast<std::size_t>(i - target.first) * stride;
                target.envelope[at] = e;
                target.envelope[at + 1] = e;
                leftAt[count] = reverse ? static_cast<double>(lastLeft) - static_cast<double>(x)
                                        : static_cast<double>(x);
                rightAt[count] = reverse ? static_cast<double>(lastRight) - static_cast<double>(x)
                                         : static_cast<double>(x);
                ++count;

                x = step + x;

                if (x >= endOfLeft)
                {
                    result = {i + 1, true};
                    done = true;
                    break;
                }
                if (++i >= end)
                {
                    result = {i, false};
                    done = true;
                    break;
                }
                if (count == chunk)
                    break;
            }

            const auto at = static_cast<std::size_t>(first - target.first) * stride;
            float* outLeft = target.left + at;
            float* outRight = target.right + at;
            if (!stereo)
            {
                BandLimitedReader::readOversampledRun(source.oversampledLeft, nullptr,
                                                      source.oversampledLeftSize, leftAt, count,
                                                      outLeft, nullptr, stride);
                for (int k = 0; k < count; ++k)
                    outRight[static_cast<std::size_t>(k) * stride] =
                        outLeft[static_cast<std::size_t>(k) * stride];
            }
            else if (lastLeft == lastRight)
            {
                BandLimitedReader::readOversampledRun(
                    source.oversampledLeft, source.oversampledRight, source.oversampledLeftSize,
                    leftAt, count, outLeft, outRight, stride);
            }
            else
            {
                BandLimitedReader::readOversampledRun(source.oversampledLeft, nullptr,
                                                      source.oversampledLeftSize, leftAt, count,
                                                      outLeft, nullptr, stride);
                BandLimitedReader::readOversampledRun(source.oversampledRight, nullptr,
                                                      source.oversampledRightSize, rightAt, count,
                                                      outRight, nullptr, stride);
            }
        }
        position = x;
        envelopeTracker = envelopeNow;
        return result;
    }

    for (;;)
    {
        if (!(x < readLimit))
        {
            result = {i, true};
            break;
        }

        const float e = envelopeNow.next(x);
        float l, r;
        readFrames<stereo, reverse, limitBand>(reader, source, left, lastLeft + 1, right,
                                               lastRight + 1, x, l, r);
        const auto at = static_cast<std::size_t>((i - target.first) * target.stride);
        target.left[at] = l;
        target.right[at] = r;
        target.envelope[at] = e;
        target.envelope[at + 1] = e;

        x = step + x;

        if (x >= endOfLeft)
        {
            result = {i + 1, true};
            break;
        }
        if (++i >= end)
        {
            result = {i, false};
            break;
        }
    }

    position = x;
    envelopeTracker = envelopeNow;
    return result;
}

template <bool stereo, bool reverse>
LayerVoice::RunResult LayerVoice::readWholeFrames(const ReadTarget& target, int i, int end) noexcept
{
    // A step of exactly 1 from a whole frame: every position is a whole frame (exact, as data
    // stay within 2^24 frames), so each read is a frame itself, interpolated with a fraction
    // of 0, which adds +0. The run ends where readRunWith's would: at the read limit, which
    // comes before the end of channel 1.
    const auto readLimit = static_cast<std::int64_t>(currentLength()) - 1;
    const auto x0 = static_cast<std::int64_t>(position);
    const auto available = readLimit - x0;
    const auto wanted = static_cast<std::int64_t>(end - i);
    const auto count = static_cast<int>(available < wanted ? available : wanted);
    if (count <= 0)
        return {i, available <= 0};

    // The envelope: evaluated at the first position; a flat stage lasting the whole run gives
    // every sample that value, anything else is evaluated position by position.
    const float lastX = static_cast<float>(x0 + count - 1);
    auto envelopeNow = envelopeTracker;
    const float firstValue = envelopeNow.next(static_cast<float>(x0));
    const bool flat = envelopeNow.isFlatUntil(lastX);

    const float* left = currentLeft.data();
    const float* right = stereo ? currentRight.data() : left;
    const std::size_t lastLeft = currentLeft.size() - 1;
    const std::size_t lastRight = stereo ? currentRight.size() - 1 : lastLeft;
    const auto stride = static_cast<std::size_t>(target.stride);
    float* outLeft = target.left + static_cast<std::size_t>(i - target.first) * stride;
    float* outRight = target.right + static_cast<std::size_t>(i - target.first) * stride;
    float* outEnvelope = target.envelope + static_cast<std::size_t>(i - target.first) * stride;
    const auto first = static_cast<std::size_t>(x0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
    {
        const std::size_t frame = first + k;
        outLeft[k * stride] = (reverse ? left[lastLeft - frame] : left[frame]) + 0.0f;
        outRight[k * stride] = (reverse ? right[lastRight - frame] : right[frame]) + 0.0f;
    }
    if (flat)
    {
        for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
            outEnvelope[k * stride] = outEnvelope[k * stride + 1] = firstValue;
        if (count > 1)
            envelopeNow.skipFlat(lastX, 1.0f);
    }
    else
    {
        outEnvelope[0] = outEnvelope[1] = firstValue;
        for (std::size_t k = 1; k < static_cast<std::size_t>(count); ++k)
            outEnvelope[k * stride] = outEnvelope[k * stride + 1] =
                envelopeNow.next(static_cast<float>(first + k));
    }

    envelopeTracker = envelopeNow;
    position = static_cast<float>(x0 + count);
    // Finished when the read limit came inside the stretch; reaching it exactly at the
    // stretch's end finishes at the start of the next one, as in readRunWith.
    const bool finished = available < wanted;
    return {i + count, finished};
}

LayerVoice::RunResult LayerVoice::readRun(const ReadTarget& target, int start, int end, float step,
                                          bool reverse, bool stereo) noexcept
{
    const bool wholeFrames = step == 1.0f && position == std::floor(position);
    if (wholeFrames)
    {
        if (reverse)
            return stereo ? readWholeFrames<true, true>(target, start, end)
                          : readWholeFrames<false, true>(target, start, end);
        return stereo ? readWholeFrames<true, false>(target, start, end)
                      : readWholeFrames<false, false>(target, start, end);
    }
    // A step of exactly 1 reads the frames themselves (or, from between two frames, as it
    // always did): only a pitched read is band-limited, or replayed from a kept read.
    if (bandLimited && step != 1.0f)
    {
        if (const auto* kept = keptReadAt(step, reverse, stereo))
            return replayRun(*kept, target, start, end, step);
        return readRunAs<true>(currentView(), target, start, end, step, reverse, stereo);
    }
    return readRunAs<false>(currentView(), target, start, end, step, reverse, stereo);
}

template <bool limitBand>
LayerVoice::RunResult LayerVoice::readRunAs(const DataView& data, const ReadTarget& target,
                                            int start, int end, float step, bool reverse,
                                            bool stereo) noexcept
{
    if (reverse)
        return stereo ? readRunWith<true, true, limitBand>(data, target, start, end, step)
                      : readRunWith<false, true, limitBand>(data, target, start, end, step);
    return stereo ? readRunWith<true, false, limitBand>(data, target, start, end, step)
                  : readRunWith<false, false, limitBand>(data, target, start, end, step);
}

LayerVoice::RunResult LayerVoice::replayRun(const KeptRead& kept, const ReadTarget& target, int i,
                                            int end, float step) noexcept
{
    // The loop of readRunWith with the kept values in place of the reads: the same positions,
    // the same envelope, the same ends.
    const auto length = currentLength();
    const auto readLimit = static_cast<float>(static_cast<double>(length) - 1.0);
    const auto endOfLeft = static_cast<float>(currentLeft.size());
    const float* frames = kept.frames.data();
    const auto stride = static_cast<std::size_t>(target.stride);
    auto envelopeNow = envelopeTracker;
    float x = position;
    std::int64_t frame = replay.frame;
    RunResult result;

    for (;;)
    {
        if (!(x < readLimit))
        {
            result = {i, true};
            break;
        }
        if (frame >= kept.count)
        {
            // Never for a read made from these data; should it happen, the rest reads live.
            position = x;
            envelopeTracker = envelopeNow;
            replay.frame = -1;
            return readRunAs<true>(currentView(), target, i, end, step, kept.key.reverse,
                                   kept.key.stereo);
        }

        const float e = envelopeNow.next(x);
        const auto at = static_cast<std::size_t>(i - target.first) * stride;
        target.left[at] = frames[2 * frame];
        target.right[at] = frames[2 * frame + 1];
        target.envelope[at] = e;
        target.envelope[at + 1] = e;
        ++frame;

        x = step + x;

        if (x >= endOfLeft)
        {
            result = {i + 1, true};
            break;
        }
        if (++i >= end)
        {
            result = {i, false};
            break;
        }
    }

    position = x;
    envelopeTracker = envelopeNow;
    replayReached(frame, x);
    return result;
}

LayerVoice::RunResult LayerVoice::renderRun(const BlockOutput& out, int start, float step,
                                            bool reverse, bool stopPastEnd) noexcept
{
    if (bandLimited && step != 1.0f)
        return renderRunAs<true>(keptReadAt(step, reverse, out.right != nullptr), out, start, step,
                                 reverse, stopPastEnd);
    return renderRunAs<false>(nullptr, out, start, step, reverse, stopPastEnd);
}

template <bool limitBand>
LayerVoice::RunResult LayerVoice::renderRunAs(const KeptRead* kept, const BlockOutput& out,
                                              int start, float step, bool reverse,
                                              bool stopPastEnd) noexcept
{
    const auto data = currentView();
    if (out.right != nullptr)
    {
        if (reverse)
            return stopPastEnd
                       ? renderRunWith<true, true, true, limitBand>(data, kept, out, start, step)
                       : renderRunWith<true, true, false, limitBand>(data, kept, out, start, step);
        return stopPastEnd
                   ? renderRunWith<true, false, true, limitBand>(data, kept, out, start, step)
                   : renderRunWith<true, false, false, limitBand>(data, kept, out, start, step);
    }
    if (reverse)
        return stopPastEnd
                   ? renderRunWith<false, true, true, limitBand>(data, kept, out, start, step)
                   : renderRunWith<false, true, false, limitBand>(data, kept, out, start, step);
    return stopPastEnd
               ? renderRunWith<false, false, true, limitBand>(data, kept, out, start, step)
               : renderRunWith<false, false, false, limitBand>(data, kept, out, start, step);
}

// --- Kept reads --------------------------------------------------------------------------

LayerVoice::DataView LayerVoice::currentView() const noexcept
{
    DataView view;
    view.left = currentLeft.data();
    view.leftSize = currentLeft.size();
    view.right = currentRight.data();
    view.rightSize = currentRight.size();
    view.oversampledLeft = oversampledLeft.data();
    view.oversampledLeftSize = oversampledLeft.size();
    view.oversampledRight = oversampledRight.data();
    view.oversampledRightSize = oversampledRight.size();
    for (std::size_t k = 0; k < octavesLeft.size(); ++k)
    {
        view.octavesLeft[k] = octavesLeft[k].data();
        view.octavesLeftSize[k] = octavesLeft[k].size();
        view.octavesRight[k] = octavesRight[k].data();
        view.octavesRightSize[k] = octavesRight[k].size();
    }
    return view;
}

const KeptRead* LayerVoice::keptReadAt(float step, bool reverse, bool stereo) noexcept
{
    // Where this read stands in a kept read: at its start, or exactly where the last run of
    // one left off, at the same step (a step changed mid-hit reads live from then on).
    std::int64_t frame = -1;
    if (position == 0.0f)
        frame = 0;
    else if (replay.frame >= 0 && KeptReadKey::sameBits(step, replay.step) &&
             position == replay.position && reverse == replay.reverse && stereo == replay.stereo)
        frame = replay.frame;
    replay.frame = -1;
    if (frame < 0 || !keepingReads)
        return nullptr;

    const KeptReadKey key{dataGeneration, step, reverse, stereo};
    const KeptRead* kept = currentKept.find(key);
    if (kept == nullptr || frame >= kept->count)
    {
        // A read from the start at a step with no kept read: ask for one, once.
        if (frame == 0 && kept == nullptr && currentKept.accepting &&
            currentKept.generation == dataGeneration)
            wishFor(key);
        return nullptr;
    }
    replay = {frame, position, step, reverse, stereo};
    ++keptRunsReplayed;
    return kept;
}

void LayerVoice::replayReached(std::int64_t frame, float x) noexcept
{
    replay.frame = frame;
    replay.position = x;
}

namespace
{
constexpr std::uint64_t wishedBit = std::uint64_t{1} << 63;

std::uint64_t packWish(const KeptReadKey& key) noexcept
{
    std::uint32_t bits;
    std::memcpy(&bits, &key.step, sizeof bits);
    return wishedBit | (key.reverse ? std::uint64_t{1} << 32 : 0) |
           (key.stereo ? std::uint64_t{1} << 33 : 0) | bits;
}
} // namespace

void LayerVoice::wishFor(const KeptReadKey& key) noexcept
{
    const auto packed = packWish(key);
    if (packed == lastWish)
        return; // asked for already: being made, or it did not fit
    lastWish = packed;
    wishedRead.store(packed, std::memory_order_release);
    keptReadWished = true;
}

bool LayerVoice::takeWishedRead(KeptReadKey& key) noexcept
{
    const auto packed = wishedRead.exchange(0, std::memory_order_acq_rel);
    if ((packed & wishedBit) == 0)
        return false;
    const auto bits = static_cast<std::uint32_t>(packed);
    std::memcpy(&key.step, &bits, sizeof bits);
    key.reverse = (packed & (std::uint64_t{1} << 32)) != 0;
    key.stereo = (packed & (std::uint64_t{1} << 33)) != 0;
    key.generation = handedGeneration;
    return true;
}

int LayerVoice::keptReadLength(const DataView& data, float step) noexcept
{
    // The loop of readRunWith without its reads: how many output samples the read lasts.
    const auto length = data.length();
    if (length < 2 || !(step > 0.0f))
        return 0;
    const auto readLimit = static_cast<float>(static_cast<double>(length) - 1.0);
    const auto endOfLeft = static_cast<float>(data.leftSize);
    const auto most = static_cast<std::int64_t>(KeptReadSet::maxBytes / (2 * sizeof(float)));
    std::int64_t count = 0;
    for (float x = 0.0f; x < readLimit;)
    {
        ++count;
        x = step + x;
        if (x >= endOfLeft || count > most)
            break;
    }
    return count > most ? -1 : static_cast<int>(count);
}

std::shared_ptr<const KeptRead> LayerVoice::makeKeptRead(const DataView& data,
                                                         const KeptReadKey& key, int count)
{
    auto kept = std::make_shared<KeptRead>();
    kept->key = key;
    kept->count = count;
    kept->frames.resize(2 * static_cast<std::size_t>(count));

    // A voice of its own runs the very reads a playing voice runs, from position 0.
    auto reader = std::make_unique<LayerVoice>();
    reader->bandLimited = true;
    reader->position = 0.0f;
    reader->envelope.lengthSamples = data.length();
    reader->envelopeTracker.begin(reader->envelope);
    constexpr int chunk = 4096;
    std::vector<float> envelopes(2 * chunk);
    int i = 0;
    while (i < count)
    {
        const int end = std::min(count, i + chunk);
        float* frames = kept->frames.data() + 2 * static_cast<std::size_t>(i);
        const ReadTarget target{frames, frames + 1, envelopes.data(), 2, i};
        const auto result =
            reader->readRunAs<true>(data, target, i, end, key.step, key.reverse, key.stereo);
        i = result.next;
        if (result.finished)
            break;
    }
    if (i != count)
        return nullptr; // not the read a voice would make: none is kept
    return kept;
}

void LayerVoice::keepReads(const std::vector<KeptReadKey>& wanted, bool accepting)
{
    const DataView& data = handed;
    KeptReadSet set;
    set.generation = handedGeneration;
    set.accepting = accepting && data.oversampledLeftSize != 0;

    std::vector<std::shared_ptr<const KeptRead>> chosen;
    std::size_t bytes = 0;
    if (set.accepting)
    {
        for (auto key : wanted)
        {
            key.generation = handedGeneration;
            if (static_cast<int>(chosen.size()) >= KeptReadSet::maxKeptReads)
                break;
            // A step of exactly 1 reads the frames themselves; no kept read is needed.
            if (!std::isfinite(key.step) || key.step == 1.0f)
                continue;
            const auto same = [&key](const auto& read) { return read->key == key; };
            if (std::any_of(chosen.begin(), chosen.end(), same))
                continue;
            auto found = std::find_if(writerKept.begin(), writerKept.end(), same);
            std::shared_ptr<const KeptRead> read;
            if (found != writerKept.end())
                read = *found;
            else
            {
                const int count = keptReadLength(data, key.step);
                if (count <= 0 || bytes + 2 * sizeof(float) * static_cast<std::size_t>(count) >
                                      KeptReadSet::maxBytes)
                    continue;
                read = makeKeptRead(data, key, count);
            }
            if (read == nullptr || bytes + read->bytes() > KeptReadSet::maxBytes)
                continue;
            bytes += read->bytes();
            chosen.push_back(std::move(read));
        }
    }
    for (std::size_t k = 0; k < chosen.size(); ++k)
        set.reads[k] = chosen[k];
    writerKept = std::move(chosen);

    // Handed in as the data are: a set not taken yet is taken back and replaced.
    auto state = keptHandIn.load(std::memory_order_acquire);
    while (state != HandIn::none)
    {
        if (state == HandIn::ready)
        {
            if (keptHandIn.compare_exchange_weak(state, HandIn::none, std::memory_order_acquire))
                break;
            continue;
        }
        std::this_thread::yield();
        state = keptHandIn.load(std::memory_order_acquire);
    }
    pendingKept = std::move(set); // the set it replaces is let go here
    keptHandIn.store(HandIn::ready, std::memory_order_release);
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
    const float step = triggered ? triggeredStep() : auditionStep(pitchRatio);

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
    // The trim scales the layer's gain for this block only; the hit's gain stays the layer's.
    const double trim = static_cast<double>(auditionTrim.load(std::memory_order_relaxed));
    if (trim == 1.0)
    {
        render(out, false, false);
        return;
    }
    const double ownGain = gain, ownGlideFrom = glideFromGain;
    gain *= trim;
    glideFromGain *= trim;
    render(out, false, false);
    gain = ownGain;
    glideFromGain = ownGlideFrom;
}
