#pragma once

#include <cstddef>
#include <vector>

/** Reads sample data between their frames through the low-pass kernel of SincTable, so that
    reading at another rate neither folds content back (aliasing) nor leaves images of it.

    A step of at most 1 (the data read at their own rate or slower) uses the kernel as built:
    everything up to 0.45 of the data's rate passes, the images from 0.5 on are stopped. A
    step above 1 widens the kernel by the step, so that its cut-off follows the rate the data
    are heard at: what lies above that rate's half is stopped before it can fold back. The
    widening stops at maxWidening (three octaves up), beyond which the kernel would grow
    without bound; steps above it still read band-limited at that widening's cut-off.

    The widened kernel is kept as 35 rows of taps for fractional positions 1/32 apart (read
    between them by cubic interpolation), derived from SincTable's points whenever the
    widening changes: no allocation, about 35 x 2.2 x widening x 64 table reads.

    Threads: made (it allocates its rows) off the audio thread; setStep, read and readPair are
    real-time safe (no allocation, no lock). One thread at a time. Frames outside the data read
    as silence. */
class BandLimitedReader
{
public:
    static constexpr float maxWidening = 8.0f;

    /** The most frames one read weighs. */
    static constexpr int maxTaps = 1024;

    /** Fractional positions per frame for which the widened kernel keeps a row. */
    static constexpr int widenedPhases = 32;

    /** A reader for data read at their own rate (step 1); allocates the widened rows. */
    BandLimitedReader();

    /** A reader for data advanced by step frames per output sample. */
    explicit BandLimitedReader(float step);

    /** Sets the read step: the kernel's widening follows it, its rows derived again when the
        widening changed. */
    void setStep(float step) noexcept;

    /** One channel of size frames at position x (frames from the first, not negative). */
    float read(const float* data, std::size_t size, double x) const noexcept;

    /** Two channels of the same size at the same position, weighed by the same taps. */
    void readPair(const float* left, const float* right, std::size_t size, double x, float& l,
                  float& r) const noexcept;

    /** The kernel's cut-off relative to the data's rate: 1, or 1 / widening. */
    float getScale() const noexcept { return shape.scale; }

    /** How many frames each read weighs. */
    int getNumTaps() const noexcept { return shape.numTaps; }

    /** What a read needs to know about the kernel. */
    struct Shape
    {
        bool widened = false;
        float scale = 1.0f;          // 1 / widening
        int reach = 0;               // a read weighs frames from its frame - reach + 1 on
        int numTaps = 0;             // a multiple of 32
        const float* rows = nullptr; // widened: row r holds the taps for phase (r - 1) / 32
    };

private:
    Shape shape;
    float builtWidening = 0.0f;
    std::vector<float> rows;

    void buildRows() noexcept;
};
