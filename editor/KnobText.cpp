/*
 * Turns a parameter's plain value into the bubble text the knobs show, choosing a format by the
 * ID's family and falling back to the host's text.
 */
#include "KnobText.h"

#include "../processor/MasterGain.h"
#include "../processor/ParameterIds.h"
#include "../processor/engine/OnePoleFilter.h"

#include <cmath>

namespace
{
bool isOfFamily(const juce::String& id, const char* family)
{
    // Example: "Pitch 3" becomes "Pitch" and matches that family.
    return id.upToLastOccurrenceOf(" ", false, false) == family;
}

juce::String signedNumber(double number, int decimals)
{
    const auto text = juce::String(number, decimals);
    // A value that rounds to zero shows no sign ("0.00", never "-0.00").
    if (text.removeCharacters("-0.").isEmpty())
        return juce::String(0.0, decimals);
    return number > 0.0 ? "+" + text : text;
}

juce::String filterText(double value)
{
    // The knob sets a low-pass below its middle and a high-pass above it; in the middle both
    // lie beyond hearing (10 Hz and 20 kHz).
    StereoFilterSet filters;
    // Reuses setFilterFromKnob on a local filter set and reads the left-channel cut-offs; the
    // low-pass is checked first.
    setFilterFromKnob(filters, value);
    const double highPass = filters.highPassLeft.cutoffHz;
    const double lowPass = filters.lowPassLeft.cutoffHz;
    if (lowPass < 20000.0)
        return "LP " + KnobText::frequency(lowPass);
    if (highPass > 10.0)
        return "HP " + KnobText::frequency(highPass);
    return "Off";
}
} // namespace

namespace KnobText
{
juce::String frequency(double hertz)
{
    if (hertz < 1000.0)
        return juce::String(juce::roundToInt(hertz)) + " Hz";
    if (hertz < 10000.0)
        return juce::String(hertz / 1000.0, 2) + " kHz";
    return juce::String(hertz / 1000.0, 1) + " kHz";
}

juce::String bubble(const juce::String& id, double value, const juce::String& hostText)
{
    namespace ids = ParameterIds;
    if (isOfFamily(id, ids::sustain))
        return juce::String(juce::roundToInt(value * 100.0)) + "%";
    if (isOfFamily(id, ids::pitch))
        return signedNumber(value, 2) + " st";
    if (isOfFamily(id, ids::filter))
        return filterText(value);
    if (id == ids::masterGain)
        return signedNumber(static_cast<double>(MasterGain::decibelsFor(static_cast<float>(value))),
                            1) +
               "dB";
    return hostText;
}
} // namespace KnobText
