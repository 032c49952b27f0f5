/*
 * Stores the spin amounts as one flat array of family-by-slot values, clamped on every write. It
 * carries them to and from a state document as attributes of one child element. Names are built
 * from the parameter ids, so one piece of text serves as the parameter's id, the amount's name
 * and, with spaces removed, its attribute. draw only reads current values from the tree and
 * returns new ones; applying them is left to the caller.
 */
#include "SpinAmounts.h"

#include "ParameterIds.h"

#include <cmath>

namespace
{
// Slots count from 1 and families from 0, so filter (2) in slot 3 sits at 2 * 4 + 2 = 10. A slot
// outside 1 to numSlots gives an index outside the array.
std::size_t indexOf(SpinAmounts::Family family, int slot)
{
    return static_cast<std::size_t>(family * SpinAmounts::numSlots + (slot - 1));
}

// Gain and the numFamilies marker both fall through to the gain word, so every value of the enum
// yields a word.
const char* familyWord(SpinAmounts::Family family)
{
    switch (family)
    {
    case SpinAmounts::pitch:
        return ParameterIds::pitch;
    case SpinAmounts::decayRelease:
        return ParameterIds::decay;
    case SpinAmounts::filter:
        return ParameterIds::filter;
    case SpinAmounts::gain:
    case SpinAmounts::numFamilies:
        break;
    }
    return ParameterIds::gain;
}

/** The parameters an amount moves. */
juce::StringArray parametersOf(SpinAmounts::Family family, int slot)
{
    // The only family that moves two parameters, decay before release; draw draws them in this
    // order.
    if (family == SpinAmounts::decayRelease)
        return {ParameterIds::slot(ParameterIds::decay, slot),
                ParameterIds::slot(ParameterIds::release, slot)};
    return {ParameterIds::slot(familyWord(family), slot)};
}

/** A value drawn within amount around current, inside the range, on its steps. Values of a
    range without steps are kept to thousandths, so that a preset's text holds them exactly. */
float drawAround(float current, float amount, const juce::NormalisableRange<float>& range,
                 juce::Random& random)
{
    // The window is cut to the range, so it is not symmetric near an end: current 0.9 and amount
    // 0.5 on a 0 to 1 range gives 0.4 to 1.0.
    const double low = std::max<double>(range.start, current - amount);
    const double high = std::min<double>(range.end, current + amount);
    double value = low + random.nextDouble() * (high - low);
    // An interval of 0 marks a continuous range; snapToLegalValue then still keeps the rounded
    // value inside the range.
    if (range.interval <= 0.0f)
        value = std::round(value * 1000.0) / 1000.0;
    return range.snapToLegalValue(static_cast<float>(value));
}
} // namespace

const juce::Identifier SpinAmounts::xmlTag{"SPINAMOUNTS"};

float SpinAmounts::get(Family family, int slot) const
{
    return values[indexOf(family, slot)];
}

void SpinAmounts::set(Family family, int slot, float amount)
{
    // A non-number becomes 0 (off), since jlimit would pass a NaN straight through its
    // comparisons.
    values[indexOf(family, slot)] =
        std::isfinite(amount) ? juce::jlimit(0.0f, maximum(family), amount) : 0.0f;
}

bool SpinAmounts::isOff() const
{
    for (float value : values)
        if (value > 0.0f)
            return false;
    return true;
}

float SpinAmounts::maximum(Family family)
{
    switch (family)
    {
    case pitch:
        return 12.0f;
    case gain:
        return 24.0f;
    case decayRelease:
    case filter:
    case numFamilies:
        break;
    }
    return 1.0f;
}

juce::String SpinAmounts::name(Family family, int slot)
{
    return ParameterIds::slot(familyWord(family), slot);
}

std::optional<std::pair<SpinAmounts::Family, int>> SpinAmounts::parseName(const juce::String& text)
{
    // Only surrounding spaces are forgiven by trim; otherwise the text must equal one of the 16
    // names exactly, case included.
    for (int f = 0; f < numFamilies; ++f)
        for (int slot = 1; slot <= numSlots; ++slot)
            if (text.trim() == name(static_cast<Family>(f), slot))
                return std::make_pair(static_cast<Family>(f), slot);
    return std::nullopt;
}

void SpinAmounts::writeTo(juce::XmlElement& document) const
{
    if (isOff())
        return; // a state without the child is a spin that varies nothing
    // Only amounts above 0 get an attribute, and readFrom takes a missing one as 0, so writing and
    // reading back gives equal amounts.
    auto* child = document.createNewChildElement(xmlTag.toString());
    for (int f = 0; f < numFamilies; ++f)
        for (int slot = 1; slot <= numSlots; ++slot)
            if (const float amount = get(static_cast<Family>(f), slot); amount > 0.0f)
                child->setAttribute(name(static_cast<Family>(f), slot).removeCharacters(" "),
                                    static_cast<double>(amount));
}

SpinAmounts SpinAmounts::readFrom(const juce::XmlElement& document)
{
    SpinAmounts amounts;
    const auto* child = document.getChildByName(xmlTag.toString());
    if (child == nullptr)
        return amounts;
    // Each value goes through set, so a value out of range or not a number is clamped or zeroed as
    // set does.
    for (int f = 0; f < numFamilies; ++f)
        for (int slot = 1; slot <= numSlots; ++slot)
        {
            const auto attribute = name(static_cast<Family>(f), slot).removeCharacters(" ");
            if (child->hasAttribute(attribute))
                amounts.set(static_cast<Family>(f), slot,
                            static_cast<float>(child->getDoubleAttribute(attribute)));
        }
    return amounts;
}

std::vector<std::pair<juce::String, float>>
SpinAmounts::draw(const juce::AudioProcessorValueTreeState& parameters,
                  const std::array<bool, 3>& held, juce::Random& random) const
{
    std::vector<std::pair<juce::String, float>> drawn;
    for (int slot = 1; slot <= numSlots; ++slot)
    {
        // held has one entry per layer; slot 4 never reaches the check, so it is always drawn.
        if (slot <= 3 && held[static_cast<std::size_t>(slot - 1)])
            continue; // a held layer keeps its sample and its shape
        for (int f = 0; f < numFamilies; ++f)
        {
            const float amount = get(static_cast<Family>(f), slot);
            if (amount <= 0.0f)
                continue;
            // Each parameter consumes one nextDouble, in slot, then family, then parameter order,
            // so a Random with the same seed gives the same draw.
            for (const auto& id : parametersOf(static_cast<Family>(f), slot))
            {
                auto* parameter = parameters.getParameter(id);
                const float current = parameters.getRawParameterValue(id)->load();
                if (parameter == nullptr || !std::isfinite(current))
                    continue;
                drawn.emplace_back(
                    id, drawAround(current, amount, parameter->getNormalisableRange(), random));
            }
        }
    }
    return drawn;
}
