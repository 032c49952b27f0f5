#include "ParameterText.h"

#include <cmath>

namespace
{
// The envelope times are base^v - 1 milliseconds (Attack, Decay and Release alike).
constexpr double envelopeTimeBase = 1001.0;

juce::String withUnit(double number, const char* unit)
{
    return juce::String(number, 1) + unit;
}

/** A time typed in milliseconds ("30.6ms", "30.6") or seconds ("0.5s"). */
double millisecondsIn(const juce::String& text)
{
    const auto trimmed = text.trim().toLowerCase();
    double milliseconds = trimmed.getDoubleValue();
    if (trimmed.endsWith("s") && !trimmed.endsWith("ms"))
        milliseconds *= 1000.0;
    return milliseconds;
}
} // namespace

namespace ParameterText
{
juce::String envelopeTime(float value)
{
    return withUnit(std::pow(envelopeTimeBase, static_cast<double>(value)) - 1.0, "ms");
}

float envelopeTimeValue(const juce::String& text)
{
    const double milliseconds = millisecondsIn(text);
    if (!std::isfinite(milliseconds) || milliseconds <= 0.0)
        return 0.0f;

    const double value = std::log1p(milliseconds) / std::log(envelopeTimeBase);
    return static_cast<float>(juce::jlimit(0.0, 1.0, value));
}

double stepTimeMs(int step)
{
    return 15.625 * std::pow(2.0, static_cast<double>(step));
}

juce::String stepTime(int step)
{
    return withUnit(stepTimeMs(step), "ms");
}

int stepTimeValue(const juce::String& text)
{
    const double milliseconds = millisecondsIn(text);
    if (!std::isfinite(milliseconds) || milliseconds <= 0.0)
        return 0;
    // The shown texts are rounded to 0.1 ms ("15.6ms", "31.3ms"): the nearest step by ratio
    // is the step they show.
    const double step = std::round(std::log2(milliseconds / stepTimeMs(0)));
    return static_cast<int>(juce::jlimit(0.0, 4.0, step));
}

juce::String decibels(float value)
{
    return withUnit(static_cast<double>(value), "dB");
}

juce::String percent(float value)
{
    return juce::String(juce::roundToInt(value)) + "%";
}
} // namespace ParameterText
