// The types that real libraries' file and folder names say, as the labelled sets for training
// and measuring the type classifier read them.
#include "NamedTypes.h"

#include <gtest/gtest.h>

TEST(NamedTypes, ReadsTheTypeANameSaysPlainlyAndNothingFromOneThatDoesNot)
{
    const std::pair<const char*, std::optional<SoundType>> cases[] = {
        {"Kick Hard.wav", SoundType::kick},
        {"bd_808", SoundType::kick},
        {"Snare Rim", SoundType::snare},
        {"Clap Room.wav", SoundType::clap},
        {"hihat_01", SoundType::hat},
        {"drum_cymbal_closed", SoundType::hat},
        {"drum_cymbal_hard", SoundType::cymbal},
        {"Crash/Ride Bell", SoundType::cymbal},
        {"drum_tom_lo_soft", SoundType::tom},
        {"075_Claves", SoundType::percussion},
        {"clav01", SoundType::percussion},
        {"Wood_Block_1_High", SoundType::percussion},
        {"ambi_choir", SoundType::other},
        // A keyboard and a bass whose names hold a percussion instrument's.
        {"007_Clavinet", std::nullopt},
        {"bass_woodsy_c", SoundType::other},
        // Names that say no one type.
        {"custom_hit", std::nullopt},
        {"side stick", std::nullopt},
        {"rim shot", std::nullopt},
        {"snare roll", std::nullopt},
        {"bell", std::nullopt},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(NamedTypes::typeNamedIn(name), type) << name;
}
