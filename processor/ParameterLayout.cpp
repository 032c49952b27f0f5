/*
 * Builds the plug-in's parameter layout: per-slot families for four slots, per-layer switches for
 * three layers, then the globals, each parameter's ID doubling as its display name. Small helpers
 * wrap the JUCE parameter types and attach ParameterText conversions where given, and forSlots
 * makes the numbered IDs. The order of additions is the layout's order: 10 families of 4, 2 of 3
 * and 5 globals make the first 51, and Quality, Velocity and Overlap follow them.
 */
#include "ParameterLayout.h"

#include "ParameterIds.h"
#include "ParameterText.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using FloatText = std::function<juce::String(float, int)>;
using TextToFloat = std::function<float(const juce::String&)>;

// A null text function leaves JUCE's default text for that direction; the range's interval snaps
// values, e.g. Range(0, 1, 0.01) to hundredths.
void addFloat(Layout& layout, const juce::String& id, juce::NormalisableRange<float> range,
              float defaultValue, FloatText text = nullptr, TextToFloat fromText = nullptr)
{
    auto attributes = juce::AudioParameterFloatAttributes();
    if (text != nullptr)
        attributes = attributes.withStringFromValueFunction(std::move(text));
    if (fromText != nullptr)
        attributes = attributes.withValueFromStringFunction(std::move(fromText));
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id}, id, range,
                                                           defaultValue, attributes));
}

void addBool(Layout& layout, const juce::String& id, bool defaultValue)
{
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id}, id, defaultValue));
}

// An integer step from 0 to 4, default 0, shown as a cut length, e.g. step 2 shows 15.625 * 4 =
// "62.5ms", and typed times read back to the nearest step.
void addStepTime(Layout& layout, const juce::String& id)
{
    auto attributes =
        juce::AudioParameterIntAttributes()
            .withStringFromValueFunction([](int step, int)
                                         { return ParameterText::stepTime(step); })
            .withValueFromStringFunction([](const juce::String& text)
                                         { return ParameterText::stepTimeValue(text); });
    layout.add(
        std::make_unique<juce::AudioParameterInt>(juce::ParameterID{id}, id, 0, 4, 0, attributes));
}

// Numbers run from 1 to count inclusive, e.g. count 4 with "Attack" gives "Attack 1" to "Attack
// 4".
template <typename AddOne>
void forSlots(int count, const char* family, AddOne&& addOne)
{
    for (int n = 1; n <= count; ++n)
        addOne(ParameterIds::slot(family, n));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace ids = ParameterIds;
    using Range = juce::NormalisableRange<float>;
    Layout layout;
    const int slots = ids::numSlots;
    const int layers = ids::numLayers;

    // The three envelope times show, and read back, the time the engine plays.
    const auto timeText = [](float v, int) { return ParameterText::envelopeTime(v); };
    const auto timeFromText = [](const juce::String& text)
    { return ParameterText::envelopeTimeValue(text); };
    // Range 0 to 1 with default 0, so each envelope time starts at 1001^0 - 1 = 0 ms.
    const auto addTime = [&](const juce::String& id)
    { addFloat(layout, id, Range(0.0f, 1.0f), 0.0f, timeText, timeFromText); };
    const auto decibelText = [](float v, int) { return ParameterText::decibels(v); };

    forSlots(slots, ids::attack, addTime);
    forSlots(slots, ids::decay, addTime);
    // Sustain has no unit text and defaults to 1, the top of its range.
    forSlots(slots, ids::sustain, [&](auto id) { addFloat(layout, id, Range(0.0f, 1.0f), 1.0f); });
    forSlots(slots, ids::release, addTime);
    forSlots(slots, ids::filter,
             [&](auto id) { addFloat(layout, id, Range(0.0f, 1.0f, 0.01f), 0.5f); });
    forSlots(slots, ids::pitch,
             [&](auto id) { addFloat(layout, id, Range(-12.0f, 12.0f, 0.01f), 0.0f); });
    forSlots(slots, ids::gain,
             [&](auto id)
             { addFloat(layout, id, Range(-24.0f, 24.0f, 0.01f), 0.0f, decibelText); });
    forSlots(slots, ids::phaseInvert, [&](auto id) { addBool(layout, id, false); });
    forSlots(slots, ids::reverse, [&](auto id) { addBool(layout, id, false); });
    forSlots(slots, ids::active, [&](auto id) { addBool(layout, id, true); });
    forSlots(layers, ids::holdFolder, [&](auto id) { addBool(layout, id, false); });
    forSlots(layers, ids::lock, [&](auto id) { addBool(layout, id, true); });
    addStepTime(layout, ids::compress);
    addStepTime(layout, ids::reverb);
    // The default 5 is MasterGain::unity, 0 dB; a step of 0.01 is 0.024 dB.
    addFloat(layout, ids::masterGain, Range(0.0f, 10.0f, 0.01f), 5.0f);
    addBool(layout, ids::pitchTracking, false);
    addBool(layout, ids::cut, false);
    // On: band-limited reading ("High"); off: linear reading as before it existed ("Classic").
    layout.add(std::make_unique<juce::AudioParameterBool>(
        juce::ParameterID{ids::quality}, ids::quality, true,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction([](bool high, int)
                                         { return juce::String(high ? "High" : "Classic"); })
            .withValueFromStringFunction(
                [](const juce::String& text)
                {
                    // "high" or "on" in any case, or text whose integer value is not 0, reads as
                    // High; "off" or "0" reads as Classic.
                    const auto t = text.trim();
                    return t.equalsIgnoreCase("high") || t.equalsIgnoreCase("on") ||
                           t.getIntValue() != 0;
                })));
    // Shown through ParameterText::percent, e.g. 75 shows "75%"; typed text uses JUCE's default
    // reading.
    addFloat(layout, ids::velocity, Range(0.0f, 100.0f, 1.0f), 100.0f,
             [](float v, int) { return ParameterText::percent(v); });
    addBool(layout, ids::overlap, false);
    return layout;
}
