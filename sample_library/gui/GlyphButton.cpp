/*
 * Paints a button as a rounded square carrying one of two vector signs, chosen by the glyph given
 * at construction. Fill and outline follow the toggle and mouse state. The sign also darkens while
 * pressed and dims when disabled, and it scales with the button's shorter side.
 */
#include "GlyphButton.h"

namespace
{
const juce::Colour accent{2, 92, 195};
const juce::Colour outline{0xff6d7480};
} // namespace

GlyphButton::GlyphButton(const juce::String& name, Glyph shown)
    : juce::Button(name)
    , glyph(shown)
{
}

void GlyphButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    auto area = getLocalBounds().toFloat();
    const bool on = getToggleState();
    // Rounded as the browser's "+" is, lit while on.
    const auto frame = area.reduced(0.5f);
    g.setColour(on ? accent.withAlpha(0.55f) : juce::Colours::black);
    g.fillRoundedRectangle(frame, 4.0f);
    g.setColour(highlighted || down || on ? accent.brighter(0.4f) : outline);
    g.drawRoundedRectangle(frame, 4.0f, 1.0f);

    auto colour = juce::Colour(on ? 0xffffffff : 0xffb9c7dc);
    if (!isEnabled())
        colour = colour.withAlpha(0.4f);
    g.setColour(down ? colour.darker(0.3f) : colour);

    // The sign fills a square in the middle, 12 units a side at the browser's size.
    const float side = juce::jmin(area.getWidth(), area.getHeight()) - 6.0f;
    const auto box = area.withSizeKeepingCentre(side, side);
    const float stroke = juce::jmax(1.0f, side / 10.0f);
    juce::Path path;
    if (glyph == Glyph::widen)
    {
        // Two arrows pointing out to opposite corners.
        const auto l = box.getX(), t = box.getY(), r = box.getRight(), b = box.getBottom();
        // Each arrowhead's legs run 40% of the side from its corner, and each shaft runs 42%
        // inward, which leaves a gap at the centre.
        const float head = side * 0.4f;
        path.startNewSubPath(l, t + head);
        path.lineTo(l, t);
        path.lineTo(l + head, t);
        path.startNewSubPath(l, t);
        path.lineTo(l + side * 0.42f, t + side * 0.42f);
        path.startNewSubPath(r, b - head);
        path.lineTo(r, b);
        path.lineTo(r - head, b);
        path.startNewSubPath(r, b);
        path.lineTo(r - side * 0.42f, b - side * 0.42f);
        g.strokePath(path, juce::PathStrokeType(stroke, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        return;
    }

    // A folder, and two folders hanging below it on a stem.
    const float unit = side / 6.0f;
    const auto l = box.getX(), t = box.getY();
    // On a 6-unit grid: a 2.6 by 1.8 top block, a stem from 1.8 to 5.1, and branches at 3.0 and
    // 5.1 ending just before two 3.1 by 1.4 blocks that are centred on them and reach the box's
    // right edge.
    g.fillRect(juce::Rectangle<float>(l, t, unit * 2.6f, unit * 1.8f));
    path.startNewSubPath(l + unit * 0.7f, t + unit * 1.8f);
    path.lineTo(l + unit * 0.7f, t + unit * 5.1f);
    path.startNewSubPath(l + unit * 0.7f, t + unit * 3.0f);
    path.lineTo(l + unit * 2.8f, t + unit * 3.0f);
    path.startNewSubPath(l + unit * 0.7f, t + unit * 5.1f);
    path.lineTo(l + unit * 2.8f, t + unit * 5.1f);
    g.strokePath(path, juce::PathStrokeType(stroke * 0.8f));
    g.fillRect(juce::Rectangle<float>(l + unit * 2.9f, t + unit * 2.3f, unit * 3.1f, unit * 1.4f));
    g.fillRect(juce::Rectangle<float>(l + unit * 2.9f, t + unit * 4.4f, unit * 3.1f, unit * 1.4f));
}
