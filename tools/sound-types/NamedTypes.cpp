#include "NamedTypes.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <regex>

namespace
{
bool hasAny(const std::string& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.find(word) != std::string::npos; });
}

/** A word that starts where no letter stands before it ("tom" in "tom_hi" or "floor tom",
    not in "custom"). */
bool hasWordStart(const std::string& text, const char* word)
{
    const std::string w(word);
    for (auto at = text.find(w); at != std::string::npos; at = text.find(w, at + 1))
        if (at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1])))
            return true;
    return false;
}
} // namespace

namespace NamedTypes
{
std::optional<SoundType> typeNamedIn(const std::string& name)
{
    std::string text;
    for (const char c : name)
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // Sounds whose names do not say one type, or that are not one hit.
    if (hasAny(text, {"stick", "roll", "flam", "fill", "break", "beat", "groove", "waveform",
                      "shapes/", "drumsynth"}))
        return std::nullopt;
    if (hasAny(text, {"rim"}) && !hasAny(text, {"snare"}))
        return std::nullopt;

    if (hasAny(text, {"clap"}))
        return SoundType::clap;
    if (hasAny(text, {"cymbal"}) && hasAny(text, {"closed", "open", "pedal"}))
        return SoundType::hat; // "drum_cymbal_closed" and the like are hi-hats
    if (hasAny(text, {"hihat", "hi-hat", "hi hat", "hat"}) || hasWordStart(text, "hh"))
        return SoundType::hat;
    if (hasAny(text, {"crash", "ride", "splash", "china", "cymbal"}) || hasWordStart(text, "cym"))
        return SoundType::cymbal;
    if (hasAny(text, {"snare", "snr", "snardrum"}) || hasWordStart(text, "sn_"))
        return SoundType::snare;
    if (hasAny(text, {"kick", "bassdrum", "bass drum", "bass_drum", "drum_bass", "drum_heavy"}) ||
        hasWordStart(text, "bd_") || hasWordStart(text, "bd ") || hasWordStart(text, "kik"))
        return SoundType::kick;
    if ((hasWordStart(text, "tom") || hasAny(text, {"syntom"})) && !hasAny(text, {"tombourine"}))
        return SoundType::tom;
    // Names that hold a percussion instrument's without being one: a keyboard, a bass.
    const bool namesOtherThing = hasAny(text, {"clavinet", "woodsy"});
    if (!namesOtherThing &&
        hasAny(text, {"cowbell",  "conga",   "bongo",   "clave",   "clav",       "tamb",
                      "maraca",   "shaker",  "wood",    "cajon",   "djembe",     "tabla",
                      "triangle", "agogo",   "guiro",   "timbale", "cabasa",     "perc",
                      "snap",     "sangban", "dununba", "kenkeni", "waterglass", "castanet"}))
        return SoundType::percussion;
    if (hasAny(text, {"bell"}))
        return std::nullopt; // a ride's bell or a bell to ring
    if (hasAny(text,
               {"ambi",     "bass",   "guit",   "synth",   "pad",   "string",  "piano",  "organ",
                "vox",      "vocal",  "choir",  "zap",     "laser", "vinyl",   "loop",   "drone",
                "misc_",    "glitch", "robot",  "phone",   "chord", "strum",   "effect", "explode",
                "sweep",    "warp",   "cello",  "violin",  "flute", "trumpet", "brass",  "harpsi",
                "applause", "crowd",  "breath", "scratch", "wind"}) ||
        hasWordStart(text, "fx"))
        return SoundType::other;
    return std::nullopt;
}
} // namespace NamedTypes
