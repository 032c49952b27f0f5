#pragma once

#include <algorithm>
#include <cmath>

/** One trapezoidal (zero-delay-feedback) one-pole low-pass section.

    The high-pass output of a section is its input minus its low-pass output. The integrator
    state carries over between blocks, sample changes and hits that overlap; a sound that
    begins from silence clears it (StereoFilterSet::resetStates). Cut-offs at or above half the
    sample rate are pulled just below it, so the coefficient stays finite at any rate.
*/
struct OnePoleFilter
{
    double cutoffHz = 0.0;
    double sampleRate = 44100.0;
    double state = 0.0;

    /** The highest cut-off used, as a fraction of the sample rate. */
    static constexpr double maxCutoffRatio = 0.49;

    /** The per-block part of the section: g, 1 / (1 + g), and the section rearranged as
        y = n * state + n * g * u and state' = (2n - 1) * state + 2n * g * u, which equals the
        direct form but puts one multiply-add, not four operations, between one sample's state
        and the next. */
    struct Coefficients
    {
        double g = 0.0;
        double normaliser = 1.0;
        double inputToOutput = 0.0; // n * g
        double inputToState = 0.0;  // 2n * g
        double stateToState = 1.0;  // 2n - 1
    };

    /** g = tan(pi * cut-off / rate), the cut-off pulled below half the rate. */
    double warpedCutoff() const noexcept
    {
        const double usable = std::min(cutoffHz, maxCutoffRatio * sampleRate);
        return std::tan(3.14159265358979323846 * usable / sampleRate);
    }

    Coefficients coefficients() const noexcept
    {
        const double g = warpedCutoff();
        const double n = 1.0 / (1.0 + g);
        return {g, n, n * g, 2.0 * n * g, 2.0 * n - 1.0};
    }

    /** Low-pass output for one input sample, with coefficients computed once per block. */
    double lowPass(double input, const Coefficients& c) noexcept
    {
        return lowPass(input, state, c);
    }

    /** The same for a state held elsewhere (a local copy in a rendering loop). */
    static double lowPass(double input, double& integrator, const Coefficients& c) noexcept
    {
        const double y = c.normaliser * integrator + c.inputToOutput * input;
        integrator = c.stateToState * integrator + c.inputToState * input;
        return y;
    }

    /** Low-pass output computing the coefficient from the cut-off on every call. This is the
        direct form of the section; rendering uses the block form above. */
    double lowPassDirect(double input) noexcept
    {
        const double g = warpedCutoff();
        const double y = (g * input + state) / (1.0 + g);
        state = 2.0 * y - state;
        return y;
    }
};

/** The two high-pass and two low-pass sections of one slot (a layer or the combined stage). */
struct StereoFilterSet
{
    OnePoleFilter highPassLeft, highPassRight, lowPassLeft, lowPassRight;

    /** Both channels share their cut-offs, so one pair of coefficients serves a block. */
    struct BlockCoefficients
    {
        OnePoleFilter::Coefficients highPass, lowPass;
    };

    /** The coefficients for the coming block, recomputed only when a cut-off or the rate
        has changed since the last block. */
    const BlockCoefficients& blockCoefficients() noexcept
    {
        if (highPassLeft.cutoffHz != cachedHighPass || lowPassLeft.cutoffHz != cachedLowPass ||
            highPassLeft.sampleRate != cachedRate)
        {
            cachedHighPass = highPassLeft.cutoffHz;
            cachedLowPass = lowPassLeft.cutoffHz;
            cachedRate = highPassLeft.sampleRate;
            cached = {highPassLeft.coefficients(), lowPassLeft.coefficients()};
        }
        return cached;
    }

    void setSampleRate(double rate) noexcept
    {
        highPassLeft.sampleRate = highPassRight.sampleRate = rate;
        lowPassLeft.sampleRate = lowPassRight.sampleRate = rate;
    }

    /** Clears every integrator state: the filters of a sound that begins from silence start
        from rest, as they would had they run on through the silence. */
    void resetStates() noexcept
    {
        for (auto* section : {&highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight})
            section->state = 0.0;
    }

    /** Clears any integrator state that is not a finite number. A NaN or infinite input
        would otherwise stay in the state and silence (or poison) every later block, hit and
        sample. Called once per block: finite states are left exactly as they are. */
    void resetNonFiniteStates() noexcept
    {
        for (auto* section : {&highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight})
            if (!std::isfinite(section->state))
                section->state = 0.0;
    }

private:
    double cachedHighPass = -1.0, cachedLowPass = -1.0, cachedRate = -1.0;
    BlockCoefficients cached;
};

/** Sets the cut-offs of a filter set from a filter knob value v in 0..1: below 0.5 the low-pass
    falls from 20 kHz towards 10 Hz, above 0.5 the high-pass rises from 10 Hz towards 20 kHz. */
inline void setFilterFromKnob(StereoFilterSet& filters, double value) noexcept
{
    const double y = 1.0 - value;
    const double highPass = y >= 0.5 ? 10.0 : 10.0 * std::pow(2000.0, (0.5 - y) * 2.0);
    const double lowPass = y <= 0.5 ? 20000.0 : 10.0 * std::pow(2000.0, 2.0 - 2.0 * y);
    filters.highPassLeft.cutoffHz = filters.highPassRight.cutoffHz = highPass;
    filters.lowPassLeft.cutoffHz = filters.lowPassRight.cutoffHz = lowPass;
}
