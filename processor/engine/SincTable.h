#pragma once

#include <vector>

/** The low-pass kernel of band-limited reading: a Kaiser-windowed sinc that passes everything
    up to 0.45 of the rate it is read at (within 0.001 dB) and stops everything from 0.5 of it
    on (more than 100 dB down), reaching halfWidth frames to each side of the read position.

    Two forms of the same kernel: its points (halfWidth x resolution of them on one side,
    enough to interpolate it linearly at any place, for a kernel widened by a read step above
    1), and a polyphase bank (for reading at the data's own rate or slower), whose rows hold the
    taps of one fractional position each, with the difference to the next row beside them.

    A second, short kernel reads data oversampled twice (BandLimitedReader::oversample), which
    hold nothing between half their original rate and 1.5 times it: passing everything up to
    0.225 of the oversampled rate (0.45 of the original) within 0.0001 dB and stopping
    everything from 0.75 of it on (more than 120 dB down), it needs 16 taps instead of 128.

    Built once, the first time get() is called (the engine calls it when it is made, never on
    the audio thread); read-only after, shared by every instance. */
class SincTable
{
public:
    static constexpr int halfWidth = 64;
    static constexpr int taps = 2 * halfWidth;
    static constexpr int resolution = 256; // points, and bank rows, per frame

    static const SincTable& get();

    /** The kernel's points: point j is the kernel at j / resolution frames from its centre,
        for j from 0 to halfWidth x resolution; zeros follow, so that any place at or beyond
        halfWidth reads 0. */
    const float* points() const noexcept { return kernelPoints.data(); }

    /** The bank row for the fractional position p / resolution (p from 0 to resolution - 1):
        tap m weighs the frame m - halfWidth + 1 places from the frame before the position.
        The row's taps are followed by their differences to the next row (position
        (p + 1) / resolution), so that a position between two rows is interpolated. */
    const float* bankRow(int p) const noexcept
    {
        return bank.data() + static_cast<std::size_t>(p) * 2 * taps;
    }

    /** The kernel at t frames from its centre, computed exactly (for tests and building). */
    static double exactAt(double t) noexcept;

    static constexpr int shortHalfWidth = 8;
    static constexpr int shortTaps = 2 * shortHalfWidth;

    /** The short kernel's bank row for the fractional position p / resolution, laid out as
        bankRow's: tap m weighs the frame m - shortHalfWidth + 1 places from the frame before
        the position, the taps followed by their differences to the next row. */
    const float* shortBankRow(int p) const noexcept
    {
        return shortBank.data() + static_cast<std::size_t>(p) * 2 * shortTaps;
    }

    /** The short kernel at t frames (of the oversampled data) from its centre. */
    static double exactShortAt(double t) noexcept;

private:
    SincTable();

    std::vector<float> kernelPoints;
    std::vector<float> bank;
    std::vector<float> shortBank;
};
