#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces the artwork is lettered in: the display face the plug-in's labels use,
    Roboto Condensed for captions and titles, and the regular face of the lists. */
struct Fonts
{
    juce::Typeface::Ptr display, condensed, condensedBold, regular;

    /** Reads the Roboto faces from their folder and the display face from its file; fails
        loudly when one is missing. */
    static Fonts load(const juce::File& robotoFolder, const juce::File& displayFace);

    juce::Font label(float height) const { return juce::Font(condensed).withHeight(height); }
    juce::Font title(float height) const { return juce::Font(condensedBold).withHeight(height); }
    juce::Font lettering(float height) const { return juce::Font(display).withHeight(height); }
};
