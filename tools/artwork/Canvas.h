#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** Helpers for drawing the artwork: anti-aliased drawing at a larger scale, frame strips and
    two-state images, and the few shapes several pictures share. */
namespace Canvas
{
using Draw = std::function<void(juce::Graphics&)>;

/** The density the pictures are drawn at: 1 for the standard set, 2 for the set with twice
    the pixels each way that sharp high-density screens and large windows use. Every size the
    drawing functions give stays in standard pixels; the images come out `density` times as
    large. */
void setDensity(int density);
int density();

/** A transparent ARGB image of the given size (times the density), drawn by draw at `factor` times
   the size and averaged down block by block, which smooths edges more than drawing at the final
   size. */
juce::Image supersampled(int width, int height, int factor, const Draw& draw);

/** The same picture without an alpha channel (for pictures opaque everywhere). */
juce::Image opaque(const juce::Image& picture);

/** Images of the same width and format stacked top to bottom: a film strip or a two-state
    picture. The width is in standard pixels. */
juce::Image stack(const std::vector<juce::Image>& pictures, int width);

/** A soft shadow: the path filled several times with growing, fading outlines. */
void dropShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float radius,
                float opacity);

/** A glow around a shape in the given colour. */
void glow(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius,
          float opacity);

/** A vertical gradient fill between two colours over the given span. */
juce::ColourGradient vertical(juce::Colour top, juce::Colour bottom, float y0, float y1);

/** A rounded button body: shadow, gradient face, a light top edge and an outline. */
void buttonBody(juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed,
                juce::Colour faceTop, juce::Colour faceBottom, juce::Colour edge);
} // namespace Canvas
