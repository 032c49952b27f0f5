/*
 * Reads sampled audio at fractional positions through SincTable's windowed-sinc taps, one or two
 * channels at a time. At steps up to 1, taps come from the table's bank, interpolated linearly by
 * phase. Above 1, setStep stretches the kernel by the step (up to maxWidening) and rebuilds its
 * rows in the reader's own buffer, interpolated cubically, so reading faster also low-passes.
 * oversample and octaveDown build padded copies of whole signals with such readers, and
 * readOversampledRun reads a 2x copy through a short sixteen-tap kernel. Each inner read is
 * compiled twice, and the AVX2 build is picked once at load when the processor supports it.
 */
#include "BandLimitedReader.h"

#include "SincTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The vectors are passed between functions of this file only, all inlined into one another:
// the note that their calling convention differs between instruction sets does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{
#if defined(__GNUC__) || defined(__clang__)
using Floats = float __attribute__((vector_size(32)));
#else
#error "BandLimitedReader needs the vector extensions of GCC or Clang"
#endif
// Eight floats fill one 32-byte vector, and four vectors per step make the loop in weigh advance
// 32 taps at a time, so every tap count it is given must be a multiple of 32.
constexpr int lanes = 8;
constexpr int unroll = 4;

// memcpy accepts a pointer of any alignment, such as data plus an arbitrary frame.
[[gnu::always_inline]] inline Floats load(const float* eight) noexcept
{
    Floats values;
    std::memcpy(&values, eight, sizeof(values));
    return values;
}

[[gnu::always_inline]] inline float sum(Floats v) noexcept
{
    // Always in this order, so that every instruction set gives the same result.
    return ((v[0] + v[4]) + (v[2] + v[6])) + ((v[1] + v[5]) + (v[3] + v[7]));
}

/** Points every channel at its frames first .. first + count - 1: in place when they all lie
    inside the data, else copied into window with silence outside. */
template <int channels, int capacity>
[[gnu::always_inline]] inline void
frameWindow(const float* const* data, std::size_t size, std::int64_t first, int count,
            float (*window)[capacity], const float** frames) noexcept
{
    // For size 100, first -3 and count 64: from is 0 and to is 61, so window slots 3 to 63 take
    // frames 0 to 60 while slots 0 to 2 stay 0. count must not exceed capacity.
    const auto end = first + count;
    if (first >= 0 && end <= static_cast<std::int64_t>(size))
    {
        for (int c = 0; c < channels; ++c)
            frames[c] = data[c] + first;
        return;
    }
    const auto from = std::max<std::int64_t>(first, 0);
    const auto to = std::min<std::int64_t>(end, static_cast<std::int64_t>(size));
    for (int c = 0; c < channels; ++c)
    {
        float* w = window[c];
        std::fill(w, w + count, 0.0f);
        for (auto k = from; k < to; ++k)
            w[k - first] = data[c][k];
        frames[c] = w;
    }
}

/** The sums of frames weighed by taps, for one channel or two: tapAt(m) gives the eight taps
    from m on. Four sums per channel, so that each addition need not wait for the one before;
    kept in named variables, so that they stay in registers. */
template <int channels, typename TapAt>
[[gnu::always_inline]] inline void weigh(int taps, const float* const* frames, TapAt&& tapAt,
                                         float* out) noexcept
{
    const float* left = frames[0];
    const float* right = frames[channels - 1];
    Floats l0{}, l1{}, l2{}, l3{}, r0{}, r1{}, r2{}, r3{};
    // Reads up to taps - 1 values from each channel's frames, so each frames pointer must hold
    // taps values; with one channel, right equals left and is never read.
    for (int m = 0; m < taps; m += unroll * lanes)
    {
        const Floats t0 = tapAt(m), t1 = tapAt(m + lanes), t2 = tapAt(m + 2 * lanes),
                     t3 = tapAt(m + 3 * lanes);
        l0 += t0 * load(left + m);
        l1 += t1 * load(left + m + lanes);
        l2 += t2 * load(left + m + 2 * lanes);
        l3 += t3 * load(left + m + 3 * lanes);
        if constexpr (channels == 2)
        {
            r0 += t0 * load(right + m);
            r1 += t1 * load(right + m + lanes);
            r2 += t2 * load(right + m + 2 * lanes);
            r3 += t3 * load(right + m + 3 * lanes);
        }
    }
    // Adding the four accumulators in pairs, and then the lanes through sum, fixes the order of
    // every addition.
    out[0] = sum((l0 + l1) + (l2 + l3));
    if constexpr (channels == 2)
        out[1] = sum((r0 + r1) + (r2 + r3));
}

