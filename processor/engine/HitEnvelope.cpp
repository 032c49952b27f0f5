/*
 * Evaluates the attack, decay/sustain and release curve in two ways that share the same formulas.
 * valueAt computes it directly at a position. The tracker's begin turns the milliseconds into
 * frames once per block and sets stageEnd to minus infinity, so that the first next() calls
 * enterStageAt. That call picks the stage holding x and sets it up as offset + scale times an
 * exponential, which next() then steps forward.
 */
#include "HitEnvelope.h"

#include <cmath>

namespace
{
using EnvelopeCurve::attackNormaliser;
using EnvelopeCurve::releaseNormaliser;
} // namespace

float HitEnvelope::valueAt(float x) const noexcept
{
    const float a = sampleRate * attackMs * 0.001f;
    const float d = sampleRate * decayMs * 0.001f;
    const float r = releaseMs * sampleRate * 0.001f;
    const float l = static_cast<float>(lengthSamples);
    const float s = sustain;

    // Attack rises from 0 at x = 0 to exactly 1 at x = a, because the normaliser is the curve's
    // own value there.
    if (a > x)
        return (1.0f - std::exp(-2.0f * x / a)) / attackNormaliser;

    if (l - r > x)
    {
        // Falls from 1 at x = a and would reach 0 at x = a + d; the max holds it at sustain, e.g.
        // 0.5.
        const float v = 1.0f - (1.0f - std::exp(-2.0f * (x - a) / d)) / attackNormaliser;
        return v > s ? v : s;
    }

    if (releaseMs == 0.0f)
        return s;

    // t is x minus (l - r), computed in double: 0 at the release start (value s) and r at x = l,
    // where e^2 against the normaliser gives 0.
    const float t = static_cast<float>(static_cast<double>(releaseMs * sampleRate) * 0.001 +
                                       static_cast<double>(x) - static_cast<double>(l));
    return s * (1.0f - (1.0f - std::exp(2.0f * t / r)) / releaseNormaliser);
}

void HitEnvelopeTracker::begin(const HitEnvelope& envelope) noexcept
{
    attackFrames = envelope.sampleRate * envelope.attackMs * 0.001f;
    decayFrames = envelope.sampleRate * envelope.decayMs * 0.001f;
    releaseFrames = envelope.releaseMs * envelope.sampleRate * 0.001f;
    length = static_cast<float>(envelope.lengthSamples);
    releaseStart = length - releaseFrames;
    sustain = envelope.sustain;
    releaseOffset = static_cast<double>(envelope.releaseMs * envelope.sampleRate) * 0.001;
    hasRelease = envelope.releaseMs != 0.0f;
    stageEnd = -infinity; // forces an exact evaluation at the first position of the block
}

void HitEnvelopeTracker::enterStageAt(float x) noexcept
{
    lastX = x;
    lastDelta = 0.0f;
    factor = 1.0;
    floor = -infinity;

    if (attackFrames > x)
    {
        // (1 - e^(-2x/A)) / (1 - e^-2)
        stageEnd = attackFrames;
        rate = -2.0 / static_cast<double>(attackFrames);
        ramp = std::exp(static_cast<double>(-2.0f * x / attackFrames));
        offset = 1.0f / attackNormaliser;
        scale = -1.0f / attackNormaliser;
    }
    else if (releaseStart > x)
    {
        // max(1 - (1 - e^(-2(x - A)/D)) / (1 - e^-2), S), or S without a decay
        stageEnd = releaseStart;
        // With no decay frames the stage is flat at sustain instead of dividing by zero.
        if (decayFrames > 0.0f)
        {
            rate = -2.0 / static_cast<double>(decayFrames);
            ramp = std::exp(static_cast<double>(-2.0f * (x - attackFrames) / decayFrames));
            offset = 1.0f - 1.0f / attackNormaliser;
            scale = 1.0f / attackNormaliser;
            floor = sustain;
        }
        else
        {
            // A rate of 0 is what lets isFlatUntil report a flat stage.
            rate = 0.0;
            ramp = 1.0;
            offset = sustain;
            scale = 0.0f;
        }
    }
    else
    {
        // S * (1 - (1 - e^(2t/R)) / (1 - e^2)) with t the time since the release began,
        // or S without a release
        stageEnd = infinity;
        if (hasRelease)
        {
            rate = 2.0 / static_cast<double>(releaseFrames);
            const auto t = static_cast<float>(releaseOffset + static_cast<double>(x) -
                                              static_cast<double>(length));
            ramp = std::exp(static_cast<double>(2.0f * t / releaseFrames));
            // Rearranges s(1 - (1 - ramp)/N) into offset + scale*ramp.
            offset = sustain * (1.0f - 1.0f / releaseNormaliser);
            scale = sustain / releaseNormaliser;
        }
        else
        {
            rate = 0.0;
            ramp = 1.0;
            offset = sustain;
            scale = 0.0f;
        }
    }
}
