#pragma once

#include <array>
#include <cmath>

/** The parameter values the engine reads at the start of every block, as plain numbers in
    each parameter's own range. Slots 0 to 2 are the sample layers, slot 3 the combined stage. */
struct EngineSettings
{
    struct Slot
    {
        float attack = 0.0f;
        float decay = 0.0f;
        float sustain = 1.0f;
        float release = 0.0f;
        float filter = 0.5f;
        float pitch = 0.0f;
        float gain = 0.0f;
        bool active = true;
    };

    std::array<Slot, 4> slots;
    bool cut = false;
    bool phaseInvert = false; // "Phase Invert 4"
    bool reverse = false;     // "Reverse 4"
    bool pitchTracking = false;
    // "Quality": high reads pitched layers band-limited, classic (false) linearly.
    bool highQuality = false;
    float velocity = 0.0f; // "Velocity", 0 to 100 %: how much a note's velocity sets its level
    bool overlap = false;  // "Overlap": earlier hits ring on under a new one (off: choke)

    /** The same settings with every value that is not a finite number replaced by its
        default, so that a NaN from a host or a damaged state never reaches the sound. */
    EngineSettings withFiniteValues() const noexcept
    {
        EngineSettings finite = *this;
        const Slot defaults;
        const auto keepFinite = [](float& value, float fallback)
        {
            if (!std::isfinite(value))
                value = fallback;
        };
        for (auto& slot : finite.slots)
        {
            keepFinite(slot.attack, defaults.attack);
            keepFinite(slot.decay, defaults.decay);
            keepFinite(slot.sustain, defaults.sustain);
            keepFinite(slot.release, defaults.release);
            keepFinite(slot.filter, defaults.filter);
            keepFinite(slot.pitch, defaults.pitch);
            keepFinite(slot.gain, defaults.gain);
        }
        keepFinite(finite.velocity, 0.0f);
        return finite;
    }
};