/** Reads every channel at x. At the data's rate or slower, the taps come from the bank rows
    around the position; for a widened kernel, from the widened rows around it. */
template <int channels>
[[gnu::always_inline]] inline void readFrames(const BandLimitedReader::Shape& shape,
                                              const float* const* data, std::size_t size, double x,
                                              float* out) noexcept
{
    // floor rather than truncation, so a position before the data such as -0.25 gives frame -1 and
    // phase 0.75 instead of frame 0.
    const double whole = std::floor(x);
    const auto frame = static_cast<std::int64_t>(whole);
    const auto phase = static_cast<float>(x - whole);

    alignas(32) float window[channels][BandLimitedReader::maxTaps];
    const float* frames[channels];

    if (!shape.widened)
    {
        // Linear interpolation between the two bank rows around the position.
        constexpr int taps = SincTable::taps;
        // The window starts halfWidth - 1 frames before frame, so tap m weighs frame - halfWidth +
        // 1 + m.
        frameWindow<channels>(data, size, frame - SincTable::halfWidth + 1, taps, window, frames);
        const float scaled = phase * static_cast<float>(SincTable::resolution);
        // The phase picks bank row p, and the weight is what remains; the clamp keeps a phase that
        // rounds up to 1.0f in float inside the last row, with weight 1.
        const int p = std::min(static_cast<int>(scaled), SincTable::resolution - 1);
        const float weight = scaled - static_cast<float>(p);
        const Floats w = {weight, weight, weight, weight, weight, weight, weight, weight};
        const float* row = SincTable::get().bankRow(p);
        // Each tap is the row's first block plus weight times the block that starts taps floats
        // further on.
        weigh<channels>(
            taps, frames, [row, w](int m) { return load(row + m) + w * load(row + taps + m); },
            out);
        return;
    }

    // Cubic interpolation between the four widened rows around the position.
    frameWindow<channels>(data, size, frame - shape.reach + 1, shape.numTaps, window, frames);
    const float scaled = phase * static_cast<float>(BandLimitedReader::widenedPhases);
    const int p = std::min(static_cast<int>(scaled), BandLimitedReader::widenedPhases - 1);
    const float f = scaled - static_cast<float>(p);
    // Lagrange weights for rows p to p + 3, which hold phases p - 1 to p + 2 over widenedPhases.
    // At f = 0 they are 0, 1, 0, 0, which picks row p + 1, the exact phase p / widenedPhases; for
    // any f they add up to 1.
    const float c0 = -f * (f - 1.0f) * (f - 2.0f) * (1.0f / 6.0f);
    const float c1 = (f + 1.0f) * (f - 1.0f) * (f - 2.0f) * 0.5f;
    const float c2 = -(f + 1.0f) * f * (f - 2.0f) * 0.5f;
    const float c3 = (f + 1.0f) * f * (f - 1.0f) * (1.0f / 6.0f);
    const Floats w0 = {c0, c0, c0, c0, c0, c0, c0, c0};
    const Floats w1 = {c1, c1, c1, c1, c1, c1, c1, c1};
    const Floats w2 = {c2, c2, c2, c2, c2, c2, c2, c2};
    const Floats w3 = {c3, c3, c3, c3, c3, c3, c3, c3};
    // Rows lie maxTaps floats apart; p is at most widenedPhases - 1, so r3 is at most row
    // widenedPhases + 2, the last of the rows the constructor allocates.
    const float* r0 = shape.rows + static_cast<std::size_t>(p) * BandLimitedReader::maxTaps;
    const float* r1 = r0 + BandLimitedReader::maxTaps;
    const float* r2 = r1 + BandLimitedReader::maxTaps;
    const float* r3 = r2 + BandLimitedReader::maxTaps;
    weigh<channels>(
        shape.numTaps, frames,
        [=](int m) {
            return (w0 * load(r0 + m) + w1 * load(r1 + m)) +
                   (w2 * load(r2 + m) + w3 * load(r3 + m));
        },
        out);
}

