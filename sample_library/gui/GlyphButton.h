#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small square button of a browser's top row that draws its own sign: the wider library
    view's (a frame with arrows to its corners), or the spin's subfolders switch (a folder
    with folders below it), lit while on. */
class GlyphButton : public juce::Button
{
public:
    enum class Glyph
    {
        widen,
        subfolders
    };

    GlyphButton(const juce::String& name, Glyph glyph);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    const Glyph glyph;
};
