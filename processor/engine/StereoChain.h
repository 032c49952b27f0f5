#pragma once

#include "OnePoleFilter.h"

/** The left and right values of one channel pair, processed together: both channels of a
    slot share their filter coefficients, so one packed operation serves both. */
#if defined(__GNUC__) || defined(__clang__)
using DoublePair = double __attribute__((vector_size(16)));
#else
struct DoublePair
{
    double v[2];
    double operator[](int i) const noexcept { return v[i]; }
    friend DoublePair operator+(DoublePair a, DoublePair b) noexcept
    {
        return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}};
    }
    friend DoublePair operator-(DoublePair a, DoublePair b) noexcept
    {
        return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}};
    }
    friend DoublePair operator*(DoublePair a, DoublePair b) noexcept
    {
        return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}};
    }
};
#endif

inline DoublePair makePair(double left, double right) noexcept
{
    return DoublePair{left, right};
}

inline DoublePair broadcast(double value) noexcept
{
    return DoublePair{value, value};
}

/** A slot's high-pass followed by its low-pass, for both channels, with the block's
    coefficients and the filter states held in registers while a loop runs. */
class StereoChain
{
public:
    StereoChain(const StereoFilterSet& filters,
                const StereoFilterSet::BlockCoefficients& coefficients) noexcept
        : highState(makePair(filters.highPassLeft.state, filters.highPassRight.state))
        , lowState(makePair(filters.lowPassLeft.state, filters.lowPassRight.state))
        , high(coefficients.highPass)
        , low(coefficients.lowPass)
    {
    }

    /** Writes the filter states back for the next block. */
    void storeStates(StereoFilterSet& filters) const noexcept
    {
        filters.highPassLeft.state = highState[0];
        filters.highPassRight.state = highState[1];
        filters.lowPassLeft.state = lowState[0];
        filters.lowPassRight.state = lowState[1];
    }

    /** The high-pass output (input minus the section's low-pass), then the low-pass of that. */
    DoublePair process(DoublePair input) noexcept
    {
        const DoublePair highPassed = input - high.step(input, highState);
        return low.step(highPassed, lowState);
    }

private:
    /** One section as packed constants, in the same arithmetic as OnePoleFilter::lowPass. */
    struct Section
    {
        explicit Section(const OnePoleFilter::Coefficients& c) noexcept
            : normaliser(broadcast(c.normaliser))
            , inputToOutput(broadcast(c.inputToOutput))
            , stateToState(broadcast(c.stateToState))
            , inputToState(broadcast(c.inputToState))
        {
        }

        DoublePair step(DoublePair input, DoublePair& state) const noexcept
        {
            const DoublePair y = normaliser * state + inputToOutput * input;
            state = stateToState * state + inputToState * input;
            return y;
        }

        DoublePair normaliser, inputToOutput, stateToState, inputToState;
    };

    DoublePair highState, lowState;
    Section high, low;
};
