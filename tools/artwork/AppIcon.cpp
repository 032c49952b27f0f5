// The Standalone's icon for desktop menus: the window's dark panel as a rounded tile holding a
// round screen, on which three decaying waves (the three layers) add up to one bright hit.

#include "Artwork.h"
#include "Canvas.h"
#include "Palette.h"

#include <cmath>

namespace
{
// The icon's side in pixels: it sets both the image size and the full square the tile is inset
// from.
constexpr int size = 256;

/** A decaying wave across the screen: its amplitude, frequency and decay in screen units. */
juce::Path decayingWave(juce::Rectangle<float> screen, float amplitude, float cycles, float decay,
                        float phase)
{
    // Samples the wave at steps + 1 evenly spaced points from the screen's left edge to its right
    // edge and joins them with straight segments.
    juce::Path wave;
    const int steps = 400;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // An exponential decay times a ramp that climbs from 0 to 1 over the first fortieth of the
        // width, so the wave starts on the centre line instead of jumping; at t = 0.0125 the ramp
        // is 0.5, and with decay 3.5 the wave has fallen to exp(-3.5), about 0.03, at the right
        // edge.
        const float envelope = std::exp(-decay * t) * std::min(1.0f, t * 40.0f);
        const float y =
            amplitude * envelope * std::sin(juce::MathConstants<float>::twoPi * cycles * t + phase);
        // An amplitude of 1 reaches half the screen's height from its centre; y is subtracted
        // because rows grow downward, so positive values rise.
        const juce::Point<float> point(screen.getX() + t * screen.getWidth(),
                                       screen.getCentreY() - y * screen.getHeight() * 0.5f);
        if (i == 0)
            wave.startNewSubPath(point);
        else
            wave.lineTo(point);
    }
    return wave;
}
} // namespace

namespace Artwork
{
juce::Image appIcon()
{
    return Canvas::supersampled(
        size, size, 4,
        [](juce::Graphics& g)
        {
            const auto full = juce::Rectangle<float>(0.0f, 0.0f, size, size);
            // Inset by 12 on each side, the 256 square leaves a 232 square tile.
            const auto tile = full.reduced(12.0f);
            juce::Path tileShape;
            tileShape.addRoundedRectangle(tile, 44.0f);
            // Shadows and glows are drawn before their fills, so each fill paints over whatever
            // part of them lies inside the shape.
            Canvas::dropShadow(g, tileShape, {0.0f, 4.0f}, 6.0f, 0.5f);
            g.setGradientFill(Canvas::vertical(Palette::panelTop, Palette::windowBottom,
                                               tile.getY(), tile.getBottom()));
            g.fillPath(tileShape);
            g.setColour(Palette::panelEdge);
            g.strokePath(tileShape, juce::PathStrokeType(3.0f));

            // The round screen with its faint grid line and an accent rim.
            const auto screen = tile.reduced(28.0f);
            juce::Path screenShape;
            screenShape.addEllipse(screen);
            Canvas::glow(g, screenShape, Palette::accent, 6.0f, 0.45f);
            g.setColour(Palette::screenFill);
            g.fillPath(screenShape);
            // Clipping to the ellipse keeps the centre line and every wave inside the round
            // screen; the state is restored before the rim so that its stroke, which straddles the
            // edge, is not cut in half.
            g.saveState();
            g.reduceClipRegion(screenShape);
            g.setColour(Palette::screenCentre);
            g.drawHorizontalLine(static_cast<int>(screen.getCentreY()), screen.getX(),
                                 screen.getRight());

            // The screen is 176 square (232 less 28 on each side), so the waves run in a 148 by
            // 116 area.
            const auto waves = screen.reduced(14.0f, 30.0f);
            // One table drives both the three separate strokes and their sum, so the bright curve
            // is exactly the total of the waves drawn beneath it.
            const struct
            {
                float amplitude, cycles, decay, phase;
                juce::Colour colour;
            } layers[] = {{0.9f, 3.0f, 3.5f, 0.0f, Palette::accentDim},
                          {0.55f, 9.0f, 6.0f, 0.8f, Palette::accent},
                          {0.35f, 21.0f, 9.0f, 1.9f, Palette::warm}};
            for (const auto& layer : layers)
            {
                g.setColour(layer.colour.withAlpha(0.85f));
                g.strokePath(
                    decayingWave(waves, layer.amplitude, layer.cycles, layer.decay, layer.phase),
                    juce::PathStrokeType(3.0f, juce::PathStrokeType::curved,
                                         juce::PathStrokeType::rounded));
            }

            // Their sum, bright on top.
            juce::Path sum;
            // The sum repeats decayingWave's formula for each layer instead of adding paths;
            // scaling by 0.55 keeps it on the screen, as the amplitudes add to 1.8 and 1.8 × 0.55
            // = 0.99 of the half height.
            const int steps = 500;
            for (int i = 0; i <= steps; ++i)
            {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                float y = 0.0f;
                for (const auto& layer : layers)
                    y += layer.amplitude * std::exp(-layer.decay * t) * std::min(1.0f, t * 40.0f) *
                         std::sin(juce::MathConstants<float>::twoPi * layer.cycles * t +
                                  layer.phase);
                const juce::Point<float> point(waves.getX() + t * waves.getWidth(),
                                               waves.getCentreY() -
                                                   0.55f * y * waves.getHeight() * 0.5f);
                if (i == 0)
                    sum.startNewSubPath(point);
                else
                    sum.lineTo(point);
            }
            Canvas::glow(g, sum, Palette::accentBright, 3.0f, 0.5f);
            g.setColour(Palette::text);
            g.strokePath(sum, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
            g.restoreState();

            g.setColour(Palette::accentBright.withAlpha(0.9f));
            g.strokePath(screenShape, juce::PathStrokeType(4.0f));
        });
}
} // namespace Artwork
