// The small two-state buttons: a key with an icon, unlit in the top half and lit (switched on or
// held down) in the bottom half.

#include "Artwork.h"
#include "Canvas.h"
#include "Palette.h"

namespace
{
// Keys are drawn at four times their size and then averaged down by Canvas::supersampled.
constexpr int detail = 4;
using Glyph = std::function<void(juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

/** One state of a key: body, then the glyph in the body's middle. */
juce::Image keyState(int width, int height, juce::Rectangle<float> body, bool lit,
                     const Glyph& glyph)
{
    // The glyph is given the body rectangle in standard pixels; the scale transform inside
    // supersampled enlarges it along with the body.
    return Canvas::supersampled(
        width, height, detail,
        [&](juce::Graphics& g)
        {
            const float corner = 3.0f;
            // In the lit state the glow goes down before the body, so the body's fill hides the
            // glow's inner half. Passing pressed = true swaps the face gradient ends, so the top
            // starts at Palette::accent.
            if (lit)
            {
                juce::Path shape;
                shape.addRoundedRectangle(body, corner);
                Canvas::glow(g, shape, Palette::accent, 1.5f, 0.5f);
                Canvas::buttonBody(g, body, corner, true, juce::Colour(0xff0a4a95), Palette::accent,
                                   Palette::accentBright.withAlpha(0.9f));
                glyph(g, body, juce::Colours::white);
            }
            else
            {
                Canvas::buttonBody(g, body, corner, false, juce::Colour(0xff2c2f35),
                                   juce::Colour(0xff1f2125), juce::Colour(0xff3a3e46));
                glyph(g, body, Palette::iconIdle);
            }
        });
}

/** A two-state key filling a picture of width x (2 x height), inset by one pixel. */
juce::Image key(int width, int height, const Glyph& glyph)
{
    // For a 32 × 18 key, reduced(0.75) gives 0.75, 0.75, 30.5 × 16.5. Trimming the bottom then
    // cuts the height to 15.75, which leaves 1.5 pixels under the body where the unlit shadow,
    // offset 1 downwards, can show.
    const auto body =
        juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height))
            .reduced(0.75f, 0.75f)
            .withTrimmedBottom(0.75f);
    // The unlit state is stacked first, so the picture is width × (2 × height) with the lit state
    // in the lower half, all times the density.
    return Canvas::stack(
        {keyState(width, height, body, false, glyph), keyState(width, height, body, true, glyph)},
        width);
}

juce::Rectangle<float> square(juce::Rectangle<float> area, float size)
{
    // This square of the given size is centred on the area; the glyphs size their marks against
    // it.
    return juce::Rectangle<float>(size, size).withCentre(area.getCentre());
}

void play(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // The triangle's flat side lies on the left of an 8 × 8 box and its point is at the middle of
    // the right side; the whole box is nudged 0.6 to the right.
    const auto box = square(area, 8.0f).translated(0.6f, 0.0f);
    juce::Path triangle;
    triangle.addTriangle(box.getX(), box.getY(), box.getX(), box.getBottom(), box.getRight(),
                         box.getCentreY());
    g.setColour(colour);
    g.fillPath(triangle);
}

void phase(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto box = square(area, 10.0f);
    g.setColour(colour);
    // The circle is reduced by 1.2 so the 1.5-wide stroke stays inside the 10-pixel box. The slash
    // runs corner to corner, inset by 0.5.
    g.drawEllipse(box.reduced(1.2f), 1.5f);
    g.drawLine(box.getX() + 0.5f, box.getBottom() - 0.5f, box.getRight() - 0.5f, box.getY() + 0.5f,
               1.5f);
}

