#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

/** 1 - e^-2 and 1 - e^2, the normalisers of the envelope's rising and falling curves. */
namespace EnvelopeCurve
{
inline const float attackNormaliser = 1.0f - std::exp(-2.0f);
inline const float releaseNormaliser = 1.0f - std::exp(2.0f);
} // namespace EnvelopeCurve

/** Attack, decay/sustain and release over the length of a sound, evaluated at a position in
    frames. A layer evaluates it at its read position, the combined stage at the number of
    output samples since the hit began. */
struct HitEnvelope
{
    float attackMs = 0.0f;
    float decayMs = 0.0f;
    float sustain = 0.0f;
    float releaseMs = 0.0f;
    std::uint64_t lengthSamples = 0;
    float sampleRate = 44100.0f;

    /** The envelope gain at position x, computed directly from the curve formulas. */
    float valueAt(float x) const noexcept;
};

/** Evaluates a HitEnvelope at a rising sequence of positions without an exponential per call.

    Each stage is an exponential in the position, so the tracker keeps the stage's exponential
    and multiplies it by exp(rate * delta) as the position moves on. The factor is recomputed
    only when the distance between two positions changes, which for a constant read step
    happens a handful of times per block. The exponential is recomputed exactly whenever a
    stage begins and at every block start (begin), so rounding cannot accumulate. */
class HitEnvelopeTracker
{
public:
    /** Takes the envelope's settings for the coming block; call at every block start. */
    void begin(const HitEnvelope& envelope) noexcept;

    /** The envelope at x. Successive calls within a block must not move backwards. */
    float next(float x) noexcept
    {
        if (!(x < stageEnd))
            enterStageAt(x);

        const float delta = x - lastX;
        if (delta != lastDelta)
        {
            lastDelta = delta;
            factor = std::exp(rate * static_cast<double>(delta));
        }
        ramp *= factor;
        lastX = x;

        // Every stage is an affine function of its exponential; the decay is floored.
        const float v = offset + scale * static_cast<float>(ramp);
        return v > floor ? v : floor;
    }

    /** True when every later position up to until is in the current stage and the stage is
        flat: next() then returns its last value for each of them. */
    bool isFlatUntil(float until) const noexcept { return rate == 0.0 && until < stageEnd; }

    /** Leaves the tracker as next() would after stepping on from its last position to x by
        repeated steps of delta, in a flat stage (see isFlatUntil). */
    void skipFlat(float x, float delta) noexcept
    {
        if (delta != lastDelta)
        {
            lastDelta = delta;
            factor = std::exp(rate * static_cast<double>(delta));
        }
        lastX = x;
    }

private:
    /** Finds the stage at x and evaluates its exponential there exactly. */
    void enterStageAt(float x) noexcept;

    static constexpr float infinity = std::numeric_limits<float>::infinity();

    float attackFrames = 0.0f, decayFrames = 0.0f, releaseFrames = 0.0f, length = 0.0f;
    float releaseStart = 0.0f; // length - releaseFrames: where the release begins
    float sustain = 0.0f;
    double releaseOffset = 0.0; // releaseMs * rate / 1000, the release's start relative to L
    bool hasRelease = false;

    // The current stage: value = max(offset + scale * ramp, floor) while x < stageEnd.
    float stageEnd = -infinity;
    float offset = 0.0f, scale = 0.0f, floor = -infinity;
    double ramp = 0.0;  // exp(rate * (x - origin)) of the current stage
    double rate = 0.0;  // exponent per frame of the current stage
    float lastX = 0.0f; // position of the last evaluation
    float lastDelta = -1.0f;
    double factor = 1.0; // exp(rate * lastDelta)
};
