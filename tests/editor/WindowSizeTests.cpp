// The window at any size: the places of every panel and control scale together from the one
// layout table, nothing lies outside its panel or over another, text fits its box, pictures
// come from the dense set when the window is drawn at 2, and the size a user chooses is kept by
// the project and as the default for new windows.

#include "EditorTestSupport.h"
#include "editor/EditorLayout.h"
#include "processor/WindowSize.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

/** A test that may change the user's default size leaves no settings file behind. */
struct WindowSizeTest : testing::Test
{
    AudioPluginAudioProcessor processor;

    void SetUp() override { WindowSize::settingsFile().deleteFile(); }
    void TearDown() override { WindowSize::settingsFile().deleteFile(); }
};

/** The controls a user works with: what takes clicks or keys and draws something. */
bool isControl(juce::Component& c)
{
    return dynamic_cast<juce::Button*>(&c) != nullptr ||
           dynamic_cast<juce::Slider*>(&c) != nullptr ||
           dynamic_cast<juce::ListBox*>(&c) != nullptr ||
           dynamic_cast<juce::ComboBox*>(&c) != nullptr;
}

/** What shows of a component, in window pixels: its area cut by every panel it lies in. */
juce::Rectangle<float> visibleArea(juce::Component& editor, juce::Component& c)
{
    auto area = editor.getLocalArea(&c, c.getLocalBounds().toFloat());
    for (auto* p = c.getParentComponent(); p != nullptr && p != &editor;
         p = p->getParentComponent())
        area = area.getIntersection(editor.getLocalArea(p, p->getLocalBounds().toFloat()));
    return area.getIntersection(editor.getLocalBounds().toFloat());
}

/** True when the control draws nothing beyond its panel's edges (a part out there, cut off by
    the panel, is transparent). */
bool nothingCut(juce::Component& control)
{
    const auto inside =
        control.getBoundsInParent().getIntersection(control.getParentComponent()->getLocalBounds());
    if (inside == control.getBoundsInParent())
        return true;
    const auto shot = control.createComponentSnapshot(control.getLocalBounds(), true, 1.0f);
    const auto kept = inside - control.getPosition();
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            if (!kept.contains(x, y) && shot.getPixelAt(x, y).getAlpha() > 8)
                return false;
    return true;
}

/** Every visible control of the window (controls inside controls, like a slider's text box or
    a list box's rows, belong to theirs), with what shows of it in window pixels. */
void collectControls(juce::Component& editor, juce::Component& parent,
                     std::vector<std::pair<juce::Component*, juce::Rectangle<float>>>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible() || dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
            continue;
        if (isControl(*child))
            found.emplace_back(child, visibleArea(editor, *child));
        else
            collectControls(editor, *child, found);
    }
}

juce::String describe(juce::Component* c)
{
    return c->getTitle().isNotEmpty()  ? c->getTitle()
           : c->getName().isNotEmpty() ? c->getName()
                                       : juce::String(typeid(*c).name());
}

/** Every visible label of the window whose text does not fit its box (in its font). */
void collectOverflowingLabels(juce::Component& parent, juce::StringArray& overflowing)
{
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible())
            continue;
        if (auto* label = dynamic_cast<juce::Label*>(child))
        {
            // A label squeezes a long text down to its minimum horizontal scale, no further.
            const auto border = label->getBorderSize();
            const float room = static_cast<float>(label->getWidth() - border.getLeftAndRight());
            const float squeeze = label->getMinimumHorizontalScale() > 0.0f
                                      ? label->getMinimumHorizontalScale()
                                      : juce::Font::getDefaultMinimumHorizontalScaleFactor();
            if (label->getFont().getStringWidthFloat(label->getText()) * squeeze > room + 0.5f)
                overflowing.add(label->getText() + " in " + juce::String(label->getWidth()));
        }
        collectOverflowingLabels(*child, overflowing);
    }
}

juce::Image dense(const char* data, int size)
{
    return EmbeddedArt::image(data, size, 2);
}
} // namespace