/** The sums of two vectors' lanes, in the order of sum, by three halving steps over both
    at once. */
[[gnu::always_inline]] inline void sumPair(Floats l, Floats r, float* out) noexcept
{
    // With lanes l0 to l7, halves holds l0+l4 to l3+l7 and then r0+r4 to r3+r7. quarters holds
    // (l0+l4)+(l2+l6) and (l1+l5)+(l3+l7), then the same for r. So out[0] matches sum(l) addition
    // for addition, and out[1] matches sum(r).
    const Floats halves = __builtin_shufflevector(l, r, 0, 1, 2, 3, 8, 9, 10, 11) +
                          __builtin_shufflevector(l, r, 4, 5, 6, 7, 12, 13, 14, 15);
    const Floats quarters = __builtin_shufflevector(halves, halves, 0, 1, 4, 5, 0, 1, 4, 5) +
                            __builtin_shufflevector(halves, halves, 2, 3, 6, 7, 2, 3, 6, 7);
    out[0] = quarters[0] + quarters[1];
    out[1] = quarters[2] + quarters[3];
}

/** Reads every channel of oversampled data at x (in their own frames) through the short
    kernel: sixteen taps, interpolated linearly between the two bank rows around the position,
    in two eight-lane vectors. */
template <int channels>
[[gnu::always_inline]] inline void readShortFrames(const float* shortBank, const float* const* data,
                                                   std::size_t size, double x, float* out) noexcept
{
    const double whole = std::floor(x);
    const auto frame = static_cast<std::int64_t>(whole);
    const auto phase = static_cast<float>(x - whole);

    constexpr int taps = SincTable::shortTaps;
    alignas(32) float window[channels][taps];
    const float* frames[channels];
    // The window starts shortHalfWidth - 1 frames before frame and holds the 16 frames that the
    // two vectors below weigh.
    frameWindow<channels>(data, size, frame - SincTable::shortHalfWidth + 1, taps, window, frames);
    const float scaled = phase * static_cast<float>(SincTable::resolution);
    const int p = std::min(static_cast<int>(scaled), SincTable::resolution - 1);
    const float weight = scaled - static_cast<float>(p);
    const Floats w = {weight, weight, weight, weight, weight, weight, weight, weight};
    // The short bank keeps each phase's 32 floats back to back, so row p starts 32 p floats in; as
    // in readFrames, the taps are the first 16 plus weight times the next 16.
    const float* row = shortBank + static_cast<std::size_t>(p) * 2 * taps;
    const Floats t0 = load(row) + w * load(row + taps);
    const Floats t1 = load(row + lanes) + w * load(row + taps + lanes);
    const Floats l = t0 * load(frames[0]) + t1 * load(frames[0] + lanes);
    if constexpr (channels == 1)
        out[0] = sum(l);
    else
        sumPair(l, t0 * load(frames[1]) + t1 * load(frames[1] + lanes), out);
}

/** Reads count positions (of the original data) of one channel or two, writing the k-th to
    out[c][k * stride]. */
