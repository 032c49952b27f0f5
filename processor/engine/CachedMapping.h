#pragma once

#include <limits>

/** Remembers the result of a costly mapping of a parameter value (a power or a logarithm), so
    that it is recomputed only when the value changes. */
template <typename Result>
class CachedMapping
{
public:
    template <typename Function>
    Result get(float value, Function&& mapping) noexcept
    {
        if (!(value == input)) // a NaN input never matches, so the first call always maps
        {
            input = value;
            output = mapping(value);
        }
        return output;
    }

private:
    float input = std::numeric_limits<float>::quiet_NaN();
    Result output{};
};
