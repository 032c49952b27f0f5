#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <optional>

/** The window's size, in percent of its 1000 x 820 units (the units of EditorLayout), from 75
    to 200 %. A project keeps the size its window had in the state's root attribute
    "windowSize" (older versions ignore it), and the size the user chose last is the default
    for new instances: the attribute "windowSize" of the settings file "settings.xml" in the
    "Pellinax" folder of $XDG_CONFIG_HOME (~/.config when unset). */
namespace WindowSize
{
inline constexpr int minimumPercent = 75;
inline constexpr int maximumPercent = 200;
inline constexpr int standardPercent = 100;

/** The sizes the window's size menu offers. */
inline constexpr std::array<int, 5> menuPercents{75, 100, 125, 150, 200};

inline const juce::Identifier attribute{"windowSize"};

/** The percent within the limits. */
int limited(int percent);

/** The size a state's or settings file's text names: a number, limited to 75 to 200 %;
    nothing for text that is not a number. */
std::optional<int> parse(const juce::String& text);

/** The user's settings file. */
juce::File settingsFile();

/** The size new instances open at: the settings file's, else 100 %. A missing, unreadable or
    damaged file reads as 100 %. Any thread but the audio thread. */
int userDefault();

/** Makes the size the default for new instances, keeping the settings file's other
    attributes. Returns an empty string, or why the file could not be written. */
juce::String setUserDefault(int percent);
} // namespace WindowSize