void reverse(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // An arrow pointing back over a wave.
    const auto c = area.getCentre();
    juce::Path arrow;
    // The shaft runs leftwards from c.x + 7 to c.x - 5 at c.y - 1.5, and the head's tip reaches
    // c.x - 8 on the same line.
    arrow.startNewSubPath(c.x + 7.0f, c.y - 1.5f);
    arrow.lineTo(c.x - 5.0f, c.y - 1.5f);
    g.setColour(colour);
    g.strokePath(arrow, juce::PathStrokeType(1.5f));
    juce::Path head;
    head.addTriangle(c.x - 8.0f, c.y - 1.5f, c.x - 4.0f, c.y - 5.0f, c.x - 4.0f, c.y + 2.0f);
    g.fillPath(head);
    juce::Path wave;
    wave.startNewSubPath(c.x - 7.0f, c.y + 3.5f);
    // There are 28 steps of 0.5, so the wave spans 14 pixels, from c.x - 7 to c.x + 7, with an
    // amplitude of 1.3.
    for (int i = 1; i <= 28; ++i)
    {
        const float x = c.x - 7.0f + static_cast<float>(i) * 0.5f;
        wave.lineTo(x, c.y + 3.5f + 1.3f * std::sin(static_cast<float>(i) * 0.45f));
    }
    g.strokePath(wave, juce::PathStrokeType(1.1f));
}

void exportSample(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // A tray with an arrow coming out of it: the sound is written to a file.
    const auto c = area.getCentre();
    juce::Path tray;
    tray.startNewSubPath(c.x - 6.0f, c.y + 0.5f);
    tray.lineTo(c.x - 6.0f, c.y + 5.0f);
    tray.lineTo(c.x + 6.0f, c.y + 5.0f);
    tray.lineTo(c.x + 6.0f, c.y + 0.5f);
    g.setColour(colour);
    // Mitered joins and square caps keep the tray's corners and ends sharp.
    g.strokePath(tray, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::square));
    // The stem rises from 2.5 below the centre to 3 above it. The head's base lies at c.y - 2.5,
    // so the stem's top is covered by the filled head.
    g.drawLine(c.x, c.y + 2.5f, c.x, c.y - 3.0f, 1.5f);
    juce::Path head;
    head.addTriangle(c.x - 3.5f, c.y - 2.5f, c.x + 3.5f, c.y - 2.5f, c.x, c.y - 6.5f);
    g.fillPath(head);
}

