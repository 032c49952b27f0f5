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

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

/** The editor in a window of its own on the display, as a host shows it. */
std::unique_ptr<Editor> showEditor(AudioPluginAudioProcessor& processor)
{
    std::unique_ptr<Editor> editor(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    pump(100);
    return editor;
}

/** A key as the window receives it from the system: to the control with the focus, then up
    through its parents. */
void typeKey(juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(key);
    pump(30);
}
} // namespace

TEST(Window, TabAndArrowKeysWorkTheKnobsWithAVisibleRingAndSpokenNamesAndValues)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";

    AudioPluginAudioProcessor processor;
    auto editor = showEditor(processor);
    // The window server gives the new window the focus when it gets to it (late on a busy
    // machine): asked again until the window has it.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            editor->grabKeyboardFocus();
            return editor->hasKeyboardFocus(false);
        }));
    pump(50);

    // Tab from the window walks the controls; the ring goes around the one with the focus.
    const auto* ring = childrenOfType<FocusRing>(*editor).front();
    typeKey(*editor, juce::KeyPress(juce::KeyPress::tabKey));
    auto* first = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTitle(), "Save preset");
    EXPECT_TRUE(pumpUntil([&] { return ring->getTarget() == first; }));
    EXPECT_TRUE(ring->getBounds().contains(editor->getLocalArea(first, first->getLocalBounds())));

    // Up to the first layer's attack knob, then the keys move it.
    auto& attack = childrenOfType<ADSRSliders>(*editor).front()->getKnob(ADSRSliders::attack);
    for (int i = 0; i < 40 && juce::Component::getCurrentlyFocusedComponent() != &attack; ++i)
        typeKey(*editor, juce::KeyPress(juce::KeyPress::tabKey));
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), &attack);
    const double before = attack.valueToProportionOfLength(attack.getValue());
    typeKey(*editor, juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_NEAR(attack.valueToProportionOfLength(attack.getValue()), before + 0.02, 1e-4);
    typeKey(*editor, juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_NEAR(attack.valueToProportionOfLength(attack.getValue()), before + 0.022, 1e-4);
    typeKey(*editor, juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_NEAR(attack.valueToProportionOfLength(attack.getValue()), before, 1e-4);
    EXPECT_TRUE(pumpUntil([&] { return ring->getTarget() == &attack; }));

    // Shift+Tab goes back.
    typeKey(*editor, juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent()->getTitle(), "Layer 1 On");

    // Space flips a switch, as Return does.
    EXPECT_EQ(parameterValue(processor, "Active 1"), 1.0f);
    typeKey(*editor, juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_EQ(parameterValue(processor, "Active 1"), 0.0f);
    typeKey(*editor, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(parameterValue(processor, "Active 1"), 1.0f);

    // What a screen reader says: the control's name and its value.
    setParameter(processor, "Reverse 3", 1.0f);
    pump(50);
    const auto blocks = childrenOfType<ADSRSliders>(*editor);
    const auto rows = childrenOfType<Screen>(*editor);
    struct Spoken
    {
        juce::Component* control;
        const char* title;
        juce::StringArray value; // what the value says, in parts; none for controls without one
    };
    const Spoken table[] = {
        {&blocks[1]->getKnob(ADSRSliders::decay),
         "Layer 2 Decay",
         {blocks[1]
              ->getKnob(ADSRSliders::decay)
              .getTextFromValue(blocks[1]->getKnob(ADSRSliders::decay).getValue()),
          "ms"}},
        {&blocks[3]->getKnob(ADSRSliders::filter), "Hit Filter", {"Off"}},
        {&childrenOfType<MasterSlider>(*editor).front()->knob, "Master gain", {"0.0", "dB"}},
        {&rows[2]->reverseButton, "Layer 3 Reverse", {}},
        {&childrenOfType<Folders>(*editor)[0]->holdButton, "Layer 1 Hold", {}},
        {&childrenOfType<DirectoryFileView>(*editor)[1]->fileList.listBox, "Layer 2 Samples", {}},
        {childrenOfType<SizeMenu>(*editor).front(), "Window size", {}},
    };
    for (const auto& spoken : table)
    {
        ASSERT_NE(spoken.control, nullptr) << spoken.title;
        auto* handler = spoken.control->getAccessibilityHandler();
        ASSERT_NE(handler, nullptr) << spoken.title;
        EXPECT_EQ(handler->getTitle(), spoken.title);
        EXPECT_TRUE(
            handler->getHelp().isNotEmpty() ||
            dynamic_cast<juce::SettableTooltipClient*>(spoken.control)->getTooltip().isNotEmpty())
            << spoken.title << " has a tooltip";
        if (!spoken.value.isEmpty())
        {
            auto* value = handler->getValueInterface();
            ASSERT_NE(value, nullptr) << spoken.title;
            const auto said = value->getCurrentValueAsString();
            for (const auto& part : spoken.value)
                EXPECT_TRUE(said.contains(part)) << spoken.title << ": " << said;
        }
    }
    // A switch says whether it is on.
    auto* reverse = rows[2]->reverseButton.getAccessibilityHandler();
    EXPECT_TRUE(reverse->getCurrentState().isChecked());
    EXPECT_TRUE(reverse->getCurrentState().isCheckable());
    editor.reset();
}

TEST(Window, AtADesktopScaleOf2TheWindowIsTwiceTheSizeAndDrawnFromTheDenseSet)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";

    // The desktop at a scale of 2, as a high-density screen's desktop sets it. (The framework
    // takes a screen's scale from the desktop's settings: on a bare X server it keeps the
    // desktop-wide factor whatever the server's dpi.)
    auto& desktop = juce::Desktop::getInstance();
    desktop.setGlobalScaleFactor(2.0f);
    {
        AudioPluginAudioProcessor processor;
        auto editor = showEditor(processor);
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(editor->getWidth(), 1000) << "100 % of the window, in desktop units";
        // The window on the screen: twice the size in the screen's pixels.
        const auto onScreen = peer->getBounds();
        EXPECT_EQ(onScreen.getWidth(), 2000);
        EXPECT_EQ(onScreen.getHeight(), 1640);

        // The window's pixels as the desktop's scale draws them: twice the size, and the
        // picture of the dense set, unscaled.
        const auto pixels = editor->createComponentSnapshot(editor->getLocalBounds(), true, 2.0f);
        EXPECT_EQ(pixels.getWidth(), 2000);
        EXPECT_EQ(pixels.getHeight(), 1640);
        const auto dense =
            EmbeddedArt::image(PellinaxArt::background_png, PellinaxArt::background_pngSize, 2);
        const juce::Rectangle<int> logo(40, 24, 320, 80);
        EXPECT_TRUE(samePixels(pixels, logo, dense, logo));
    }
    desktop.setGlobalScaleFactor(1.0f);
}