template <int channels>
[[gnu::always_inline]] inline void readShortRun(const float* const* data, std::size_t size,
                                                const double* positions, int count,
                                                float* const* out, std::size_t stride) noexcept
{
    const float* shortBank = SincTable::get().shortBankRow(0);
    for (int k = 0; k < count; ++k)
    {
        float values[channels];
        // Position x of the original data is frame 2 x + oversamplePad of the copy that oversample
        // makes: x = 0 maps to frame oversamplePad, and x = 1.5 to 3 + oversamplePad.
        readShortFrames<channels>(shortBank, data, size,
                                  2.0 * positions[k] + BandLimitedReader::oversamplePad, values);
        // stride spaces the outputs apart, so a run can fill an interleaved or otherwise strided
        // buffer.
        for (int c = 0; c < channels; ++c)
            out[c][static_cast<std::size_t>(k) * stride] = values[c];
    }
}

using ReadShortRun = void (*)(const float* const*, std::size_t, const double*, int, float* const*,
                              std::size_t) noexcept;

void readShortOneBaseline(const float* const* data, std::size_t size, const double* positions,
                          int count, float* const* out, std::size_t stride) noexcept
{
    readShortRun<1>(data, size, positions, count, out, stride);
}

void readShortTwoBaseline(const float* const* data, std::size_t size, const double* positions,
                          int count, float* const* out, std::size_t stride) noexcept
{
    readShortRun<2>(data, size, positions, count, out, stride);
}

using ReadOne = void (*)(const BandLimitedReader::Shape&, const float* const*, std::size_t, double,
                         float*) noexcept;

void readOneBaseline(const BandLimitedReader::Shape& shape, const float* const* data,
                     std::size_t size, double x, float* out) noexcept
{
    readFrames<1>(shape, data, size, x, out);
}

void readTwoBaseline(const BandLimitedReader::Shape& shape, const float* const* data,
                     std::size_t size, double x, float* out) noexcept
{
    readFrames<2>(shape, data, size, x, out);
}

// Also compiled for a wider instruction set, picked once when the engine is loaded. The
// vectors keep eight lanes and the same order of operations (no fused multiply-adds), so
// every version gives identical results.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2")]] void readOneAvx2(const BandLimitedReader::Shape& shape,
                                         const float* const* data, std::size_t size, double x,
                                         float* out) noexcept
{
    readFrames<1>(shape, data, size, x, out);
}

[[gnu::target("avx2")]] void readTwoAvx2(const BandLimitedReader::Shape& shape,
                                         const float* const* data, std::size_t size, double x,
                                         float* out) noexcept
{
    readFrames<2>(shape, data, size, x, out);
}

[[gnu::target("avx2")]] void readShortOneAvx2(const float* const* data, std::size_t size,
                                              const double* positions, int count, float* const* out,
                                              std::size_t stride) noexcept
{
    readShortRun<1>(data, size, positions, count, out, stride);
}

[[gnu::target("avx2")]] void readShortTwoAvx2(const float* const* data, std::size_t size,
                                              const double* positions, int count, float* const* out,
                                              std::size_t stride) noexcept
{
    readShortRun<2>(data, size, positions, count, out, stride);
}

bool hasAvx2() noexcept
{
    // __builtin_cpu_init must run before __builtin_cpu_supports when called during static
    // initialisation, as it is here.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
bool hasAvx2() noexcept
{
    return false;
}
// Without x86-64, the AVX2 names stand for the baseline functions, so the selection below compiles
// unchanged and always picks the baseline.
#define readOneAvx2 readOneBaseline
#define readTwoAvx2 readTwoBaseline
#define readShortOneAvx2 readShortOneBaseline
#define readShortTwoAvx2 readShortTwoBaseline
#endif

// The widest kernel, 2 halfWidth taps stretched by maxWidening, must fit in a row and in the
// window arrays.
static_assert(2 * SincTable::halfWidth * static_cast<int>(BandLimitedReader::maxWidening) <=
              BandLimitedReader::maxTaps);

// Decided once during static initialisation; every read then calls through a fixed function
// pointer.
const bool avx2 = hasAvx2();
const ReadOne readOne = avx2 ? readOneAvx2 : readOneBaseline;
const ReadOne readTwo = avx2 ? readTwoAvx2 : readTwoBaseline;
const ReadShortRun readShortOne = avx2 ? readShortOneAvx2 : readShortOneBaseline;
const ReadShortRun readShortTwo = avx2 ? readShortTwoAvx2 : readShortTwoBaseline;
// The sixteen short taps exactly fill the two vectors readShortFrames uses.
static_assert(SincTable::shortTaps == 2 * lanes);
// 2 halfWidth oversampled frames are halfWidth original frames, the reach of the plain kernel, so
// oversample's pads keep the ringing before the first frame and after the last.
static_assert(BandLimitedReader::oversamplePad == 2 * SincTable::halfWidth);
// octavePad copy frames span halfWidth times factor original frames, matching the reach of a
// kernel widened by factor when factor is within maxWidening.
static_assert(BandLimitedReader::octavePad == SincTable::halfWidth);
} // namespace

