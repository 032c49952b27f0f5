#pragma once

#include "analysis/SoundType.h"

#include <optional>
#include <string>

/** The type a sample's name or its folder's name says plainly ("Kick Hard.wav", "hihat_01",
    "Crash/Ride Bell", "drum_tom_lo_soft"), for building labelled sets from real libraries.
    Names that are ambiguous (a rim shot or side stick, a roll, a bare "bell", a loop of
    drums) say nothing. */
namespace NamedTypes
{
std::optional<SoundType> typeNamedIn(const std::string& name);
} // namespace NamedTypes
