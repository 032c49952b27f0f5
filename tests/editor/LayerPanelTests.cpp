// The button rows under the waveforms: switches bound to their parameters, the play buttons'
// actions as the editor wires them.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
// Pairs a parameter family with a pointer to the `Screen` member that shows it. This lets one loop
// run every switch on every slot.
struct Switch
{
    const char* family;
    juce::ImageButton Screen::*button;
};

const Switch switches[] = {{"Phase Invert", &Screen::phaseInvertButton},
                           {"Reverse", &Screen::reverseButton},
                           {"Active", &Screen::activeButton}};

/** True when the button shows its bottom (pressed or on) half. */
bool showsBottomHalf(juce::ImageButton& button)
{
    // A button counts as showing its bottom half while toggled on or while held down.
    return button.getToggleState() || button.isDown();
}

/** Which half of its picture the button draws, read from its pixels: true for the bottom. */
bool drawsBottomHalf(juce::ImageButton& button, const juce::Image& picture)
{
    // The snapshot's top area, the picture's width by half its height, is compared with both
    // halves of the picture. The `EXPECT_NE` demands that exactly one half matches, so a button
    // drawing neither half, or one that matches both, fails.
    const int half = picture.getHeight() / 2;
    const auto shot = snapshot(button);
    const juce::Rectangle<int> area(0, 0, picture.getWidth(), half);
    const bool bottom = samePixels(shot, area, picture, area.translated(0, half));
    EXPECT_NE(bottom, samePixels(shot, area, picture, area));
    return bottom;
}
} // namespace

TEST(LayerPanels, AFreshInstanceShowsActiveOnAndTheOtherSwitchesOff)
{
    AudioPluginAudioProcessor processor;
    const auto onOff = EmbeddedArt::image(PellinaxArt::on_off_screen_button_png,
                                          PellinaxArt::on_off_screen_button_pngSize);
    const auto phase = EmbeddedArt::image(PellinaxArt::phase_flip_button_png,
                                          PellinaxArt::phase_flip_button_pngSize);
    // Slots 1 to 3 are checked by their pixels. The fourth panel is checked only through its
    // toggle states.
    for (int slot = 1; slot <= 3; ++slot)
    {
        Screen screen(processor, slot);
        screen.setBounds(0, 0, 225, 141);
        EXPECT_TRUE(drawsBottomHalf(screen.activeButton, onOff)) << slot;
        EXPECT_FALSE(drawsBottomHalf(screen.phaseInvertButton, phase)) << slot;
        EXPECT_FALSE(screen.reverseButton.getToggleState()) << slot;
    }
    FourthScreen fourth(processor);
    EXPECT_TRUE(fourth.activeButton.getToggleState());
    EXPECT_FALSE(fourth.pitchTrackingButton.getToggleState());
}

TEST(LayerPanels, SwitchesAndParametersFollowEachOtherForEverySlot)
{
    AudioPluginAudioProcessor processor;
    for (int slot = 1; slot <= 4; ++slot)
    {
        Screen screen(processor, slot);
        for (const auto& s : switches)
        {
            const auto id = juce::String(s.family) + " " + juce::String(slot);
            auto& button = screen.*(s.button);
            const bool before = button.getToggleState();
            // A parameter above 0.5 counts as on, and the button must start in agreement with it.
            EXPECT_EQ(before, parameterValue(processor, id) > 0.5f) << id;

            click(button);
            EXPECT_EQ(parameterValue(processor, id) > 0.5f, !before) << id << " after a click";

            // Setting the parameter back to the starting state stands in for host automation. The
            // button's toggle must follow it without a click.
            setParameter(processor, id, before ? 1.0f : 0.0f); // automation puts it back
            EXPECT_EQ(button.getToggleState(), before) << id << " after automation";
        }
    }
}

TEST(LayerPanels, TheFourthPanelMakesRoomForPitchTracking)
{
    AudioPluginAudioProcessor processor;
    FourthScreen fourth(processor);
    fourth.setBounds(0, 0, 225, 141);
    // Fourth panel layout: the row sits at y = 123, i.e. 141 - 18. Phase invert, reverse and
    // export are 36 pixels apart at 42, 78 and 114. Pitch tracking is at 150, and the active
    // switch at 207 ends flush with the 225-wide edge.
    EXPECT_EQ(fourth.playButton.getBounds(), juce::Rectangle<int>(0, 123, 18, 18));
    EXPECT_EQ(fourth.phaseInvertButton.getX(), 42);
    EXPECT_EQ(fourth.reverseButton.getX(), 78);
    EXPECT_EQ(fourth.exportButton.getX(), 114);
    EXPECT_EQ(fourth.pitchTrackingButton.getBounds(), juce::Rectangle<int>(150, 123, 32, 18));
    EXPECT_EQ(fourth.activeButton.getBounds(), juce::Rectangle<int>(207, 123, 18, 18));

    Screen screen(processor, 1);
    screen.setBounds(0, 0, 225, 141);
    // An ordinary panel packs the same three buttons 34 pixels apart, at 62, 96 and 130, each 32 x
    // 18.
    EXPECT_EQ(screen.phaseInvertButton.getBounds(), juce::Rectangle<int>(62, 123, 32, 18));
    EXPECT_EQ(screen.reverseButton.getBounds(), juce::Rectangle<int>(96, 123, 32, 18));
    EXPECT_EQ(screen.exportButton.getBounds(), juce::Rectangle<int>(130, 123, 32, 18));

    click(fourth.pitchTrackingButton);
    EXPECT_EQ(parameterValue(processor, "Pitch Tracking"), 1.0f);
    setParameter(processor, "Pitch Tracking", 0.0f);
    EXPECT_FALSE(fourth.pitchTrackingButton.getToggleState());
}

TEST(LayerPanels, MomentaryButtonsShowTheirBottomHalfOnlyWhileHeld)
{
    AudioPluginAudioProcessor processor;
    Screen screen(processor, 2);
    screen.setBounds(0, 0, 225, 141);
    const auto play =
        EmbeddedArt::image(PellinaxArt::play_button_png, PellinaxArt::play_button_pngSize);

    EXPECT_FALSE(drawsBottomHalf(screen.playButton, play));
    // Forcing the down state holds the button without a click, so no toggle or action is involved.
    screen.playButton.setState(juce::Button::buttonDown);
    EXPECT_TRUE(showsBottomHalf(screen.playButton));
    EXPECT_TRUE(drawsBottomHalf(screen.playButton, play));
    screen.playButton.setState(juce::Button::buttonNormal);
    EXPECT_FALSE(drawsBottomHalf(screen.playButton, play));
    // Play and export never toggle on a click, so each shows its bottom half only while held.
    EXPECT_FALSE(screen.playButton.getClickingTogglesState());
    EXPECT_FALSE(screen.exportButton.getClickingTogglesState());
}
