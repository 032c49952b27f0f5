#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Reading the pictures and fonts compiled into the plug-in (PellinaxArt.h names them, e.g.
    PellinaxArt::play_button_png and PellinaxArt::play_button_pngSize). Message thread. */
namespace EmbeddedArt
{
/** Decodes an embedded picture through the framework's image cache, so windows opened one
    after another share one decoded copy. A picture that fails to decode gives an invalid
    image, which draws nothing. */
juce::Image image(const char* data, int size);

/** A two-state picture: the normal state in the top half, the pressed or switched-on state in
    the bottom half (rows H / 2 to H, H the picture's height). */
struct TwoState
{
    juce::Image whole, normal, down;
};

TwoState twoState(const char* data, int size);

/** Gives an image button its two states: the button keeps its size and the pictures theirs
    (proportions kept); normal and hover show the top half, pressed or on the bottom half;
    full opacity, no overlay colour, and every pixel of the button takes clicks. */
void setImages(juce::ImageButton& button, const TwoState& states);

/** The embedded typefaces: the condensed label face ("agency_font.ttf") and the list face
    ("roboto_font.ttf"). Hold one in a juce::SharedResourcePointer so that the faces are made
    once and freed with the last window that uses them. */
struct Typefaces
{
    Typefaces();

    juce::Typeface::Ptr label, list;

    /** The label face at the height the panels' labels use. */
    juce::Font labelFont(float height = 18.0f) const;
};
} // namespace EmbeddedArt
