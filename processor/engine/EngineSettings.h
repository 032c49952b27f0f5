#pragma once

#include <array>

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
};
