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

    // --- Data oversampled twice, read by the short kernel (steps of at most 1) --------------

    /** Frames of silence the oversampled data keep before their first frame and after their
        last (in their own, doubled, frames): as far as the kernel reaches beyond the data. */
    static constexpr int oversamplePad = 2 * 64;

    /** The longest data that are oversampled (about 44 s at 48 kHz); longer data are read by
        the full kernel at every step. */
    static constexpr std::size_t maxOversampledFrames = std::size_t{1} << 21;

    /** The data at twice their rate, band-limited as a read at step 1 is: frame j of the
        result holds the data read at (j - oversamplePad) / 2, beyond both ends too, so that it
        holds everything the data sound like. Empty for empty data or data longer than
        maxOversampledFrames. Allocates: never on the audio thread. */
    static std::vector<float> oversample(const std::vector<float>& data);

    /** One channel of oversampled data (size of them) at position x of the original data
        (frames from its first), through the short kernel: what read gives at a step of at most
        1, within the stop band's depth, at an eighth of the cost. */
    static float readOversampled(const float* data, std::size_t size, double x) noexcept;

    /** Two channels of oversampled data of the same size at the same position. */
    static void readOversampledPair(const float* left, const float* right, std::size_t size,
                                    double x, float& l, float& r) noexcept;

    /** A run of reads of oversampled data, as readOversampledPair (or readOversampled, with
        right and outRight null) gives them: the k-th at positions[k], written to
        outLeft[k * stride] and outRight[k * stride]. Each channel reads exactly as alone. */
    static void readOversampledRun(const float* left, const float* right, std::size_t size,
                                   const double* positions, int count, float* outLeft,
                                   float* outRight, std::size_t stride) noexcept;

    // --- Octave copies, read when pitched up an octave or more ------------------------------

    /** How many octave copies a layer keeps: data band-limited to half, a quarter and an
        eighth of their band, each at that fraction of their rate. */
    static constexpr int octaves = 3;

    /** Frames of silence an octave copy keeps before the data's first frame (in its own
        frames): as far as the kernel that made it reaches. */
    static constexpr int octavePad = 64;

    /** The data band-limited as a read at step 2^octave is, at 1 / 2^octave of their rate:
        frame j holds the data read at (j - octavePad) x 2^octave, beyond both ends too.
        Empty for empty data or data longer than maxOversampledFrames. Allocates: never on the
        audio thread. */
    static std::vector<float> octaveDown(const std::vector<float>& data, int octave);

    /** The octave copy (0: the data themselves) a read at this step takes: the highest whose
        band still reaches 0.45 of the rate the data are heard at, within a hundredth (where
        the kernel loses less than 0.03 dB), so that the copy's own cut-off only ever lies
        above the one the step needs. A read from copy k is a read at step / 2^k of it. */
    static int octaveFor(float step) noexcept;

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
        int numTaps = 0;             // a multiple of 8
        const float* rows = nullptr; // widened: row r holds the taps for phase (r - 1) / 32
    };

private:
    Shape shape;
    float builtWidening = 0.0f;
    std::vector<float> rows;

    void buildRows() noexcept;
};