BandLimitedReader::BandLimitedReader()
    : rows(static_cast<std::size_t>(widenedPhases + 3) * maxTaps, 0.0f)
{
    SincTable::get();
    // A step of 1 leaves the kernel unwidened, with taps taken from the shared bank, so setStep
    // builds no rows here.
    setStep(1.0f);
}

BandLimitedReader::BandLimitedReader(float step)
    : BandLimitedReader()
{
    setStep(step);
}

void BandLimitedReader::setStep(float step) noexcept
{
    // Steps up to 1, reading at the data's rate or slower, use the plain kernel. Faster steps
    // widen it by the step, capped at maxWidening, and scale its taps by 1 / widening.
    const float widening = step > 1.0f ? std::min(step, maxWidening) : 1.0f;
    shape.widened = widening > 1.0f;
    shape.scale = 1.0f / widening;
    shape.rows = rows.data();
    if (!shape.widened)
    {
        shape.reach = SincTable::halfWidth;
        shape.numTaps = SincTable::taps;
        return;
    }
    shape.reach = static_cast<int>(std::ceil(static_cast<float>(SincTable::halfWidth) * widening));
    constexpr int block = unroll * lanes;
    // Rounded up to whole 32-tap steps for weigh: a 2 reach of 40 gives (40 + 31) / 32 * 32 = 64
    // taps.
    shape.numTaps = (2 * shape.reach + block - 1) / block * block;
    // Rows are rebuilt only when the widening differs from the last build, so repeated calls with
    // the same step only set these fields; the rows buffer is never resized here.
    if (widening != builtWidening)
    {
        buildRows();
        builtWidening = widening;
    }
}

void BandLimitedReader::buildRows() noexcept
{
    // Row r: the taps for the fractional position (r - 1) / widenedPhases, from the kernel's
    // points, interpolated linearly between them (their spacing makes that exact to far
    // below the stop band's depth). Taps past the kernel's reach are 0.
    const float* points = SincTable::get().points();
    constexpr float resolution = SincTable::resolution;
    constexpr int lastPoint = SincTable::halfWidth * SincTable::resolution;
    const float scale = shape.scale;
    for (int r = 0; r < widenedPhases + 3; ++r)
    {
        float* row = rows.data() + static_cast<std::size_t>(r) * maxTaps;
        const float scaledPhase =
            scale * static_cast<float>(r - 1) / static_cast<float>(widenedPhases);
        for (int m = 0; m < shape.numTaps; ++m)
        {
            // k is the tap's frame offset from the read's frame. Its distance from the row's
            // phase, stretched by widening and multiplied by resolution, indexes the kernel's
            // points, with f the remainder between two points.
            const auto k = static_cast<float>(m - shape.reach + 1);
            const float u = std::abs(k * scale - scaledPhase) * resolution;
            const int j = std::min(static_cast<int>(u), lastPoint);
            const float f = u - static_cast<float>(j);
            const float a = points[j], b = points[j + 1];
            // Multiplying by scale keeps the sum of a stretched kernel's taps close to that of the
            // plain kernel, so widening does not change the level.
            row[m] = scale * ((b - a) * f + a);
        }
    }
}

