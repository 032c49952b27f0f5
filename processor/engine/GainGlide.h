#pragma once

/** A gain that moves in a straight line from its value in the previous block to its new one,
    so that automation never changes it in steps (a staircase of one step per block is heard
    as zipper noise). The glide spans the whole block, but at most maxGlideSeconds, so that one
    very long block (an offline render of a whole hit) still reaches the new gain at once.
    A gain that did not change is applied exactly as a constant. */
struct GainGlide
{
    static constexpr double maxGlideSeconds = 0.05;

    double from = 1.0;
    double to = 1.0;
    double step = 0.0;
    int length = 0; // samples over which the gain moves; 0 when it holds still

    static GainGlide constant(double gain) noexcept { return {gain, gain, 0.0, 0}; }

    /** Sample 0 of the block gets from, sample length (and every later one) gets to. */
    static GainGlide across(double from, double to, int numSamples, double sampleRate) noexcept
    {
        if (from == to || numSamples <= 0)
            return constant(to);

        const auto longest = static_cast<int>(maxGlideSeconds * sampleRate);
        const int length = numSamples < longest ? numSamples : (longest > 1 ? longest : 1);
        return {from, to, (to - from) / static_cast<double>(length), length};
    }

    double at(int i) const noexcept
    {
        return i < length ? from + step * static_cast<double>(i) : to;
    }

    /** The same glide seen from sample offset on: a block rendered in pieces (at the samples of
        its notes) glides exactly as the whole block would. */
    GainGlide advancedBy(int offset) const noexcept
    {
        if (offset <= 0)
            return *this;
        if (offset >= length)
            return constant(to);
        return {at(offset), to, step, length - offset};
    }
};