TEST_F(WindowSizeTest, AtEverySizeThePanelsScaleFromTheOneTableAndNoControlLiesOverAnother)
{
    auto editor = openEditor(processor);
    editor->setVisible(true);

    // The controls' places at 100 %, in window pixels.
    std::vector<std::pair<juce::Component*, juce::Rectangle<float>>> standard;
    collectControls(*editor, *editor, standard);
    ASSERT_GT(standard.size(), 90u);
    for (const auto& entry : standard)
        EXPECT_TRUE(nothingCut(*entry.first)) << describe(entry.first) << " is cut by its panel";

    for (const int percent : {75, 100, 150, 200})
    {
        SCOPED_TRACE(percent);
        editor->setSizePercent(percent);
        const float scale = static_cast<float>(percent) / 100.0f;
        EXPECT_EQ(editor->getWidth(), 10 * percent);
        EXPECT_EQ(editor->getHeight(), juce::roundToInt(8.2 * percent));
        EXPECT_EQ(editor->getSizePercent(), percent);

        std::vector<std::pair<juce::Component*, juce::Rectangle<float>>> controls;
        collectControls(*editor, *editor, controls);
        ASSERT_EQ(controls.size(), standard.size());
        const auto window = editor->getLocalBounds().toFloat();
        for (std::size_t i = 0; i < controls.size(); ++i)
        {
            const auto& [control, area] = controls[i];
            const auto expected = standard[i].second * scale;
            EXPECT_NEAR(area.getX(), expected.getX(), 0.01f) << describe(control);
            EXPECT_NEAR(area.getY(), expected.getY(), 0.01f) << describe(control);
            EXPECT_NEAR(area.getWidth(), expected.getWidth(), 0.01f) << describe(control);
            EXPECT_NEAR(area.getHeight(), expected.getHeight(), 0.01f) << describe(control);
            EXPECT_TRUE(window.contains(area)) << describe(control) << " leaves the window";

            for (std::size_t j = i + 1; j < controls.size(); ++j)
            {
                const auto overlap = area.getIntersection(controls[j].second);
                EXPECT_TRUE(overlap.isEmpty())
                    << describe(control) << " lies over " << describe(controls[j].first);
            }
        }

        juce::StringArray overflowing;
        collectOverflowingLabels(*editor, overflowing);
        EXPECT_TRUE(overflowing.isEmpty()) << overflowing.joinIntoString(", ");
    }
}

TEST_F(WindowSizeTest, TheWindowKeepsItsAspectBetween75And200Percent)
{
    auto editor = openEditor(processor);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 750);
    EXPECT_EQ(constrainer->getMinimumHeight(), 615);
    EXPECT_EQ(constrainer->getMaximumWidth(), 2000);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1640);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1000.0 / 820.0);

    // What a host or the corner asks is brought back to the limits and the aspect.
    const std::pair<juce::Rectangle<int>, int> asked[] = {
        {{0, 0, 1300, 900}, 1300}, {{0, 0, 400, 300}, 750}, {{0, 0, 3000, 2500}, 2000}};
    for (const auto& [bounds, width] : asked)
    {
        editor->setBoundsConstrained(bounds);
        EXPECT_EQ(editor->getWidth(), width) << bounds.toString();
        EXPECT_NEAR(editor->getHeight(), width * 0.82, 1.0) << bounds.toString();
    }

    EXPECT_NE(editor->getChildComponent(editor->getNumChildComponents() - 1), nullptr);
    EXPECT_NE(dynamic_cast<juce::ResizableCornerComponent*>(
                  editor->getChildComponent(editor->getNumChildComponents() - 1)),
              nullptr)
        << "a corner to drag";
}

