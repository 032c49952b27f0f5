/*
 * Caches pointers to the tree's atomic parameter values once, then copies them into an
 * EngineSettings snapshot on each call. fetch looks up each ID: eight values for each slot from 1
 * to numSlots, then the global ones. read loads every pointer with relaxed ordering and turns
 * switch parameters into bools by comparing them with zero. fetch must run once the tree holds
 * these parameters.
 */
#include "RawParameters.h"

#include "ParameterIds.h"

namespace
{
bool isOn(const std::atomic<float>* value) noexcept
{
    // Any nonzero value counts as on, so 0.5 is on.
    return value->load(std::memory_order_relaxed) != 0.0f;
}

float valueOf(const std::atomic<float>* value) noexcept
{
    // Relaxed loads keep each value whole but order nothing between them, so one block may mix old
    // and new values.
    return value->load(std::memory_order_relaxed);
}
} // namespace

RawParameters RawParameters::fetch(juce::AudioProcessorValueTreeState& tree)
{
    namespace ids = ParameterIds;
    const auto handle = [&tree](const juce::String& id)
    {
        auto* value = tree.getRawParameterValue(id);
        // Debug builds stop here when an ID is not in the tree.
        jassert(value != nullptr);
        return value;
    };

    RawParameters raw;
    // IDs number slots from 1, while the array counts from 0, so slot 1 fills slots[0].
    for (int n = 1; n <= ids::numSlots; ++n)
    {
        auto& slot = raw.slots[static_cast<std::size_t>(n - 1)];
        slot.gain = handle(ids::slot(ids::gain, n));
        slot.filter = handle(ids::slot(ids::filter, n));
        slot.pitch = handle(ids::slot(ids::pitch, n));
        slot.active = handle(ids::slot(ids::active, n));
        slot.attack = handle(ids::slot(ids::attack, n));
        slot.decay = handle(ids::slot(ids::decay, n));
        slot.sustain = handle(ids::slot(ids::sustain, n));
        slot.release = handle(ids::slot(ids::release, n));
    }
    raw.cut = handle(ids::cut);
    raw.reverb = handle(ids::reverb);
    raw.compress = handle(ids::compress);
    raw.masterGain = handle(ids::masterGain);
    // Only slot 4's phase-invert and reverse switches are fetched here.
    raw.phaseInvert4 = handle(ids::slot(ids::phaseInvert, 4));
    raw.reverse4 = handle(ids::slot(ids::reverse, 4));
    raw.pitchTracking = handle(ids::pitchTracking);
    raw.quality = handle(ids::quality);
    raw.velocity = handle(ids::velocity);
    raw.overlap = handle(ids::overlap);
    return raw;
}

EngineSettings RawParameters::read() const noexcept
{
    EngineSettings settings;
    for (std::size_t n = 0; n < slots.size(); ++n)
    {
        auto& target = settings.slots[n];
        const auto& source = slots[n];
        target.attack = valueOf(source.attack);
        target.decay = valueOf(source.decay);
        target.sustain = valueOf(source.sustain);
        target.release = valueOf(source.release);
        target.filter = valueOf(source.filter);
        target.pitch = valueOf(source.pitch);
        target.gain = valueOf(source.gain);
        // active becomes a bool by the same nonzero test.
        target.active = isOn(source.active);
    }
    settings.cut = isOn(cut);
    settings.phaseInvert = isOn(phaseInvert4);
    settings.reverse = isOn(reverse4);
    settings.pitchTracking = isOn(pitchTracking);
    settings.highQuality = isOn(quality);
    settings.velocity = valueOf(velocity);
    settings.overlap = isOn(overlap);
    return settings;
}
