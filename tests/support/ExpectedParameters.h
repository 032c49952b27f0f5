/*
 * Lists the parameters a host should see: one entry per id with its range, step, default value and
 * default text, in the order they are pushed. Ten families of four slots, two of three and eight
 * single entries make 54 entries.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The host-visible parameter table, written out independently of the layout code. */
struct ExpectedParameter
{
    juce::String id;
    // Every default given here lies between its entry's min and max.
    float min, max, step, defaultValue;
    juce::String defaultText;
};

inline std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> table;
    // Adds one entry per slot, with ids numbered from 1, so ("Attack", 4) gives "Attack 1" to
    // "Attack 4", all with the same range and defaults.
    const auto perSlot = [&](const char* family, int count, float min, float max, float step,
                             float def, const char* text)
    {
        for (int n = 1; n <= count; ++n)
            table.push_back(
                {juce::String(family) + " " + juce::String(n), min, max, step, def, text});
    };
    perSlot("Attack", 4, 0, 1, 0, 0, "0.0ms");
    perSlot("Decay", 4, 0, 1, 0, 0, "0.0ms");
    perSlot("Sustain", 4, 0, 1, 0, 1, "1.0000000");
    perSlot("Release", 4, 0, 1, 0, 0, "0.0ms");
    perSlot("Filter", 4, 0, 1, 0.01f, 0.5f, "0.50");
    perSlot("Pitch", 4, -12, 12, 0.01f, 0, "0.00");
    perSlot("Gain", 4, -24, 24, 0.01f, 0, "0.0dB");
    perSlot("Phase Invert", 4, 0, 1, 1, 0, "Off");
    perSlot("Reverse", 4, 0, 1, 1, 0, "Off");
    perSlot("Active", 4, 0, 1, 1, 1, "On");
    perSlot("Hold Folder", 3, 0, 1, 1, 0, "Off");
    perSlot("Lock", 3, 0, 1, 1, 1, "On");
    table.push_back({"Compress", 0, 4, 1, 0, "15.6ms"});
    table.push_back({"Reverb", 0, 4, 1, 0, "15.6ms"});
    table.push_back({"Master Gain", 0, 10, 0.01f, 5, "5.00"});
    table.push_back({"Pitch Tracking", 0, 1, 1, 0, "Off"});
    table.push_back({"Cut", 0, 1, 1, 0, "Off"});
    table.push_back({"Quality", 0, 1, 1, 1, "High"});
    // Appended later.
    table.push_back({"Velocity", 0, 100, 1, 100, "100%"});
    table.push_back({"Overlap", 0, 1, 1, 0, "Off"});
    return table;
}