TEST_F(WindowSizeTest, At200PercentEveryPictureComesFromTheDenseSetUnscaled)
{
    auto editor = openEditor(processor);
    editor->setVisible(true);

    // The window's background (the logo), at 100 % and at 200 %, pixel for pixel.
    const juce::Rectangle<int> logo(20, 12, 160, 40);
    for (const int density : {1, 2})
    {
        SCOPED_TRACE(density);
        editor->setSizePercent(100 * density);
        const auto shot = snapshot(*editor);
        const auto background = EmbeddedArt::image(PellinaxArt::background_png,
                                                   PellinaxArt::background_pngSize, density);
        EXPECT_TRUE(samePixels(shot, logo * density, background, logo * density));
    }

    // A panel drawn at 2 shows the dense button and knob pictures unscaled: a layer's play
    // button, and frame 0 of the master knob.
    auto& row = *childrenOfType<Screen>(*editor).front();
    const auto rowShot = row.createComponentSnapshot(row.getLocalBounds(), true, 2.0f);
    const auto play =
        EmbeddedArt::twoState(PellinaxArt::play_button_png, PellinaxArt::play_button_pngSize);
    const auto densePlay = EmbeddedArt::twin(play.normal, 2);
    ASSERT_EQ(densePlay.getWidth(), 36);
    EXPECT_TRUE(
        samePixels(rowShot, row.playButton.getBounds() * 2, densePlay, densePlay.getBounds()));

    processor.parameters.getParameter("Master Gain")->setValueNotifyingHost(0.0f);
    auto& master = *childrenOfType<MasterSlider>(*editor).front();
    const auto knobShot = master.createComponentSnapshot(master.getLocalBounds(), true, 2.0f);
    const auto strip =
        dense(PellinaxArt::master_rotary_slider_png, PellinaxArt::master_rotary_slider_pngSize);
    EXPECT_EQ(matchingFrame(knobShot, {0, 0}, strip, strip.getHeight() / 129, {0, 0, 120, 120}), 0);
}

TEST_F(WindowSizeTest, TheSizeIsKeptAcrossCloseReopenAndStateAndIsTheNewWindowsDefault)
{
    {
        auto editor = openEditor(processor);
        EXPECT_EQ(editor->getWidth(), 1000) << "no settings yet: 100 %";
        editor->setSizePercent(150);
        EXPECT_EQ(processor.windowSize.load(), 150);
    } // closed at once: the choice is written on the way out

    EXPECT_EQ(WindowSize::userDefault(), 150);
    {
        auto editor = openEditor(processor);
        EXPECT_EQ(editor->getWidth(), 1500) << "reopened";
    }

    // The project keeps its size; a project of its own keeps another.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    WindowSize::setUserDefault(75);
    AudioPluginAudioProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(restored.windowSize.load(), 150);
    {
        auto editor = openEditor(restored);
        EXPECT_EQ(editor->getWidth(), 1500) << "the project's size, not the default";
    }
    // The size is not a parameter: it stays out of the tree that presets are made from.
    EXPECT_FALSE(restored.parameters.state.hasProperty(WindowSize::attribute));

    // A new instance opens at the user's default.
    AudioPluginAudioProcessor fresh;
    {
        auto editor = openEditor(fresh);
        EXPECT_EQ(editor->getWidth(), 750);
    }

    // A state restored while the window is open resizes it.
    auto editor = openEditor(fresh);
    fresh.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(pumpUntil([&] { return editor->getWidth() == 1500; }));
    EXPECT_EQ(WindowSize::userDefault(), 75) << "a restored size is not the user's choice";
}

TEST_F(WindowSizeTest, DraggingSettlesTheDefaultOnceAndStatesReadOnlySensibleSizes)
{
    auto editor = openEditor(processor);
    editor->setBoundsConstrained({0, 0, 1234, 1000});
    EXPECT_EQ(processor.windowSize.load(), 123);
    EXPECT_FALSE(WindowSize::settingsFile().exists()) << "not while the drag may go on";
    EXPECT_TRUE(pumpUntil([] { return WindowSize::settingsFile().exists(); }, 2000));
    EXPECT_EQ(WindowSize::userDefault(), 123);

    // What a state or settings file may hold.
    const std::pair<const char*, std::optional<int>> texts[] = {
        {"150", 150},          {"30", 75},         {"1e9", 200},
        {"124.6", 125},        {"", std::nullopt}, {"big", std::nullopt},
        {"nan", std::nullopt}, {"-5", 75}};
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(WindowSize::parse(text), expected) << text;

    // A damaged settings file reads as 100 %, and writing keeps its other settings.
    WindowSize::settingsFile().replaceWithText("<PellinaxSettings windowSize=");
    EXPECT_EQ(WindowSize::userDefault(), 100);
    WindowSize::settingsFile().replaceWithText("<PellinaxSettings other=\"x\"/>");
    EXPECT_EQ(WindowSize::setUserDefault(125), "");
    const auto xml = juce::parseXML(WindowSize::settingsFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("other"), "x");
    EXPECT_EQ(xml->getIntAttribute("windowSize"), 125);
}
