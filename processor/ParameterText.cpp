#include "ParameterText.h"

#include <cmath>

namespace
{
juce::String withUnit(double number, const char* unit)
{
    return juce::String(number, 1) + unit;
}
} // namespace

namespace ParameterText
{
juce::String attackReleaseTime(float value)
{
    return withUnit(std::pow(5001.0, static_cast<double>(value)) - 1.0, "ms");
}

juce::String decayTime(float value)
{
    return withUnit(std::pow(1001.0, static_cast<double>(value)) - 1.0, "ms");
}

double stepTimeMs(int step)
{
    return 15.625 * std::pow(2.0, static_cast<double>(step));
}

juce::String stepTime(int step)
{
    return withUnit(stepTimeMs(step), "ms");
}

juce::String decibels(float value)
{
    return withUnit(static_cast<double>(value), "dB");
}
} // namespace ParameterText