void power(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre().translated(0.0f, 0.5f);
    juce::Path arc;
    // JUCE arc angles run clockwise from 12 o'clock. Going from 0.75 to 2π − 0.75 leaves a
    // 1.5-radian gap centred at the top, and the vertical line below drops into that gap.
    arc.addCentredArc(c.x, c.y, 4.2f, 4.2f, 0.0f, 0.75f, juce::MathConstants<float>::twoPi - 0.75f,
                      true);
    g.setColour(colour);
    g.strokePath(arc, juce::PathStrokeType(1.4f, juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
    g.drawLine(c.x, c.y - 6.0f, c.x, c.y - 0.8f, 1.4f);
}

void note(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    g.setColour(colour);
    // Note head, stem and flag.
    g.addTransform(juce::AffineTransform::rotation(-0.35f, c.x - 2.5f, c.y + 3.5f));
    g.fillEllipse(c.x - 5.5f, c.y + 1.5f, 5.5f, 4.0f);
    g.addTransform(juce::AffineTransform::rotation(0.35f, c.x - 2.5f, c.y + 3.5f));
    // The stem rises from inside the head to c.y - 6, where the flag's curve starts.
    g.drawLine(c.x - 0.4f, c.y + 3.0f, c.x - 0.4f, c.y - 6.0f, 1.3f);
    juce::Path flag;
    flag.startNewSubPath(c.x - 0.4f, c.y - 6.0f);
    flag.cubicTo(c.x + 1.5f, c.y - 4.0f, c.x + 5.0f, c.y - 3.5f, c.x + 3.5f, c.y + 0.5f);
    g.strokePath(flag, juce::PathStrokeType(1.3f, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

void chevron(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool right)
{
    const auto c = area.getCentre();
    // The sign mirrors every x offset, so one path serves both directions.
    const float d = right ? 1.0f : -1.0f;
    juce::Path p;
    p.startNewSubPath(c.x - 2.5f * d, c.y - 5.0f);
    p.lineTo(c.x + 2.5f * d, c.y);
    p.lineTo(c.x - 2.5f * d, c.y + 5.0f);
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered,
                                         juce::PathStrokeType::rounded));
}

/** A hooked arrow: back (undo) turns to the left, forward (redo) to the right. */
void historyArrow(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool back)
{
    const auto c = area.getCentre().translated(0.0f, 0.5f);
    // For back, d is 1: the hook starts at the lower right and curves into a line running left,
    // and the head's tip ends up at c.x - 7. For forward, all of this is mirrored.
    const float d = back ? 1.0f : -1.0f;
    juce::Path hook;
    hook.startNewSubPath(c.x + 5.5f * d, c.y + 5.0f);
    hook.lineTo(c.x + 5.5f * d, c.y + 1.0f);
    hook.quadraticTo(c.x + 5.5f * d, c.y - 3.5f, c.x + 1.0f * d, c.y - 3.5f);
    hook.lineTo(c.x - 3.0f * d, c.y - 3.5f);
    g.setColour(colour);
    g.strokePath(hook, juce::PathStrokeType(1.8f, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    juce::Path head;
    head.addTriangle(c.x - 7.0f * d, c.y - 3.5f, c.x - 2.5f * d, c.y - 7.5f, c.x - 2.5f * d,
                     c.y + 0.5f);
    g.fillPath(head);
}

/** Three waves on top of one another: the layers sound together. */
void layersTogether(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    g.setColour(colour);
    for (int row = 0; row < 3; ++row)
    {
        juce::Path wave;
        // The rows sit at c.y - 5, c.y and c.y + 5.
        const float y = c.y - 5.0f + 5.0f * static_cast<float>(row);
        wave.startNewSubPath(c.x - 11.0f, y);
        // There are 44 steps of 0.5, so each wave spans 22 pixels. The envelope decays from about
        // 0.97 to about 0.23, and the frequency grows by row: 0.5, 0.62 and 0.74 radians per step.
        for (int i = 1; i <= 44; ++i)
        {
            const float x = c.x - 11.0f + static_cast<float>(i) * 0.5f;
            const float envelope = std::exp(-static_cast<float>(i) / 30.0f);
            wave.lineTo(x, y - 2.2f * envelope *
                                   std::sin(static_cast<float>(i) *
                                            (0.5f + 0.12f * static_cast<float>(row))));
        }
        g.strokePath(wave, juce::PathStrokeType(1.2f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

/** Three segments one after another, divided by cuts: the layers sound in turn. */
void layersInTurn(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    const float widths[] = {5.0f, 7.0f, 10.0f};
    const float heights[] = {12.0f, 8.0f, 5.0f};
    // The segments of widths 5, 7 and 10, with gaps of 3, span 28 pixels, from c.x - 13 to c.x +
    // 15. Their heights shrink from 12 to 5, and each is centred on c.y.
    float x = c.x - 13.0f;
    g.setColour(colour);
    for (int i = 0; i < 3; ++i)
    {
        g.fillRoundedRectangle(x, c.y - heights[i] / 2, widths[i], heights[i], 1.0f);
        x += widths[i] + 3.0f;
    }
}

void similar(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Two waves of one shape, one over the other: sounds alike.
    const auto c = area.getCentre();
    g.setColour(colour);
    // The same wave is drawn twice, 2.6 above and 2.6 below the centre.
    for (const float dy : {-2.6f, 2.6f})
    {
        juce::Path wave;
        wave.startNewSubPath(c.x - 7.0f, c.y + dy);
        for (int i = 1; i <= 28; ++i)
        {
            const float x = c.x - 7.0f + static_cast<float>(i) * 0.5f;
            wave.lineTo(x, c.y + dy - 1.6f * std::sin(static_cast<float>(i) * 0.45f));
        }
        g.strokePath(wave, juce::PathStrokeType(1.4f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void matchedLevels(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Bars of different heights under one line: heard at one loudness.
    const auto c = area.getCentre();
    const float heights[] = {4.0f, 7.0f, 5.0f};
    g.setColour(colour);
    // The bars sit at c.x - 6.5, c.x - 1.5 and c.x + 3.5, each 3 wide, with their bottoms on c.y +
    // 5. The level line spans 16 pixels at c.y - 4.
    for (int i = 0; i < 3; ++i)
        g.fillRoundedRectangle(c.x - 6.5f + 5.0f * static_cast<float>(i), c.y + 5.0f - heights[i],
                               3.0f, heights[i], 0.8f);
    g.drawLine(c.x - 8.0f, c.y - 4.0f, c.x + 8.0f, c.y - 4.0f, 1.3f);
}

void padlock(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool closed)
{
    const auto c = area.getCentre();
    const juce::Rectangle<float> body(c.x - 4.0f, c.y - 1.0f, 8.0f, 6.0f);
    g.setColour(colour);
    g.fillRoundedRectangle(body, 1.0f);
    juce::Path shackle;
    const float left = c.x - 2.6f;
    const float right = c.x + 2.6f;
    const float top = c.y - 5.5f;
    shackle.startNewSubPath(left, c.y - 1.0f);
    shackle.lineTo(left, top + 2.6f);
    // The arc continues the current subpath: it runs from 9 o'clock over the top to 3 o'clock,
    // with radius 2.6 about top + 2.6, so its highest point is at c.y - 5.5.
    shackle.addCentredArc(c.x, top + 2.6f, 2.6f, 2.6f, 0.0f, -juce::MathConstants<float>::halfPi,
                          juce::MathConstants<float>::halfPi);
    // Closed, the right leg comes down to the body's top. Open, it stops 1 pixel below the arc's
    // end, and the whole shackle is then lifted 1.3 pixels clear of the body.
    shackle.lineTo(right, closed ? c.y - 1.0f : top + 3.6f);
    auto placed = shackle;
    if (!closed)
        placed.applyTransform(juce::AffineTransform::translation(0.0f, -1.3f));
    g.strokePath(placed, juce::PathStrokeType(1.3f));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // A dark dot on the body, drawn after the body so it sits on top.
    g.fillEllipse(c.x - 0.9f, c.y + 0.8f, 1.8f, 1.8f);
}
} // namespace

namespace Artwork
{
juce::Image playButton()
{
    // An 18 × 18 key gives a picture of 18 × 36 at density 1.
    return key(18, 18, play);
}

juce::Image phaseFlipButton()
{
    return key(32, 18, phase);
}

juce::Image reverseButton()
{
    return key(32, 18, reverse);
}

juce::Image folderButton()
{
    return key(32, 18, exportSample);
}

juce::Image similarButton()
{
    return key(32, 18, similar);
}

juce::Image matchedAuditionButton()
{
    return key(32, 18, matchedLevels);
}

juce::Image onOffButton()
{
    return key(18, 18, power);
}

juce::Image noteButton()
{
    return key(32, 18, note);
}

juce::Image multiButton()
{
    // The layer keys are larger, 40 × 25, to fit glyphs up to 28 pixels wide.
    return key(40, 25, layersTogether);
}

juce::Image cutButton()
{
    return key(40, 25, layersInTurn);
}

juce::Image previousButton()
{
    return key(25, 25,
               [](juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
               { chevron(g, a, c, false); });
}

juce::Image nextButton()
{
    return key(25, 25,
               [](juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
               { chevron(g, a, c, true); });
}

juce::Image undoButton()
{
    return key(30, 25,
               [](juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
               { historyArrow(g, a, c, true); });
}

juce::Image redoButton()
{
    return key(30, 25,
               [](juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
               { historyArrow(g, a, c, false); });
}

juce::Image lockButton()
{
    // This key is built without key(): it is 17 × 17, its body is inset by 1 on every side with no
    // extra bottom trim, and the lit lower half shows the padlock closed.
    const auto body = juce::Rectangle<float>(0.0f, 0.0f, 17.0f, 17.0f).reduced(1.0f);
    const auto state = [body](bool closed)
    {
        return keyState(17, 17, body, closed,
                        [closed](juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
                        { padlock(g, a, c, closed); });
    };
    return Canvas::stack({state(false), state(true)}, 17);
}
} // namespace Artwork
