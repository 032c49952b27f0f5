#pragma once

#include <array>
#include <optional>
#include <string_view>

/** What kind of drum sound a sample is, told from its sound alone. */
enum class SoundType
{
    kick,
    snare,
    clap,
    hat,
    cymbal,
    tom,
    percussion, // cowbells, congas, shakers, claves, woodblocks, hand drums...
    other       // anything that is not a drum hit: notes, chords, effects, loops
};

namespace SoundTypes
{
inline constexpr int count = 8;

inline constexpr std::array<SoundType, count> all{
    SoundType::kick,   SoundType::snare, SoundType::clap,       SoundType::hat,
    SoundType::cymbal, SoundType::tom,   SoundType::percussion, SoundType::other};

/** The type's name as the search and the tools write it: "kick", "snare", ... */
const char* name(SoundType type);

/** The type of a name (as name() writes it, any case); none for anything else. */
std::optional<SoundType> fromName(std::string_view name);
} // namespace SoundTypes
