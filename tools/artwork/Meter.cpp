// The level meter's strip: frame k lights the k leftmost LEDs of one row. Every frame draws only
// in its upper half, so one strip serves both rows (the meter copies the right channel's frame
// half a frame lower).

#include "Artwork.h"
#include "Canvas.h"
#include "MeterLook.h"

namespace
{
void drawLitSegment(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path shape;
    shape.addRoundedRectangle(area, 1.0f);
    Canvas::glow(g, shape, colour, 1.6f, 0.45f);
    g.setGradientFill(Canvas::vertical(colour.brighter(0.35f), colour.darker(0.25f), area.getY(),
                                       area.getBottom()));
    g.fillPath(shape);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.fillRect(area.withHeight(1.0f).reduced(1.0f, 0.0f).translated(0.0f, 1.0f));
}
} // namespace

namespace Artwork
{
juce::Image ledStrip()
{
    std::vector<juce::Image> frames;
    for (int lit = 0; lit < 20; ++lit)
    {
        frames.push_back(Canvas::supersampled(
            MeterLook::width, 30, 4,
            [lit](juce::Graphics& g)
            {
                for (int s = 0; s < lit && s < MeterLook::segments; ++s)
                    drawLitSegment(g, MeterLook::segment(s, 0).toFloat(), MeterLook::colour(s));
            }));
    }
    return Canvas::stack(frames, MeterLook::width);
}
} // namespace Artwork
