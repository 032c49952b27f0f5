#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Reading the pictures and fonts compiled into the plug-in (PellinaxArt.h names them, e.g.
    PellinaxArt::play_button_png and PellinaxArt::play_button_pngSize). Message thread.

    Every picture is embedded at two densities: the standard one, whose pixels are the window's
    units (1000 x 820 for the whole window), and a twin with twice the pixels each way
    ("play_button_2x.png"). Code names the standard picture; what draws it picks the density
    for the pixels it lands on (densityFor), so a window on a high-density screen or enlarged
    beyond 100 % draws the twin, never a standard picture blown up.

    A film strip (a knob's or the lever's positions, top to bottom) is embedded as one PNG per
    frame, one after another: a Picture decodes only the frames it draws, while image() gives
    the whole strip, every frame decoded and stacked. */
namespace EmbeddedArt
{
/** Decodes an embedded picture through the framework's image cache, so windows opened one
    after another share one decoded copy. A picture that fails to decode gives an invalid
    image, which draws nothing. The image remembers where it came from, so that its twin can be
    found (see twin). */
juce::Image image(const char* data, int size);

/** The embedded picture at a density, 1 or 2, by its standard picture's data; an invalid
    image when it has no twin. */
juce::Image image(const char* data, int size, int density);

/** The density to draw pictures at in a graphics context: 2 where one unit covers more than
    one physical pixel (a high-density screen, a window above 100 %), else 1. */
int densityFor(juce::Graphics& g);

/** The picture an image decoded by image() (or a part of it cut by twoState) shows, at the
    given density, cut the same way; an invalid image for any other image. */
juce::Image twin(const juce::Image& standard, int density);

/** An embedded picture held at one density at a time: the density of the last drawing. Its
    size is in units (the standard picture's pixels) whatever density it holds, and a change of
    density lets the other one go, so that a window drawn at 2 keeps only the dense pictures.
    Decoded copies are shared across windows through the image cache. */
class Picture
{
public:
    Picture() = default;
    /** An embedded picture by its standard picture's data, decoded when first drawn (at the
        density it is drawn at). */
    Picture(const char* data, int size);
    /** The picture a decoded embedded image (image()) shows. */
    Picture(juce::Image standard); // NOLINT: implicit, so an embedded image is a picture

    bool isValid() const noexcept { return width > 0 && height > 0; }
    int getWidth() const noexcept { return width; }
    /** The whole picture's height in units: a film strip's frames together. */
    int getHeight() const noexcept { return height; }
    /** The frames a film strip is embedded as; 1 for any other picture. */
    int getFrameCount() const noexcept { return frameCount; }

    /** The image at a density (1 or 2), decoded on first use: a film strip whole. */
    const juce::Image& at(int density);

    /** Draws the source area (in units) of the picture at the density the context wants into
        the target area (in units), unscaled at either density. A source area within one frame
        of a film strip decodes that frame alone (once; windows share it). */
    void draw(juce::Graphics& g, juce::Rectangle<int> target, juce::Rectangle<int> source);

private:
    const juce::Image& frameAt(int density, int frame);
    const char* dataAt(int density, int& dataSize);

    juce::Image held;
    int heldDensity = 0;
    std::vector<juce::Image> heldFrames; // a film strip's frames decoded so far
    int heldFramesDensity = 0;
    const char* data = nullptr;
    int size = 0;
    const char* denseData = nullptr; // the twin's data, once looked up
    int denseSize = 0;
    int width = 0, height = 0;
    int frameCount = 1;
};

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
