// The spin lever, seen from the front: a chrome arm with a ball grip, hinged on a hub near the
// bottom. Pulling swings the arm towards the viewer and down, so the ball drops, grows as it
// comes closer and finally passes in front of the hub. Frame 0 is at rest, frame 127 fully
// pulled; frame 128 repeats it and is never shown.

#include "Artwork.h"
#include "Canvas.h"
#include "Palette.h"
#include "editor/EditorLayout.h"

namespace
{
constexpr int width = 52;
constexpr int shownWidth = 51; // the editor clips the strip's last column
constexpr int frameHeight = 319;
constexpr int frameCount = 129;

constexpr float pivotY = 232.0f;
constexpr float armLength = 186.0f;
constexpr float maximumSwing = 1.9f; // radians: a little past horizontal, towards the viewer
constexpr float eyeDistance = 520.0f;
constexpr float ballRadius = 13.0f;
constexpr float armWidth = 6.0f;

void drawMount(juce::Graphics& g, float cx)
{
    // The slot plate the arm swings out of.
    const juce::Rectangle<float> plate(cx - 17.0f, pivotY - 44.0f, 34.0f, 88.0f);
    juce::Path plateShape;
    plateShape.addRoundedRectangle(plate, 8.0f);
    Canvas::dropShadow(g, plateShape, {0.0f, 2.0f}, 3.0f, 0.6f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3d44), plate.getX(), 0.0f,
                                           juce::Colour(0xff1c1d21), plate.getRight(), 0.0f,
                                           false));
    g.fillPath(plateShape);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.strokePath(plateShape, juce::PathStrokeType(1.0f));

    // The slot.
    const juce::Rectangle<float> slot(cx - 4.5f, pivotY - 34.0f, 9.0f, 68.0f);
    g.setColour(juce::Colour(0xff08090a));
    g.fillRoundedRectangle(slot, 4.5f);
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.drawRoundedRectangle(slot.translated(0.0f, 0.7f), 4.5f, 0.8f);

    // Screws.
    for (float dy : {-38.0f, 38.0f})
    {
        const juce::Rectangle<float> screw(cx - 2.5f, pivotY + dy - 2.5f, 5.0f, 5.0f);
        g.setGradientFill(Canvas::vertical(Palette::chromeMid, Palette::chromeDark, screw.getY(),
                                           screw.getBottom()));
        g.fillEllipse(screw);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawLine(screw.getX() + 1.0f, screw.getCentreY(), screw.getRight() - 1.0f,
                   screw.getCentreY(), 0.8f);
    }
}

void drawHub(juce::Graphics& g, float cx)
{
    const juce::Rectangle<float> hub(cx - 11.0f, pivotY - 11.0f, 22.0f, 22.0f);
    juce::Path hubShape;
    hubShape.addEllipse(hub);
    Canvas::dropShadow(g, hubShape, {0.0f, 1.5f}, 2.0f, 0.6f);
    g.setGradientFill(juce::ColourGradient(Palette::chromeLight, hub.getX() + 5.0f,
                                           hub.getY() + 4.0f, Palette::chromeDark, hub.getRight(),
                                           hub.getBottom(), true));
    g.fillPath(hubShape);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(hubShape, juce::PathStrokeType(0.8f));
}

/** A chrome bar between two points of given widths, shaded across its width. */
void drawArm(juce::Graphics& g, juce::Point<float> from, float fromWidth, juce::Point<float> to,
             float toWidth)
{
    juce::Path arm;
    arm.startNewSubPath(from.x - fromWidth / 2, from.y);
    arm.lineTo(to.x - toWidth / 2, to.y);
    arm.lineTo(to.x + toWidth / 2, to.y);
    arm.lineTo(from.x + fromWidth / 2, from.y);
    arm.closeSubPath();

    const float half = juce::jmax(fromWidth, toWidth) / 2;
    juce::ColourGradient chrome(Palette::chromeDark, from.x - half, 0.0f, Palette::chromeDark,
                                from.x + half, 0.0f, false);
    chrome.addColour(0.30, Palette::chromeLight);
    chrome.addColour(0.55, Palette::chromeMid);
    g.setGradientFill(chrome);
    g.fillPath(arm);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(arm, juce::PathStrokeType(0.6f));
}

void drawBall(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto area = juce::Rectangle<float>(2 * radius, 2 * radius).withCentre(centre);
    juce::Path ball;
    ball.addEllipse(area);
    Canvas::dropShadow(g, ball, {0.0f, radius * 0.25f}, radius * 0.3f, 0.55f);

    juce::ColourGradient body(Palette::accentBright.brighter(0.6f), centre.x - radius * 0.35f,
                              centre.y - radius * 0.45f, Palette::accentDim.darker(0.4f),
                              centre.x + radius * 0.7f, centre.y + radius * 0.9f, true);
    body.addColour(0.45, Palette::accent);
    g.setGradientFill(body);
    g.fillPath(ball);

    // The window's reflection on the ball.
    g.setColour(juce::Colours::white.withAlpha(0.55f));
    g.fillEllipse(juce::Rectangle<float>(radius * 0.55f, radius * 0.35f)
                      .withCentre(centre.translated(-radius * 0.3f, -radius * 0.55f)));
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.strokePath(ball, juce::PathStrokeType(0.8f));
}

void drawLever(juce::Graphics& g, float pull)
{
    const float cx = shownWidth / 2.0f;
    const float swing = maximumSwing * pull;
    const float depth = armLength * std::sin(swing); // towards the viewer
    const float scale = eyeDistance / (eyeDistance - depth);
    const juce::Point<float> pivot(cx, pivotY);
    const juce::Point<float> ball(cx, pivotY - armLength * std::cos(swing));

    drawMount(g, cx);
    drawHub(g, cx);
    drawArm(g, pivot, armWidth, ball, armWidth * scale);
    // The collar where the arm leaves the hub.
    g.setGradientFill(
        Canvas::vertical(Palette::chromeLight, Palette::chromeDark, pivotY - 4.0f, pivotY + 4.0f));
    g.fillEllipse(juce::Rectangle<float>(9.0f, 9.0f).withCentre(pivot));
    drawBall(g, ball, ballRadius * scale);
}
} // namespace

namespace Artwork
{
juce::Image leverStrip(const juce::Image& background)
{
    // The window's background where the lever's frames are copied to.
    const int d = Canvas::density();
    const auto place = EditorLayout::handle.getPosition() * d;
    const auto behind = background.getClippedImage({place.x, place.y, width * d, frameHeight * d});

    std::vector<juce::Image> frames;
    frames.reserve(frameCount);
    for (int k = 0; k < frameCount; ++k)
    {
        const float pull = static_cast<float>(juce::jmin(k, 127)) / 127.0f;
        const auto lever =
            Canvas::supersampled(width, frameHeight, 3,
                                 [pull](juce::Graphics& g)
                                 {
                                     g.reduceClipRegion(0, 0, shownWidth, frameHeight);
                                     drawLever(g, pull);
                                 });
        juce::Image frame(juce::Image::RGB, width * d, frameHeight * d, false,
                          juce::SoftwareImageType());
        juce::Graphics g(frame);
        g.drawImageAt(behind, 0, 0);
        g.drawImageAt(lever, 0, 0);
        frames.push_back(frame);
    }
    return Canvas::stack(frames, width);
}
} // namespace Artwork
