// The knob film strips: one picture per position, 129 positions from 0 to 1.

#include "Artwork.h"
#include "Canvas.h"
#include "KnobLook.h"
#include "Palette.h"

namespace
{
// Positions are k / 128, so frame 0 is 0, frame 64 is exactly 0.5 and frame 128 is 1.
constexpr int frameCount = 129;
constexpr int detail = 4; // drawn at four times the size, then averaged down

void drawRing(juce::Graphics& g, const KnobLook& look, float angle)
{
    const auto c = look.centre;
    juce::Path track;
    track.addCentredArc(c.x, c.y, look.ringRadius, look.ringRadius, 0.0f, KnobLook::startAngle,
                        KnobLook::endAngle, true);
    const juce::PathStrokeType stroke(look.ringWidth, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);
    g.setColour(Palette::ringTrack);
    g.strokePath(track, stroke);

    // Frame 0's angle equals startAngle, so the value arc and its glow are skipped; only the grey
    // track is drawn. The tolerance covers rounding in angleFor.
    if (angle <= KnobLook::startAngle + 0.001f)
        return;

    juce::Path value;
    value.addCentredArc(c.x, c.y, look.ringRadius, look.ringRadius, 0.0f, KnobLook::startAngle,
                        angle, true);
    // The glow goes first, then the solid value arc, then a thin white line along its middle.
    Canvas::glow(g, value, look.ring, look.ringWidth * 0.9f, 0.35f);
    g.setColour(look.ring);
    g.strokePath(value, stroke);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.strokePath(value, juce::PathStrokeType(look.ringWidth * 0.3f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}

void drawBody(juce::Graphics& g, const KnobLook& look)
{
    const auto c = look.centre;
    const float r = look.bodyRadius;

    juce::Path outline;
    outline.addEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
    // For the black knob, r = 15.5, so the shadow is offset about 1.86 down and reaches about 2.48
    // out.
    Canvas::dropShadow(g, outline, {0.0f, r * 0.12f}, r * 0.16f, 0.55f);

    // The skirt: a lit top and a dark bottom.
    g.setGradientFill(Canvas::vertical(Palette::knobLight, Palette::knobDark, c.y - r, c.y + r));
    g.fillPath(outline);

    // Grip lines round the skirt.
    const int grips = 36;
    for (int i = 0; i < grips; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * static_cast<float>(i) / grips;
        const auto inner = c.getPointOnCircumference(r * 0.82f, a);
        const auto outer = c.getPointOnCircumference(r * 0.97f, a);
        // getPointOnCircumference measures from 12 o'clock, so a = 0 is the top. There light is 0
        // and the line's alpha is 0.18, while at the bottom light is 1 and the alpha is 0.30.
        const float light = 0.5f - 0.5f * std::cos(a); // brighter towards the top
        g.setColour(juce::Colours::black.withAlpha(0.18f + 0.12f * light));
        g.drawLine({inner, outer}, r * 0.045f);
    }

    // Bevel: a light upper rim and a dark lower rim.
    juce::ColourGradient rim(juce::Colours::white.withAlpha(0.30f), c.x, c.y - r,
                             juce::Colours::black.withAlpha(0.50f), c.x, c.y + r, false);
    g.setGradientFill(rim);
    g.strokePath(outline, juce::PathStrokeType(r * 0.06f));

    // The cap: slightly dished, lit from above.
    const float cap = r * 0.78f;
    juce::Path capShape;
    capShape.addEllipse(c.x - cap, c.y - cap, 2 * cap, 2 * cap);
    g.setGradientFill(
        Canvas::vertical(juce::Colour(0xff2a2c32), juce::Colour(0xff34373e), c.y - cap, c.y + cap));
    g.fillPath(capShape);
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(0.10f), c.x, c.y - cap,
                               juce::Colours::transparentWhite, c.x, c.y + cap * 0.2f, false);
    g.setGradientFill(sheen);
    g.fillPath(capShape);
    juce::ColourGradient capRim(juce::Colours::black.withAlpha(0.55f), c.x, c.y - cap,
                                juce::Colours::white.withAlpha(0.14f), c.x, c.y + cap, false);
    g.setGradientFill(capRim);
    g.strokePath(capShape, juce::PathStrokeType(r * 0.05f));
}

void drawPointer(juce::Graphics& g, const KnobLook& look, float angle)
{
    const auto c = look.centre;
    const float r = look.bodyRadius;
    // The pointer runs from 0.28 r to 0.86 r along the angle; for r = 15.5 that is about 4.3 to
    // 13.3 pixels out.
    const juce::Line<float> line(c.getPointOnCircumference(r * 0.28f, angle),
                                 c.getPointOnCircumference(r * 0.86f, angle));
    juce::Path pointer;
    // addLineSegment makes a filled strip 0.13 r thick. The dark stroke around it gives an
    // outline, the fill then covers its inner half, and the round dots finish both ends.
    pointer.addLineSegment(line, r * 0.13f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.strokePath(pointer, juce::PathStrokeType(r * 0.08f));
    g.setColour(Palette::pointer);
    g.fillPath(pointer);
    g.setColour(Palette::pointer);
    g.fillEllipse(juce::Rectangle<float>(r * 0.13f, r * 0.13f).withCentre(line.getEnd()));
    g.fillEllipse(juce::Rectangle<float>(r * 0.13f, r * 0.13f).withCentre(line.getStart()));
}

juce::Image knobStrip(const KnobLook& look)
{
    std::vector<juce::Image> frames;
    frames.reserve(frameCount);
    for (int k = 0; k < frameCount; ++k)
    {
        const float angle = KnobLook::angleFor(static_cast<float>(k) / (frameCount - 1));
        // Capturing by reference is fine because supersampled calls the lambda before it returns,
        // while look and angle are still alive.
        frames.push_back(Canvas::supersampled(look.stripWidth, look.frameHeight, detail,
                                              [&](juce::Graphics& g)
                                              {
                                                  drawRing(g, look, angle);
                                                  drawBody(g, look);
                                                  drawPointer(g, look, angle);
                                              }));
    }
    // The strip is stripWidth wide and 129 × frameHeight tall, all times the density.
    return Canvas::stack(frames, look.stripWidth);
}
} // namespace

KnobLook KnobLook::black()
{
    // Fields are filled in declaration order: strip width, frame height, centre, ring radius, ring
    // width, body radius and ring colour. The strip is 54 wide while the drawing is centred at 25,
    // so the columns beyond 50 stay clear.
    return {54, 50, {25.0f, 25.0f}, 21.5f, 2.6f, 15.5f, Palette::accentBright};
}

KnobLook KnobLook::red()
{
    // This matches black() except for the strip width, 51, and the ring colour.
    return {51, 50, {25.0f, 25.0f}, 21.5f, 2.6f, 15.5f, Palette::warmBright};
}

KnobLook KnobLook::vary()
{
    return {20, 20, {10.0f, 10.0f}, 8.6f, 1.8f, 6.0f, Palette::accentBright};
}

KnobLook KnobLook::master()
{
    // The master knob's frames are 61 tall, one more than the 60 pixels that its centre at 30
    // spans.
    return {60, 61, {30.0f, 30.0f}, 26.5f, 3.0f, 19.5f, Palette::accentBright};
}

namespace Artwork
{
juce::Image blackKnobStrip()
{
    return knobStrip(KnobLook::black());
}

juce::Image redKnobStrip()
{
    return knobStrip(KnobLook::red());
}

juce::Image varyKnobStrip()
{
    return knobStrip(KnobLook::vary());
}

juce::Image masterKnobStrip()
{
    return knobStrip(KnobLook::master());
}
} // namespace Artwork
