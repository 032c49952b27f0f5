#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>

/** The window's own look-and-feel, set on the editor and so used by every child that has none
    of its own: the stock dark look, with image buttons drawn from the picture of the density
    they land on (EmbeddedArt), and dark tooltips with light text. */
class EditorStyle : public juce::LookAndFeel_V4
{
public:
    EditorStyle();

    void drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                         juce::ImageButton& button) override;

    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** The tooltip's colours: light text on a near-black panel. */
    static constexpr juce::uint32 tooltipBackground = 0xff0e0f11;
    static constexpr juce::uint32 tooltipText = 0xffdfe2e7;

private:
    /** The dense pictures of the buttons drawn so far, by the standard picture's pixel data. */
    std::map<const void*, juce::Image> denseTwins;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditorStyle)
};
