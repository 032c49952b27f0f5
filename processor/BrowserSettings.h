#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** How the project's browsers show and play samples, kept with the project but apart from the
    parameter tree (presets do not carry them): the order of each layer's file list, and the
    matched audition switch. Saved as root attributes older versions ignore, and only when they
    differ from the default ("sampleOrder1" to "sampleOrder3": "length", "brightness" or
    "loudness"; "matchedAudition": 1), so that a project that never changed them is saved as
    before. Any thread. */
struct BrowserSettings
{
    /** The orders' names, by number; 0 ("name") is the default. */
    static constexpr std::array<const char*, 4> orderNames{"name", "length", "brightness",
                                                           "loudness"};
    static const std::array<juce::Identifier, 3> orderAttributes;
    static const juce::Identifier matchedAuditionAttribute;

    std::array<std::atomic<int>, 3> orders{};
    std::atomic<bool> matchedAudition{false};

    void writeTo(juce::XmlElement& xml) const;
    /** Takes the settings from a state document and removes their attributes from it; a
        document without them restores the defaults. */
    void readFrom(juce::XmlElement& xml);
};
