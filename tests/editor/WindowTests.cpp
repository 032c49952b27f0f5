// The editor in a real window on an X display: what only shows on a screen, such as the value
// bubble that follows a dragged knob (a window of its own). CTest runs this program on a
// virtual X display (Xvfb); without a display every test skips.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** Brightest channel value in the image: text drawn on the bubble shows up here. */
int brightest(const juce::Image& image)
{
    int value = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            value = std::max(value, static_cast<int>(image.getPixelAt(x, y).getBrightness() * 255));
    return value;
}
} // namespace

TEST(Window, ADraggedKnobShowsItsValueInADarkBubbleForAsLongAsTheDragLasts)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";

    AudioPluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    editor->addToDesktop(0);
    editor->setVisible(true);
    pump(100);

    auto& attack = childrenOfType<ADSRSliders>(*editor).front()->getKnob(ADSRSliders::attack);
    juce::Component& knob = attack;
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&](juce::Point<float> at, juce::ModifierKeys mods, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(source, at, mods, juce::MouseInputSource::defaultPressure, 0.0f,
                                0.0f, 0.0f, 0.0f, &knob, &knob, now, centre, now, 1, dragged);
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);

    EXPECT_EQ(attack.getCurrentPopupDisplay(), nullptr) << "no bubble on hover alone";
    knob.mouseDown(event(centre, left, false));
    auto* bubble = attack.getCurrentPopupDisplay();
    ASSERT_NE(bubble, nullptr) << "pressing the knob shows its value";
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_EQ(attack.getTextFromValue(attack.getValue()), "0.0ms");

    knob.mouseDrag(event(centre.translated(0.0f, -40.0f), left, true));
    pump(50);
    ASSERT_EQ(attack.getCurrentPopupDisplay(), bubble) << "the bubble stays while dragging";
    EXPECT_GT(parameterValue(processor, "Attack 1"), 0.0f);
    EXPECT_EQ(attack.getTextFromValue(attack.getValue()),
              processor.parameters.getParameter("Attack 1")->getCurrentValueAsText());

    // A plain panel-dark rectangle with the value written on it: the opaque pixels fill one
    // rectangle exactly (no pointer towards the knob; around it only the bubble's soft shadow).
    const auto picture = snapshot(*bubble);
    juce::Rectangle<int> body;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt(x, y).getAlpha() == 255)
                body =
                    body.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : body.getUnion({x, y, 1, 1});
    ASSERT_FALSE(body.isEmpty());
    for (int y = body.getY(); y < body.getBottom(); ++y)
        for (int x = body.getX(); x < body.getRight(); ++x)
            ASSERT_EQ(picture.getPixelAt(x, y).getAlpha(), 255) << x << ", " << y;
    EXPECT_EQ(picture.getPixelAt(body.getX(), body.getY()),
              juce::Colour(RotarySliderStyle::panelDark));
    EXPECT_GT(brightest(picture.getClippedImage(body)), 180) << "the value's text";

    knob.mouseUp(event(centre.translated(0.0f, -40.0f), {}, true));
    EXPECT_TRUE(pumpUntil([&] { return attack.getCurrentPopupDisplay() == nullptr; }))
        << "the bubble goes when the drag ends";
    editor.reset();
}
