/*
 * Draws the window's image buttons from a density-2 copy of their picture when the graphics
 * context asks for one, and sizes, places and paints its tooltips. Dense copies are made on first
 * draw and kept in denseTwins for the life of the style, keyed by the standard picture's pixel
 * data. The tooltip colours set in the constructor are read back through findColour when drawing.
 */
#include "EditorStyle.h"

#include "../resources/EmbeddedArt.h"

namespace
{
constexpr float tooltipFontHeight = 14.0f;
}

EditorStyle::EditorStyle()
{
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(tooltipBackground));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(tooltipText));
    setColour(juce::TooltipWindow::outlineColourId, juce::Colour(0xff3d8ef0));
}

void EditorStyle::drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY,
                                  int imageW, int imageH, const juce::Colour& overlayColour,
                                  float imageOpacity, juce::ImageButton& button)
{
    // The button lays its picture out in units; at density 2 the dense twin fills that place.
    juce::Image toDraw = *image;
    // Each picture is converted at most once: a failed conversion is cached too, and an invalid
    // twin leaves the standard picture to be drawn.
    if (EmbeddedArt::densityFor(g) > 1)
    {
        const void* key = image->getPixelData();
        auto found = denseTwins.find(key);
        if (found == denseTwins.end())
            found = denseTwins.emplace(key, EmbeddedArt::twin(*image, 2)).first;
        if (found->second.isValid())
            toDraw = found->second;
    }

    const juce::Rectangle<int> place(imageX, imageY, imageW, imageH);
    g.setOpacity(imageOpacity);
    g.drawImage(toDraw, place.toFloat(), juce::RectanglePlacement::stretchToFit, false);
    // The second pass fills the picture's alpha shape with the overlay colour, so only its opaque
    // pixels are tinted.
    if (!overlayColour.isTransparent())
    {
        g.setColour(overlayColour);
        g.drawImage(toDraw, place.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    }
    juce::ignoreUnused(button);
}

juce::Rectangle<int> EditorStyle::getTooltipBounds(const juce::String& tipText,
                                                   juce::Point<int> screenPos,
                                                   juce::Rectangle<int> parentArea)
{
    const juce::Font font(tooltipFontHeight);
    // Example: text 100 pixels wide gives a 116 by 24 box, and the width is capped at 400. The box
    // sits left of or above the pointer when the pointer is in the right or lower half of
    // parentArea, and is then moved inside that area.
    const int width = juce::jmin(400, font.getStringWidth(tipText) + 16);
    const int height = static_cast<int>(tooltipFontHeight) + 10;
    return juce::Rectangle<int>(
               screenPos.x > parentArea.getCentreX() ? screenPos.x - width - 12 : screenPos.x + 24,
               screenPos.y > parentArea.getCentreY() ? screenPos.y - height - 6 : screenPos.y + 6,
               width, height)
        .constrainedWithin(parentArea);
}

void EditorStyle::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> area(static_cast<float>(width), static_cast<float>(height));
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle(area.reduced(0.5f), 3.0f, 1.0f);
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    g.setFont(tooltipFontHeight);
    g.drawFittedText(text, juce::Rectangle<int>(width, height).reduced(8, 2),
                     juce::Justification::centredLeft, 1);
}
