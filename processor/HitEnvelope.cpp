/*
 * Computes an attack, decay-to-sustain and release envelope over a hit of known length, with
 * positions measured in frames. valueAt evaluates the curves directly at any position.
 * HitEnvelopeTracker gives the same curves for a run of positions by keeping the exponential as a
 * ramp multiplied by a per-step factor, and evaluates it exactly whenever the stage changes. begin
 * must run before next in each block, since it copies the envelope's settings and forces that
 * exact evaluation.
 */
#include "HitEnvelope.h"

#include <cmath>

namespace
{
// 1 / (1 - e^-2) and 1 / (1 - e^2), the normalisers of the rising and falling curves.
const float attackNormaliser = 1.0f - std::exp(-2.0f);
const float releaseNormaliser = 1.0f - std::exp(2.0f);
} // namespace

float HitEnvelope::valueAt(float x) const noexcept
{
    // Times become frame counts: 10 ms at 48000 Hz gives a = 480.
    const float a = sampleRate * attackMs * 0.001f;
    const float d = sampleRate * decayMs * 0.001f;
    const float r = releaseMs * sampleRate * 0.001f;
    const float l = static_cast<float>(lengthSamples);
    const float s = sustain;

    // The rising curve goes from 0 at x = 0 to exactly 1 at x = a.
    if (a > x)
        return (1.0f - std::exp(-2.0f * x / a)) / attackNormaliser;

    if (l - r > x)
    {
        // Decay falls from 1 at x = a toward 0 at x = a + d, and is held at sustain from the point
        // where it meets it.
        const float v = 1.0f - (1.0f - std::exp(-2.0f * (x - a) / d)) / attackNormaliser;
        return v > s ? v : s;
    }

    if (releaseMs == 0.0f)
        return s;

    // t runs from 0 where the release starts, x = l - r, to r at x = l, so the value falls from s
    // to 0.
    const float t = static_cast<float>(static_cast<double>(releaseMs * sampleRate) * 0.001
                                       + static_cast<double>(x) - static_cast<double>(l));
    return s * (1.0f - (1.0f - std::exp(2.0f * t / r)) / releaseNormaliser);
}

void HitEnvelopeTracker::begin(const HitEnvelope& envelope) noexcept
{
    attackFrames = envelope.sampleRate * envelope.attackMs * 0.001f;
    decayFrames = envelope.sampleRate * envelope.decayMs * 0.001f;
    releaseFrames = envelope.releaseMs * envelope.sampleRate * 0.001f;
    length = static_cast<float>(envelope.lengthSamples);
    sustain = envelope.sustain;
    releaseOffset = static_cast<double>(envelope.releaseMs * envelope.sampleRate) * 0.001;
    hasRelease = envelope.releaseMs != 0.0f;
    stage = Stage::none; // forces an exact evaluation at the first position of the block
}

void HitEnvelopeTracker::enterStage(Stage newStage, float x) noexcept
{
    stage = newStage;
    lastX = x;
    lastDelta = -1.0f;

    switch (newStage)
    {
    case Stage::attack:
        rate = -2.0 / static_cast<double>(attackFrames);
        ramp = std::exp(static_cast<double>(-2.0f * x / attackFrames));
        break;
    case Stage::decay:
        rate = -2.0 / static_cast<double>(decayFrames);
        ramp = std::exp(static_cast<double>(-2.0f * (x - attackFrames) / decayFrames));
        break;
    case Stage::release:
    {
        rate = 2.0 / static_cast<double>(releaseFrames);
        const auto t = static_cast<float>(releaseOffset + static_cast<double>(x)
                                          - static_cast<double>(length));
        ramp = std::exp(static_cast<double>(2.0f * t / releaseFrames));
        break;
    }
    case Stage::none:
        break;
    }
}

float HitEnvelopeTracker::valueFromRamp() const noexcept
{
    switch (stage)
    {
    case Stage::attack:
        return (1.0f - static_cast<float>(ramp)) / attackNormaliser;
    case Stage::decay:
    {
        const float v = 1.0f - (1.0f - static_cast<float>(ramp)) / attackNormaliser;
        return v > sustain ? v : sustain;
    }
    case Stage::release:
        return sustain * (1.0f - (1.0f - static_cast<float>(ramp)) / releaseNormaliser);
    case Stage::none:
        break;
    }
    return sustain;
}

float HitEnvelopeTracker::next(float x) noexcept
{
    Stage wanted;
    if (attackFrames > x)
        wanted = Stage::attack;
    else if (length - releaseFrames > x)
        wanted = (decayFrames > 0.0f) ? Stage::decay : Stage::none;
    else
        wanted = hasRelease ? Stage::release : Stage::none;

    // Zero decay or release time gives the flat sustain level; leaving the stage at none makes the
    // next curved stage be entered exactly.
    if (wanted == Stage::none)
    {
        stage = Stage::none;
        return sustain;
    }

    if (wanted != stage)
    {
        enterStage(wanted, x);
        return valueFromRamp();
    }

    const float delta = x - lastX;
    // The factor is recomputed only when the step between positions changes, so a steady pitch
    // costs one multiply per frame.
    if (delta != lastDelta)
    {
        lastDelta = delta;
        factor = std::exp(rate * static_cast<double>(delta));
    }
    ramp *= factor;
    lastX = x;
    return valueFromRamp();
}
