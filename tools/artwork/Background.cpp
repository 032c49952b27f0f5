// The window's background: every frame, screen, title and scale the controls sit on. The places
// come from the editor's own layout constants, so frames and controls always line up.

#include "Artwork.h"
#include "Canvas.h"
#include "KnobLook.h"
#include "MeterLook.h"
#include "Palette.h"
#include "editor/EditorLayout.h"

namespace
{
using namespace EditorLayout;
using Area = juce::Rectangle<float>;

// Frames of the three layer columns, the lever's rail and the bottom row.
const std::array<Area, 3> columnFrames{{{100.0f, 56.0f, 262.0f, 580.0f},
                                        {367.0f, 56.0f, 262.0f, 580.0f},
                                        {634.0f, 56.0f, 262.0f, 580.0f}}};
// The lever's rail sits right of the third column, which ends at 634 + 262 = 896; the bottom frame
// starts at 644, just under the columns' bottom edge at 56 + 580 = 636.
const Area railFrame{945.0f, 56.0f, 51.0f, 330.0f};
const Area bottomFrame{56.0f, 644.0f, 938.0f, 170.0f};
// The dark strip across the top, to the right of the logo.
const Area headerStrip{245.0f, 12.0f, 749.0f, 39.0f};

// Layout boxes are taken as they stand, with no offset, so their coordinates are already the
// window's.
Area inWindow(const Box& box)
{
    return box.toFloat();
}

// A raised panel: shadow first so it lies beneath, then the vertical gradient, a one-pixel edge,
// and a highlight one row under the top, kept 6 px in from each side so it stays clear of the 7 px
// corners.
void panel(juce::Graphics& g, Area area)
{
    juce::Path shape;
    shape.addRoundedRectangle(area, 7.0f);
    Canvas::dropShadow(g, shape, {0.0f, 2.0f}, 4.0f, 0.45f);
    g.setGradientFill(
        Canvas::vertical(Palette::panelTop, Palette::panelBottom, area.getY(), area.getBottom()));
    g.fillPath(shape);
    g.setColour(Palette::panelEdge);
    g.strokePath(shape, juce::PathStrokeType(1.0f));
    g.setColour(Palette::panelHighlight);
    g.drawHorizontalLine(static_cast<int>(area.getY()) + 1, area.getX() + 6.0f,
                         area.getRight() - 6.0f);
}

/** A sunken area: darker fill, a shadow along its top edge, a faint lit lower edge. */
void recess(juce::Graphics& g, Area area, float corner, juce::Colour fill)
{
    g.setColour(fill);
    g.fillRoundedRectangle(area, corner);
    // Both ends share x = 0, so the gradient is purely vertical: 55% black at the top edge fading
    // to nothing 6 px lower, laid over the fill.
    juce::ColourGradient shade(juce::Colours::black.withAlpha(0.55f), 0.0f, area.getY(),
                               juce::Colours::transparentBlack, 0.0f, area.getY() + 6.0f, false);
    g.setGradientFill(shade);
    g.fillRoundedRectangle(area, corner);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(area, corner, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    // The light line is inset by the corner radius so it runs only along the straight part of the
    // bottom edge.
    g.drawHorizontalLine(static_cast<int>(area.getBottom()), area.getX() + corner,
                         area.getRight() - corner);
}

// A dark row with a faint light row beneath it reads as a groove cut into the panel;
// verticalDivider does the same with columns.
void divider(juce::Graphics& g, float x0, float x1, float y)
{
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawHorizontalLine(static_cast<int>(y), x0, x1);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.drawHorizontalLine(static_cast<int>(y) + 1, x0, x1);
}

void verticalDivider(juce::Graphics& g, float x, float y0, float y1)
{
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawVerticalLine(static_cast<int>(x), y0, y1);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.drawVerticalLine(static_cast<int>(x) + 1, y0, y1);
}

/** A waveform screen: the views draw their shapes straight onto it. */
void screen(juce::Graphics& g, Area area)
{
    // The recess is one pixel larger than the area the views draw into, so its rim lies just
    // outside their shapes.
    recess(g, area.expanded(1.0f), 3.0f, Palette::screenFill);
    g.saveState();
    g.reduceClipRegion(area.toNearestInt());
    g.setColour(Palette::screenGrid);
    // Seven vertical grid lines at the eighths; the loop bounds skip the two edges.
    for (int i = 1; i < 8; ++i)
        g.drawVerticalLine(
            static_cast<int>(area.getX() + area.getWidth() * static_cast<float>(i) / 8.0f),
            area.getY(), area.getBottom());
    // Horizontal lines at the quarters: i = 2 is skipped because that row is the centre line,
    // drawn next in its own colour.
    for (int i = 1; i < 4; ++i)
    {
        if (i != 2)
            g.drawHorizontalLine(
                static_cast<int>(area.getY() + area.getHeight() * static_cast<float>(i) / 4.0f),
                area.getX(), area.getRight());
    }
    g.setColour(Palette::screenCentre);
    g.drawHorizontalLine(static_cast<int>(area.getCentreY()), area.getX(), area.getRight());
    g.restoreState();
}

// Draws without ellipsis, so text too wide for its area is not shortened; any letter spacing comes
// from the kerning the caller already set on the font.
void spacedText(juce::Graphics& g, const juce::Font& font, const juce::String& text, Area area,
                juce::Justification justification, juce::Colour colour)
{
    g.setColour(colour);
    g.setFont(font);
    g.drawText(text, area, justification, false);
}

/** The word LAYER, then the layer's number in an accent badge. */
void columnTitle(juce::Graphics& g, const Fonts& fonts, int layer, Area frame)
{
    const auto font = fonts.title(15.0f).withExtraKerningFactor(0.14f);
    // The word's box is exactly as wide as LAYER in this font, so the badge can start 4 px after
    // its last letter.
    const Area word(frame.getX() + 23.0f, frame.getY() + 8.0f, font.getStringWidthFloat("LAYER"),
                    17.0f);
    spacedText(g, font, "LAYER", word, juce::Justification::centredLeft, Palette::text);
    const Area badge(word.getRight() + 4.0f, word.getY(), 17.0f, 17.0f);
    g.setColour(Palette::accent);
    g.fillRoundedRectangle(badge, 3.0f);
    // The number uses the title font without the extra kerning and sits half a pixel lower inside
    // the 17 px square badge.
    spacedText(g, fonts.title(15.0f), juce::String(layer), badge.translated(0.0f, 0.5f),
               juce::Justification::centred, juce::Colours::white);
}

/** The end stops of a knob's travel, just outside its ring. */
void knobStops(juce::Graphics& g, const KnobLook& look, juce::Point<float> topLeft)
{
    const auto c = topLeft + look.centre;
    // The ring's outer edge is its radius plus half its width; 1.6 px further out places the dots
    // just beyond it.
    const float radius = look.ringRadius + look.ringWidth / 2 + 1.6f;
    g.setColour(Palette::textFaint);
    // JUCE measures these angles clockwise from straight up; a 2 × 2 dot marks each end of the
    // travel.
    for (float angle : {KnobLook::startAngle, KnobLook::endAngle})
        g.fillEllipse(Area(2.0f, 2.0f).withCentre(c.getPointOnCircumference(radius, angle)));
}

void adsrStops(juce::Graphics& g, const Box& panelBox)
{
    // AdsrPanel's knob boxes are relative to the panel, so each is moved by the panel's position
    // before its stops are drawn.
    for (const auto& knob : AdsrPanel::knobs)
        knobStops(g, KnobLook::black(), (knob + panelBox.getPosition()).getPosition().toFloat());
}

/** The unlit LEDs of the meter and its decibel scale. */
void meterFace(juce::Graphics& g, const Fonts& fonts)
{
    const auto origin = gainMeter.getPosition();
    recess(g, inWindow(gainMeter).expanded(3.0f, 1.0f), 3.0f, Palette::recess);
    // Two rows of unlit segments, one per channel, level with the L and R labels drawn below.
    for (int row = 0; row < 2; ++row)
        for (int s = 0; s < MeterLook::segments; ++s)
        {
            const auto area = MeterLook::segment(s, row).translated(origin.x, origin.y).toFloat();
            // Each unlit LED keeps the hue of its lit colour, desaturated to 55% and darkened to
            // 22% brightness.
            g.setColour(
                MeterLook::colour(s).withMultipliedSaturation(0.55f).withMultipliedBrightness(
                    0.22f));
            g.fillRoundedRectangle(area, 1.0f);
        }

    const auto font = fonts.label(10.0f);
    const float y = static_cast<float>(gainMeter.getBottom()) + 2.0f;
    for (float decibels : {-40.0f, -30.0f, -20.0f, -10.0f, 0.0f})
    {
        // The segments factors cancel, so a tick lies at (dB + 40) / 45 of the meter's width from
        // its left edge: -40 at the edge, -20 at 20/45, about 44%, and 0 dB at 40/45, leaving room
        // up to +5.
        const float x = static_cast<float>(origin.x) +
                        (decibels + 40.0f) / 45.0f * static_cast<float>(MeterLook::segments) *
                            static_cast<float>(MeterLook::width) / MeterLook::segments;
        g.setColour(Palette::textFaint);
        g.fillRect(Area(x - 0.5f, y, 1.0f, 3.0f));
        spacedText(g, font, juce::String(static_cast<int>(decibels)),
                   Area(x - 15.0f, y + 2.5f, 30.0f, 11.0f), juce::Justification::centredTop,
                   Palette::textDim);
    }
    // The channel labels sit 12 px left of the meter and 15 px apart, one beside each row.
    spacedText(g, font, "L",
               Area(static_cast<float>(origin.x) - 12.0f, static_cast<float>(origin.y) + 2.0f, 8.0f,
                    11.0f),
               juce::Justification::centred, Palette::textDim);
    spacedText(g, font, "R",
               Area(static_cast<float>(origin.x) - 12.0f, static_cast<float>(origin.y) + 17.0f,
                    8.0f, 11.0f),
               juce::Justification::centred, Palette::textDim);
}

/** The bracket that shows the lock coupling the two cut-length knobs. */
void cutLengthLink(juce::Graphics& g)
{
    const auto origin = compressReverbSliders.getPosition().toFloat();
    const auto top = CutLengthPanel::compressKnob.toFloat() + origin;
    const auto bottom = CutLengthPanel::reverbKnob.toFloat() + origin;
    const auto lock = CutLengthPanel::lock.toFloat() + origin;
    const float x = lock.getCentreX();
    juce::Path bracket;
    // The bracket leaves the top knob's right side, runs to 3 px short of the lock's centre line
    // and curves down; a new sub-path starts below the lock so the line breaks around it, then
    // mirrors the turn into the bottom knob.
    bracket.startNewSubPath(top.getRight() + 2.0f, top.getCentreY());
    bracket.lineTo(x - 3.0f, top.getCentreY());
    bracket.quadraticTo(x, top.getCentreY(), x, top.getCentreY() + 3.0f);
    bracket.lineTo(x, lock.getY() - 2.0f);
    bracket.startNewSubPath(x, lock.getBottom() + 2.0f);
    bracket.lineTo(x, bottom.getCentreY() - 3.0f);
    bracket.quadraticTo(x, bottom.getCentreY(), x - 3.0f, bottom.getCentreY());
    bracket.lineTo(bottom.getRight() + 2.0f, bottom.getCentreY());
    g.setColour(Palette::divider.brighter(0.3f));
    g.strokePath(bracket, juce::PathStrokeType(1.0f));
}

/** The bar behind each folder lock, joining one browser to the next. */
void folderLinks(juce::Graphics& g)
{
    // Lock i joins browser i to browser i + 1, so directoryFileViews needs one more entry than
    // lockButtons; the bar is 2 px tall through the lock's centre.
    for (std::size_t i = 0; i < lockButtons.size(); ++i)
    {
        const auto lock = inWindow(lockButtons[i]);
        const float x0 = static_cast<float>(directoryFileViews[i].getRight());
        const float x1 = static_cast<float>(directoryFileViews[i + 1].getX());
        g.setColour(Palette::divider.brighter(0.3f));
        g.fillRect(Area(x0, lock.getCentreY() - 1.0f, x1 - x0, 2.0f));
    }
}

void browserWell(juce::Graphics& g, const Fonts& fonts, const Box& browser)
{
    const auto area = inWindow(browser);
    recess(g, area.expanded(1.0f), 2.0f, Palette::panelDark);
    const auto font = fonts.title(11.0f).withExtraKerningFactor(0.16f);
    // Half the width, floored to a whole pixel, places the FOLDER and SAMPLE captions over the two
    // halves, 15 px above the well.
    const float half = std::floor(area.getWidth() / 2.0f);
    spacedText(g, font, "FOLDER", Area(area.getX() + 4.0f, area.getY() - 15.0f, half, 12.0f),
               juce::Justification::centredLeft, Palette::textDim);
    spacedText(g, font, "SAMPLE", Area(area.getX() + half + 4.0f, area.getY() - 15.0f, half, 12.0f),
               juce::Justification::centredLeft, Palette::textDim);
}

void logo(juce::Graphics& g, const Fonts& fonts)
{
    // Three bars of falling height: three layers making one hit.
    const float x = 24.0f;
    const float base = 44.0f;
    const float heights[] = {26.0f, 18.0f, 11.0f};
    // Bars 5 px wide and 7 apart with bottoms aligned at y 44; the first is brightest and the
    // others fade to alpha 0.7 and 0.5.
    for (int i = 0; i < 3; ++i)
    {
        g.setColour(i == 0 ? Palette::accentBright
                           : Palette::accent.withAlpha(0.9f - 0.2f * static_cast<float>(i)));
        g.fillRoundedRectangle(x + static_cast<float>(i) * 7.0f, base - heights[i], 5.0f,
                               heights[i], 1.5f);
    }
    // The bars end at x 24 + 14 + 5 = 43, so the name starts 8 px past them.
    spacedText(g, fonts.title(33.0f).withExtraKerningFactor(0.06f), "PELLINAX",
               Area(x + 27.0f, 14.0f, 170.0f, 34.0f), juce::Justification::centredLeft,
               Palette::text);
    spacedText(g, fonts.label(10.5f).withExtraKerningFactor(0.22f), "DRUM HIT DESIGNER",
               Area(x + 28.0f, 44.0f, 170.0f, 10.0f), juce::Justification::centredLeft,
               Palette::textDim);
}

// Right-aligned text ending 8 px before right, then a 2 × 10 accent tick at right - 6, both
// centred on centreY.
void rowCaption(juce::Graphics& g, const Fonts& fonts, const juce::String& text, float centreY,
                float right)
{
    spacedText(g, fonts.title(12.0f).withExtraKerningFactor(0.18f), text,
               Area(4.0f, centreY - 7.0f, right - 12.0f, 14.0f), juce::Justification::centredRight,
               Palette::textDim);
    g.setColour(Palette::accent.withAlpha(0.8f));
    g.fillRect(Area(right - 6.0f, centreY - 5.0f, 2.0f, 10.0f));
}

/** The panel of the spin's amounts: a frame, and each small knob's end stops. */
void spinAmountsFrame(juce::Graphics& g)
{
    const auto area = inWindow(spinAmounts);
    panel(g, area);
    const auto origin = spinAmounts.getPosition();
    // Each small knob's box is relative to the panel, so it is moved by the panel's origin; the
    // divider below sits 3 px above the first row label.
    for (int row = 0; row < SpinAmountsPanel::rows; ++row)
        for (int column = 0; column < SpinAmountsPanel::columns; ++column)
            knobStops(g, KnobLook::vary(),
                      (SpinAmountsPanel::knob(row, column) + origin).getPosition().toFloat());
    g.setColour(Palette::divider);
    g.drawHorizontalLine(origin.y + SpinAmountsPanel::rowLabel(0).getY() - 3, area.getX() + 8.0f,
                         area.getRight() - 8.0f);
}

void lever(juce::Graphics& g, const Fonts& fonts)
{
    // Only the rail's panel is drawn here; leverStrip takes the finished background to paint the
    // lever over this part.
    panel(g, railFrame);
    juce::ignoreUnused(fonts);
}
} // namespace

namespace Artwork
{
// Drawn at twice the size through Canvas::supersampled, then passed to Canvas::opaque.
juce::Image background(const Fonts& fonts)
{
    // Opaque everywhere: kept without an alpha channel, it decodes faster and takes a quarter
    // less memory.
    return Canvas::opaque(Canvas::supersampled(
        windowWidth, windowHeight, 2,
        [&](juce::Graphics& g)
        {
            g.setGradientFill(Canvas::vertical(Palette::windowTop, Palette::windowBottom, 0.0f,
                                               static_cast<float>(windowHeight)));
            // The window gradient covers every pixel before anything else, so no transparent area
            // is left under later layers.
            g.fillAll();

            logo(g, fonts);
            recess(g, headerStrip, 6.0f, juce::Colour(0xff16171a));

            // Each column is drawn as a panel first, then its contents on top; fixed dividers at y
            // 238 and 400 separate the wave screen, the ADSR knobs and the browser well.
            for (int i = 0; i < 3; ++i)
            {
                const auto frame = columnFrames[static_cast<std::size_t>(i)];
                panel(g, frame);
                columnTitle(g, fonts, i + 1, frame);
                screen(g, inWindow(waveformViews[static_cast<std::size_t>(i)]));
                divider(g, frame.getX() + 10.0f, frame.getRight() - 10.0f, 238.0f);
                adsrStops(g, adsrSliders[static_cast<std::size_t>(i)]);
                divider(g, frame.getX() + 10.0f, frame.getRight() - 10.0f, 400.0f);
                browserWell(g, fonts, directoryFileViews[static_cast<std::size_t>(i)]);
            }
            // The bars run between browsers of neighbouring columns, so they are drawn after all
            // three panels, which would otherwise paint over them.
            folderLinks(g);
            lever(g, fonts);
            spinAmountsFrame(g);

            // These captions end at x 100, the first column's left edge, each level with its row
            // in that column.
            rowCaption(g, fonts, "WAVE", inWindow(waveformViews[0]).getCentreY(), 100.0f);
            rowCaption(g, fonts, "SHAPE", inWindow(adsrSliders[0]).getCentreY(), 100.0f);
            rowCaption(g, fonts, "SAMPLES", inWindow(folders[0]).getCentreY(), 100.0f);
            // The matched audition switch's caption, under it.
            const auto match = inWindow(matchedAudition);
            spacedText(g, fonts.title(10.0f).withExtraKerningFactor(0.1f), "MATCH LEVEL",
                       Area(match.getX() - 16.0f, match.getBottom() + 3.0f,
                            match.getWidth() + 32.0f, 11.0f),
                       juce::Justification::centred, Palette::textDim);

            panel(g, bottomFrame);
            // The bottom frame starts at x 56, so this caption ends at its left edge.
            rowCaption(g, fonts, "HIT", bottomFrame.getCentreY(), 56.0f);
            screen(g, inWindow(finalWaveformView));
            // Grooves at fixed x positions split the bottom row into sections for the controls
            // drawn around them.
            verticalDivider(g, 298.0f, bottomFrame.getY() + 10.0f, bottomFrame.getBottom() - 10.0f);
            // adsrSliders index 3 is the bottom row's ADSR, after the three columns' 0 to 2.
            adsrStops(g, adsrSliders[3]);
            verticalDivider(g, 565.0f, bottomFrame.getY() + 10.0f, bottomFrame.getBottom() - 10.0f);
            const auto cutOrigin = compressReverbSliders.getPosition();
            // The two cut-length knobs use the red look, their panel boxes moved by
            // compressReverbSliders' origin.
            knobStops(g, KnobLook::red(),
                      (CutLengthPanel::compressKnob + cutOrigin).getPosition().toFloat());
            knobStops(g, KnobLook::red(),
                      (CutLengthPanel::reverbKnob + cutOrigin).getPosition().toFloat());
            cutLengthLink(g);
            meterFace(g, fonts);
            knobStops(g, KnobLook::master(),
                      (MasterPanel::knob + masterSlider.getPosition()).getPosition().toFloat());
            verticalDivider(g, 812.0f, bottomFrame.getY() + 10.0f, bottomFrame.getBottom() - 10.0f);
        }));
}
} // namespace Artwork
