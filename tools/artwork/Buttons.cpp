// The lettered buttons: spin, hold, nudge, save, delete and the quality switch.

#include "Artwork.h"
#include "Canvas.h"
#include "Palette.h"

namespace
{
// Supersampling factor for every button drawn in this file.
constexpr int detail = 4;

/** A lettered key: unlit in the top half, lit (on or held down) in the bottom half. The body
    lies at `body` inside a picture of width x height per state. */
juce::Image
letteredKey(int width, int height, juce::Rectangle<float> body, float corner,
            const juce::Font& font, const juce::String& text,
            const std::function<void(juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& glyph,
            bool toggle)
{
    // Renders one state; it is called for the unlit and then the lit state, which Canvas::stack
    // lays top to bottom.
    const auto state = [&](bool lit)
    {
        return Canvas::supersampled(
            width, height, detail,
            [&](juce::Graphics& g)
            {
                const juce::Colour ink = lit ? juce::Colours::white : Palette::text;
                // Three looks: a lit toggle gets a glowing accent body, a lit momentary key a dark
                // body pushed down half a pixel, and an unlit key the raised body.
                if (lit && toggle)
                {
                    juce::Path shape;
                    shape.addRoundedRectangle(body, corner);
                    Canvas::glow(g, shape, Palette::accent, 2.0f, 0.45f);
                    Canvas::buttonBody(g, body, corner, true, juce::Colour(0xff0a4a95),
                                       Palette::accent, Palette::accentBright);
                }
                else if (lit)
                {
                    Canvas::buttonBody(g, body.translated(0.0f, 0.5f), corner, true,
                                       juce::Colour(0xff26292f), juce::Colour(0xff17181b),
                                       Palette::accent);
                }
                else
                {
                    Canvas::buttonBody(g, body, corner, false, juce::Colour(0xff2e3137),
                                       juce::Colour(0xff1f2125), juce::Colour(0xff3c4048));
                }

                // The content area loses 6 px on each side and follows the pressed body's
                // half-pixel drop.
                auto inner =
                    body.reduced(6.0f, 0.0f).translated(0.0f, lit && !toggle ? 0.5f : 0.0f);
                // Glyph and text are measured together and the pair is centred: for HOLD the inner
                // area is 102 × 50, so the glyph takes 35 px and the gap 5 before the word.
                // Without a glyph both are 0 and the text is centred alone.
                const float glyphWidth = glyph != nullptr ? inner.getHeight() * 0.7f : 0.0f;
                const float textWidth = font.getStringWidthFloat(text);
                const float gap = glyph != nullptr ? 5.0f : 0.0f;
                const float total = glyphWidth + gap + textWidth;
                auto row = inner.withSizeKeepingCentre(total, inner.getHeight());
                if (glyph != nullptr)
                    glyph(g, row.removeFromLeft(glyphWidth),
                          lit && !toggle ? Palette::accentBright : ink);
                row.removeFromLeft(gap);
                g.setColour(lit && !toggle ? Palette::accentBright : ink);
                g.setFont(font);
                g.drawText(text, row, juce::Justification::centredLeft, false);
            });
    };
    return Canvas::stack({state(false), state(true)}, width);
}

void holdGlyph(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // A pin: the layer's folder stays put.
    const auto c = area.getCentre();
    g.setColour(colour);
    juce::Path head;
    // The pin head: a rounded cap over two triangles that together form a trapezoid widening
    // downward, then a crossbar and the needle.
    head.addRoundedRectangle(c.x - 4.0f, c.y - 7.0f, 8.0f, 3.0f, 1.0f);
    head.addTriangle(c.x - 3.0f, c.y - 4.5f, c.x + 3.0f, c.y - 4.5f, c.x + 4.5f, c.y + 1.0f);
    head.addTriangle(c.x - 3.0f, c.y - 4.5f, c.x + 4.5f, c.y + 1.0f, c.x - 4.5f, c.y + 1.0f);
    g.fillPath(head);
    g.fillRect(c.x - 5.5f, c.y + 0.5f, 11.0f, 1.6f);
    g.drawLine(c.x, c.y + 2.0f, c.x, c.y + 7.5f, 1.2f);
}

void nudgeGlyph(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Step to the next file.
    const auto c = area.getCentre();
    g.setColour(colour);
    juce::Path triangle;
    // A right-pointing triangle with an 11 px bar just after its tip.
    triangle.addTriangle(c.x - 5.0f, c.y - 5.5f, c.x - 5.0f, c.y + 5.5f, c.x + 3.0f, c.y);
    g.fillPath(triangle);
    g.fillRect(c.x + 3.5f, c.y - 5.5f, 2.0f, 11.0f);
}

void diskGlyph(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto box = juce::Rectangle<float>(10.0f, 10.0f).withCentre(area.getCentre());
    juce::Path disk;
    // A 10 × 10 outline with its top-right corner cut by 2.5 px; the two filled rectangles are the
    // shutter at the top and the label at the bottom.
    disk.startNewSubPath(box.getX(), box.getY());
    disk.lineTo(box.getRight() - 2.5f, box.getY());
    disk.lineTo(box.getRight(), box.getY() + 2.5f);
    disk.lineTo(box.getRight(), box.getBottom());
    disk.lineTo(box.getX(), box.getBottom());
    disk.closeSubPath();
    g.setColour(colour);
    g.strokePath(disk, juce::PathStrokeType(1.3f));
    g.fillRect(box.getX() + 2.5f, box.getY(), 4.5f, 3.2f);
    g.fillRect(box.getX() + 2.0f, box.getBottom() - 4.0f, 6.0f, 4.0f);
}

void binGlyph(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto c = area.getCentre();
    g.setColour(colour);
    // A lid bar and its handle above a tapered body left open at the top, with one line down its
    // middle.
    g.fillRect(c.x - 5.0f, c.y - 4.5f, 10.0f, 1.4f);
    g.fillRect(c.x - 1.8f, c.y - 6.0f, 3.6f, 1.6f);
    juce::Path can;
    can.startNewSubPath(c.x - 4.0f, c.y - 2.5f);
    can.lineTo(c.x - 3.2f, c.y + 5.5f);
    can.lineTo(c.x + 3.2f, c.y + 5.5f);
    can.lineTo(c.x + 4.0f, c.y - 2.5f);
    g.strokePath(can, juce::PathStrokeType(1.3f));
    g.drawLine(c.x, c.y - 1.0f, c.x, c.y + 4.0f, 1.0f);
}

void starGlyph(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // A five-pointed star: this hit is a keeper.
    const auto c = area.getCentre().translated(0.0f, 0.5f);
    juce::Path star;
    // Inner radius 2.6 and outer 6.2, around a centre half a pixel below the area's.
    star.addStar(c, 5, 2.6f, 6.2f, 0.0f);
    g.setColour(colour);
    g.fillPath(star);
}

/** The big spin button: a round key in a bezel, with a circling arrow and its name. */
juce::Image spinState(const Fonts& fonts, bool pressed)
{
    // Each state is 140 × 130, so the two stacked states give 140 × 260.
    return Canvas::supersampled(
        140, 130, detail,
        [&](juce::Graphics& g)
        {
            // With centre y 66 and bezel radius 54 the bezel spans rows 12 to 120 of the 130.
            const juce::Point<float> c(70.0f, 66.0f);
            const float bezel = 54.0f;
            juce::Path bezelShape;
            bezelShape.addEllipse(c.x - bezel, c.y - bezel, 2 * bezel, 2 * bezel);
            Canvas::dropShadow(g, bezelShape, {0.0f, 2.5f}, 4.0f, 0.6f);
            g.setGradientFill(Canvas::vertical(juce::Colour(0xff3b3e45), juce::Colour(0xff15161a),
                                               c.y - bezel, c.y + bezel));
            g.fillPath(bezelShape);
            g.setColour(juce::Colours::white.withAlpha(0.10f));
            g.strokePath(bezelShape, juce::PathStrokeType(1.0f));

            // The lit ring in the bezel.
            const float ring = 47.5f;
            juce::Path ringShape;
            // The ring at 47.5 lies between the key at 41 and the bezel edge at 54; a 5 px dark
            // stroke is overlaid by a 2.5 px coloured one.
            ringShape.addEllipse(c.x - ring, c.y - ring, 2 * ring, 2 * ring);
            g.setColour(Palette::recess);
            g.strokePath(ringShape, juce::PathStrokeType(5.0f));
            if (pressed)
                Canvas::glow(g, ringShape, Palette::accentBright, 4.0f, 0.6f);
            g.setColour(pressed ? Palette::accentBright : Palette::accent.withAlpha(0.75f));
            g.strokePath(ringShape, juce::PathStrokeType(2.5f));

            // The key.
            const float cap = 41.0f;
            // Pressing moves the key 1.5 px down and drops its shadow, so it reads as sunk.
            const auto keyCentre = c.translated(0.0f, pressed ? 1.5f : 0.0f);
            juce::Path capShape;
            capShape.addEllipse(keyCentre.x - cap, keyCentre.y - cap, 2 * cap, 2 * cap);
            if (!pressed)
                Canvas::dropShadow(g, capShape, {0.0f, 2.5f}, 3.0f, 0.7f);
            // The pressed key uses its own gradient pair and a fainter top rim, 0.05 white instead
            // of 0.22.
            g.setGradientFill(
                Canvas::vertical(pressed ? juce::Colour(0xff1f2126) : juce::Colour(0xff3a3d45),
                                 pressed ? juce::Colour(0xff2a2d33) : juce::Colour(0xff1b1c20),
                                 keyCentre.y - cap, keyCentre.y + cap));
            g.fillPath(capShape);
            juce::ColourGradient rim(juce::Colours::white.withAlpha(pressed ? 0.05f : 0.22f),
                                     keyCentre.x, keyCentre.y - cap,
                                     juce::Colours::black.withAlpha(0.5f), keyCentre.x,
                                     keyCentre.y + cap, false);
            g.setGradientFill(rim);
            g.strokePath(capShape, juce::PathStrokeType(1.5f));

            // A circling arrow over the word.
            const juce::Colour ink = pressed ? Palette::accentBright : Palette::text;
            const auto arrowCentre = keyCentre.translated(0.0f, -12.0f);
            const float arrowRadius = 11.0f;
            juce::Path arrow;
            // JUCE arcs run clockwise from straight up, so 0.5 to 2π - 0.35 radians leaves a gap
            // of 0.85 radians around the top; the head is placed at the 0.5 end.
            arrow.addCentredArc(arrowCentre.x, arrowCentre.y, arrowRadius, arrowRadius, 0.0f, 0.5f,
                                juce::MathConstants<float>::twoPi - 0.35f, true);
            g.setColour(ink);
            g.strokePath(arrow, juce::PathStrokeType(2.6f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::butt));
            const auto tip = arrowCentre.getPointOnCircumference(arrowRadius, 0.5f);
            juce::Path head;
            head.addTriangle(tip.translated(-5.5f, -4.0f), tip.translated(3.5f, -5.0f),
                             tip.translated(0.5f, 4.0f));
            g.fillPath(head);

            g.setFont(fonts.title(22.0f).withExtraKerningFactor(0.12f));
            // The word sits 16 px below the key's centre, under the arrow, and moves with the key
            // when pressed.
            g.drawText(
                "SPIN",
                juce::Rectangle<float>(80.0f, 24.0f).withCentre(keyCentre.translated(1.5f, 16.0f)),
                juce::Justification::centred, false);
        });
}
} // namespace

namespace Artwork
{
juce::Image spinButton(const Fonts& fonts)
{
    return Canvas::stack({spinState(fonts, false), spinState(fonts, true)}, 140);
}

// A toggle, lit while on; its body fills rows 3 to 53 of each 78-row state.
juce::Image holdButton(const Fonts& fonts)
{
    // The folder panel shows only the upper 58 rows of each 78-row state.
    return letteredKey(118, 78, {2.0f, 3.0f, 114.0f, 50.0f}, 5.0f,
                       fonts.title(17.0f).withExtraKerningFactor(0.08f), "HOLD", holdGlyph, true);
}

juce::Image nudgeButton(const Fonts& fonts)
{
    // A momentary key, so its lit half shows the pressed look.
    return letteredKey(118, 78, {2.0f, 3.0f, 114.0f, 50.0f}, 5.0f,
                       fonts.title(17.0f).withExtraKerningFactor(0.08f), "NUDGE", nudgeGlyph,
                       false);
}

juce::Image saveButton(const Fonts& fonts)
{
    // Save and keep share the 25-row key; only their width, glyph and word differ.
    return letteredKey(51, 25, {0.75f, 0.75f, 49.5f, 23.0f}, 3.0f, fonts.title(14.0f), "SAVE",
                       diskGlyph, false);
}

juce::Image keepButton(const Fonts& fonts)
{
    return letteredKey(74, 25, {0.75f, 0.75f, 72.5f, 23.0f}, 3.0f, fonts.title(14.0f), "KEEP",
                       starGlyph, false);
}

juce::Image deleteButton(const Fonts& fonts)
{
    // Drawn centred in 61 x 36 states: the bar's 51 x 25 button shows columns 5 to 55 and
    // rows 5 to 29 of each state.
    return letteredKey(61, 36, {5.75f, 5.75f, 49.5f, 23.0f}, 3.0f, fonts.title(14.0f), "DEL",
                       binGlyph, false);
}
// No glyph, so the two letters alone are centred in the 34.5 px body.
juce::Image qualityButton(const Fonts& fonts)
{
    // The switch of "Quality": lit while pitched layers are read band-limited (high).
    return letteredKey(36, 18, {0.75f, 0.75f, 34.5f, 16.0f}, 3.0f,
                       fonts.title(13.0f).withExtraKerningFactor(0.08f), "HQ", nullptr, true);
}
} // namespace Artwork
