#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces the artwork is lettered in: Roboto Condensed, regular for captions and bold
    for titles and buttons. */
struct Fonts
{
    juce::Typeface::Ptr condensed, condensedBold;

    /** Reads the faces from the Roboto font folder; fails loudly when one is missing. */
    static Fonts load(const juce::File& robotoFolder);

    juce::Font label(float height) const { return juce::Font(condensed).withHeight(height); }
    juce::Font title(float height) const { return juce::Font(condensedBold).withHeight(height); }
};
