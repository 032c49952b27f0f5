#pragma once

#include "KeptReads.h"
#include "OnePoleFilter.h"

#include <array>
#include <cstdint>

/** The integrator states of a slot's four filter sections. */
struct FilterStates
{
    double highLeft = 0.0, highRight = 0.0, lowLeft = 0.0, lowRight = 0.0;

    static FilterStates of(const StereoFilterSet& filters) noexcept
    {
        return {filters.highPassLeft.state, filters.highPassRight.state, filters.lowPassLeft.state,
                filters.lowPassRight.state};
    }

    void applyTo(StereoFilterSet& filters) const noexcept
    {
        filters.highPassLeft.state = highLeft;
        filters.highPassRight.state = highRight;
        filters.lowPassLeft.state = lowLeft;
        filters.lowPassRight.state = lowRight;
    }
};

/** Everything that belongs to one hit rather than to the instrument: where each layer reads,
    its key, the filters' memories and how far the combined stage has got. The data, the
    settings and the coefficients are shared by every hit. */
struct HitSnapshot
{
    struct Layer
    {
        float position = -1.0f;
        float keyRatio = 1.0f;
        std::int32_t startOffset = 0;
        FilterStates filters;
        KeptReadPlace replay;
    };

    std::array<Layer, 3> layers;
    FilterStates combined;
    std::uint64_t sampleCounter = 0;
    bool sequenceStarted = false;

    bool sounds() const noexcept
    {
        for (const auto& layer : layers)
            if (layer.position >= 0.0f)
                return true;
        return false;
    }
};
