/*
 * Renders artwork off-screen at a raised scale and turns the results into finished images. A
 * file-wide density set by setDensity multiplies every pixel size that supersampled and stack
 * produce, so callers keep working in standard units. Each call reads the density when it runs, so
 * it must be set before any image of a set is built. supersampled draws through a scale transform
 * into a large transparent ARGB image, and downsample averages it back to density times the
 * requested size. stack copies finished images row by row into one tall strip. The shape helpers
 * draw straight onto the Graphics they are handed, so inside a Draw callback their sizes are
 * scaled along with everything else.
 */
#include "Canvas.h"

#include <cstring>

namespace Canvas
{
namespace
{
// Starts at 1, the standard set, and is read at call time by supersampled, stack and density().
int currentDensity = 1;

/** Averages each factor x factor block of a premultiplied ARGB image into one pixel. */
juce::Image downsample(const juce::Image& large, int factor)
{
    // Integer division drops leftover rows and columns: a 97-pixel-wide image with factor 4 gives
    // 24 columns, and the last source column is ignored. Images from supersampled are always exact
    // multiples, so nothing is lost there.
    const int width = large.getWidth() / factor;
    const int height = large.getHeight() / factor;
    juce::Image small(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    const juce::Image::BitmapData in(large, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out(small, juce::Image::BitmapData::writeOnly);
    // Each byte is averaged on its own; because the pixels are premultiplied, averaging colour and
    // alpha separately still gives the right blended colour.
    const int area = factor * factor;

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // An int holds the worst case easily: factor 4 sums 16 bytes of at most 255, which is
            // 4080.
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
            {
                // Leftmost pixel of the block on this source row; dx steps across it by the
                // bitmap's pixel stride.
                const auto* row = in.getPixelPointer(x * factor, y * factor + dy);
                for (int dx = 0; dx < factor; ++dx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[dx * in.pixelStride + c];
            }
            auto* target = out.getPixelPointer(x, y);
            // Adding half the area rounds to nearest instead of down: with factor 4, a sum of 24
            // gives (24 + 8) / 16 = 2 rather than 1.
            for (int c = 0; c < 4; ++c)
                target[c] = static_cast<juce::uint8>((sum[c] + area / 2) / area);
        }
    }
    return small;
}
} // namespace

// Only images built after this call are affected; images made earlier keep their size.
void setDensity(int density)
{
    currentDensity = density;
}

int density()
{
    return currentDensity;
}

juce::Image supersampled(int width, int height, int factor, const Draw& draw)
{
    // For example, width 32, factor 4 and density 2 give a scale of 8, so the large image is 256
    // pixels wide, and averaging by 4 leaves 64, which is 32 times the density.
    const int scale = factor * currentDensity;
    juce::Image large(juce::Image::ARGB, width * scale, height * scale, true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(large);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        draw(g);
    }
    // With factor 1 the image is already density-sized, so it is returned without averaging.
    return factor == 1 ? large : downsample(large, factor);
}

juce::Image opaque(const juce::Image& picture)
{
    return picture.convertedToFormat(juce::Image::RGB);
}

juce::Image stack(const std::vector<juce::Image>& pictures, int standardWidth)
{
    // Only the width is scaled here; the input heights already include the density, so they are
    // summed as they are.
    const int width = standardWidth * currentDensity;
    int height = 0;
    for (const auto& picture : pictures)
        height += picture.getHeight();

    // The strip takes the first picture's format; an empty list gives a zero-height ARGB strip.
    const auto format = pictures.empty() ? juce::Image::ARGB : pictures.front().getFormat();
    juce::Image strip(format, width, height, true, juce::SoftwareImageType());
    int y = 0;
    for (const auto& picture : pictures)
    {
        // The raw row copy below relies on each picture sharing the strip's pixel layout; this
        // check runs only in debug builds.
        jassert(picture.getFormat() == format);
        juce::Image::BitmapData source(picture, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target(strip, 0, y, width, picture.getHeight(),
                                       juce::Image::BitmapData::writeOnly);
        // A narrower picture leaves the rest of its rows cleared, because the strip was created
        // cleared; a wider one is cut at the strip's width.
        const int columns = juce::jmin(width, picture.getWidth());
        for (int row = 0; row < picture.getHeight(); ++row)
            std::memcpy(target.getLinePointer(row), source.getLinePointer(row),
                        static_cast<std::size_t>(columns * source.pixelStride));
        y += picture.getHeight();
    }
    return strip;
}

void dropShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float radius,
                float opacity)
{
    const int steps = 6;
    // A copy, so the caller's path is not moved.
    auto moved = shape;
    moved.applyTransform(juce::AffineTransform::translation(offset));
    // The outlines are drawn from widest to narrowest, each at opacity / 6, and they overlap more
    // towards the edge. With radius 1.5 and opacity 0.45, the strokes run from 3.0 down to 0.5
    // wide at 0.075 alpha each, and the shape itself is then filled at the full 0.45.
    for (int i = steps; i >= 1; --i)
    {
        const float width = radius * static_cast<float>(i) / steps;
        g.setColour(juce::Colours::black.withAlpha(opacity / steps));
        g.strokePath(moved, juce::PathStrokeType(width * 2.0f, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }
    g.setColour(juce::Colours::black.withAlpha(opacity));
    g.fillPath(moved);
}

void glow(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius,
          float opacity)
{
    const int steps = 6;
    // These are the same fading rings as dropShadow, but with no offset and no fill. The inner
    // half of each stroke lies inside the shape and is hidden wherever the shape is filled
    // afterwards.
    for (int i = steps; i >= 1; --i)
    {
        const float width = radius * static_cast<float>(i) / steps;
        g.setColour(colour.withAlpha(opacity / steps));
        g.strokePath(shape, juce::PathStrokeType(width * 2.0f, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }
}

juce::ColourGradient vertical(juce::Colour top, juce::Colour bottom, float y0, float y1)
{
    // Both ends have x = 0, so the colour changes only with y.
    return juce::ColourGradient(top, 0.0f, y0, bottom, 0.0f, y1, false);
}

void buttonBody(juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed,
                juce::Colour faceTop, juce::Colour faceBottom, juce::Colour edge)
{
    juce::Path body;
    body.addRoundedRectangle(area, corner);
    // The shadow goes down first so that the body's fill covers all of it except the fringe.
    if (!pressed)
        dropShadow(g, body, {0.0f, 1.0f}, 1.5f, 0.45f);

    // Pressing swaps the ends of the face gradient, and it also drops the shadow and the top
    // highlight.
    g.setGradientFill(vertical(pressed ? faceBottom : faceTop, pressed ? faceTop : faceBottom,
                               area.getY(), area.getBottom()));
    g.fillPath(body);

    if (!pressed)
    {
        g.setColour(juce::Colours::white.withAlpha(0.08f));
        // The highlight is inset by the corner radius so it stays on the straight part of the top
        // edge, 0.75 below it.
        g.drawLine(area.getX() + corner, area.getY() + 0.75f, area.getRight() - corner,
                   area.getY() + 0.75f, 0.8f);
    }
    // The outline goes last so it sits over the shadow and the face.
    g.setColour(edge);
    g.strokePath(body, juce::PathStrokeType(0.8f));
}
} // namespace Canvas
