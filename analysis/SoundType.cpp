/*
 * Maps each sound type to its lowercase name and back, and fromName finds a type by checking each
 * entry of SoundTypes::all in order.
 */
#include "SoundType.h"

#include <cctype>

namespace SoundTypes
{
const char* name(SoundType type)
{
    switch (type)
    {
    case SoundType::kick:
        return "kick";
    case SoundType::snare:
        return "snare";
    case SoundType::clap:
        return "clap";
    case SoundType::hat:
        return "hat";
    case SoundType::cymbal:
        return "cymbal";
    case SoundType::tom:
        return "tom";
    case SoundType::percussion:
        return "percussion";
    case SoundType::other:
        return "other";
    }
    // Only reached for a value outside the eight enumerators, since every listed case returns.
    return "other";
}

std::optional<SoundType> fromName(std::string_view text)
{
    for (const auto type : all)
    {
        const std::string_view candidate = name(type);
        // A length mismatch is skipped first, so the loop below never indexes past the candidate.
        if (candidate.size() != text.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < text.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(text[i])) == candidate[i];
        if (same)
            return type;
    }
    return std::nullopt;
}
} // namespace SoundTypes