// One channel through the selected readOne; positions outside the data read the missing frames as
// silence.
float BandLimitedReader::read(const float* data, std::size_t size, double x) const noexcept
{
    float out = 0.0f;
    const float* channels[1] = {data};
    readOne(shape, channels, size, x, &out);
    return out;
}

// Both channels share one set of taps per read, so a pair costs less than two calls to read.
void BandLimitedReader::readPair(const float* left, const float* right, std::size_t size, double x,
                                 float& l, float& r) const noexcept
{
    float out[2] = {};
    const float* channels[2] = {left, right};
    readTwo(shape, channels, size, x, out);
    l = out[0];
    r = out[1];
}

std::vector<float> BandLimitedReader::oversample(const std::vector<float>& data)
{
    // Empty or overlong input gives an empty result.
    if (data.empty() || data.size() > maxOversampledFrames)
        return {};
    const BandLimitedReader reader(1.0f);
    // Three frames give 6 + 2 oversamplePad values; value j lies at x = (j - oversamplePad) / 2,
    // so each pad covers halfWidth original frames outside the data.
    std::vector<float> oversampled(2 * data.size() + 2 * oversamplePad);
    for (std::size_t j = 0; j < oversampled.size(); ++j)
    {
        const double x = (static_cast<double>(j) - oversamplePad) * 0.5;
        oversampled[j] = reader.read(data.data(), data.size(), x);
    }
    return oversampled;
}

float BandLimitedReader::readOversampled(const float* data, std::size_t size, double x) noexcept
{
    float out = 0.0f;
    // A run of one position; a null right selects the one-channel read.
    readOversampledRun(data, nullptr, size, &x, 1, &out, nullptr, 1);
    return out;
}

void BandLimitedReader::readOversampledPair(const float* left, const float* right, std::size_t size,
                                            double x, float& l, float& r) noexcept
{
    readOversampledRun(left, right, size, &x, 1, &l, &r, 1);
}

void BandLimitedReader::readOversampledRun(const float* left, const float* right, std::size_t size,
                                           const double* positions, int count, float* outLeft,
                                           float* outRight, std::size_t stride) noexcept
{
    const float* channels[2] = {left, right};
    float* const out[2] = {outLeft, outRight};
    // With a null right, only one channel is read and outRight is left untouched; positions are in
    // original frames and are mapped to the copy in readShortRun.
    if (right == nullptr)
        readShortOne(channels, size, positions, count, out, stride);
    else
        readShortTwo(channels, size, positions, count, out, stride);
}

std::vector<float> BandLimitedReader::octaveDown(const std::vector<float>& data, int octave)
{
    if (data.empty() || data.size() > maxOversampledFrames || octave < 1 || octave > octaves)
        return {};
    // For octave 2 the factor is 4: ten frames give ceil(10 / 4) = 3 values plus 2 octavePad.
    // Value j is read at x = (j - octavePad) * 4 by a reader widened by 4, or by maxWidening if
    // that is less.
    const std::size_t factor = std::size_t{1} << octave;
    const BandLimitedReader reader(static_cast<float>(factor));
    std::vector<float> copy((data.size() + factor - 1) / factor + 2 * octavePad);
    for (std::size_t j = 0; j < copy.size(); ++j)
    {
        const double x = (static_cast<double>(j) - octavePad) * static_cast<double>(factor);
        copy[j] = reader.read(data.data(), data.size(), x);
    }
    return copy;
}

int BandLimitedReader::octaveFor(float step) noexcept
{
    const float widening = std::min(step, maxWidening);
    int octave = 0;
    // Counts the powers of two the step reaches, allowing it to fall 1 % short. Step 4.0 gives 2
    // (4 >= 1.98 and 4 >= 3.96, but not 7.92), 3.97 also gives 2, 3.9 gives 1, and steps under
    // 1.98 give 0. The result never exceeds octaves.
    while (octave < octaves && widening >= 0.99f * static_cast<float>(2 << octave))
        ++octave;
    return octave;
}
