// The mode switch, the spin lever and the level meter, drawn from their strips.

#include "EditorTestSupport.h"
#include "editor/CustomButton.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTest;

namespace
{
// Decodes a picture at standard density.
juce::Image resource(const char* data, int size)
{
    return EmbeddedArt::image(data, size);
}

struct ModeSwitch : testing::Test
{
    // The processor is declared before the button, so it is destroyed after it; the button's
    // attachment refers to processor.parameters and must go first.
    AudioPluginAudioProcessor processor;
    CustomButton button;

    void SetUp() override
    {
        // As the preset bar sets it up: cut on the right, layers together on the left.
        button.onImage = resource(PellinaxArt::cut_button_png, PellinaxArt::cut_button_pngSize);
        button.offImage =
            resource(PellinaxArt::multi_button_png, PellinaxArt::multi_button_pngSize);
        // The attachment ties the button's toggle state to the "Cut" parameter, in both
        // directions.
        button.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
            processor.parameters, "Cut", button);
        // 100 wide: the off icon fills x 0–40, the on icon x 40–80, and 80–100 stays empty.
        button.setBounds(0, 0, 100, 25);
        button.setVisible(true);
    }

    /** Which icons are lit: {left lit, right lit}, from what the button draws. */
    std::pair<bool, bool> litIcons()
    {
        const auto shot = snapshot(button);
        // Each 40 × 50 icon picture holds its unlit state in rows 0–24 and its lit state in rows
        // 25–49.
        const juce::Rectangle<int> unlitHalf(0, 0, 40, 25), litHalf(0, 25, 40, 25);
        const bool leftLit = samePixels(shot, {0, 0, 40, 25}, button.offImage.at(1), litHalf);
        const bool leftUnlit = samePixels(shot, {0, 0, 40, 25}, button.offImage.at(1), unlitHalf);
        const bool rightLit = samePixels(shot, {40, 0, 40, 25}, button.onImage.at(1), litHalf);
        const bool rightUnlit = samePixels(shot, {40, 0, 40, 25}, button.onImage.at(1), unlitHalf);
        // Each drawn icon must match exactly one of its two states; matching neither or both fails
        // here.
        EXPECT_NE(leftLit, leftUnlit);
        EXPECT_NE(rightLit, rightUnlit);
        EXPECT_TRUE(transparent(shot, {80, 0, 20, 25})) << "nothing beyond the two icons";
        return {leftLit, rightLit};
    }
};
} // namespace

TEST_F(ModeSwitch, LightsTheLeftIconWhileCutIsOffAndTheRightOneWhileItIsOn)
{
    EXPECT_EQ(litIcons(), std::make_pair(true, false));

    click(button);
    EXPECT_EQ(parameterValue(processor, "Cut"), 1.0f);
    EXPECT_EQ(litIcons(), std::make_pair(false, true));

    // The parameter moves the switch too (host automation, a preset).
    setParameter(processor, "Cut", 0.0f);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(litIcons(), std::make_pair(true, false));
}

TEST_F(ModeSwitch, AParameterChangeRunsTheOwnersActionAsAClickWould)
{
    int actions = 0;
    button.onClick = [&] { ++actions; };
    // The parameter change alone must run onClick once. The click below runs it a second time and
    // toggles Cut back to 0.
    setParameter(processor, "Cut", 1.0f);
    EXPECT_EQ(actions, 1);
    click(button);
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(parameterValue(processor, "Cut"), 0.0f);
}

TEST_F(ModeSwitch, HoverPressAndDisablingDoNotChangeThePicture)
{
    const auto before = snapshot(button);
    // Neither disabling nor holding the button down may change any of its 100 × 25 pixels.
    button.setEnabled(false);
    EXPECT_TRUE(samePixels(snapshot(button), {0, 0, 100, 25}, before, {0, 0, 100, 25}));
    button.setEnabled(true);
    button.setState(juce::Button::buttonDown);
    EXPECT_TRUE(samePixels(snapshot(button), {0, 0, 100, 25}, before, {0, 0, 100, 25}));
}

TEST(Lever, OneRunShowsFourteenFramesAndStopsAtRest)
{
    const auto strip = resource(PellinaxArt::handle_png, PellinaxArt::handle_pngSize);
    Handle handle(strip);
    // 321 high holds a full 319-row frame.
    handle.setBounds(0, 0, 51, 321);
    ASSERT_EQ(Handle::frameHeightOf(strip), 319);

    // Finds which of the strip's 319-row frames the snapshot shows.
    const auto shownFrame = [&] {
        return matchingFrame(snapshot(handle), {0, 0}, strip, 319, {0, 0, 51, 319});
    };
    EXPECT_EQ(shownFrame(), 0);

    // The lever goes up by 20 per tick and stops at 127, then comes down by 20 and stops at 0 (7 −
    // 20 gives 0). That is 14 ticks, after which the timer stops.
    const std::vector<int> expected{20, 40, 60, 80, 100, 120, 127, 107, 87, 67, 47, 27, 7, 0};
    // A second run must repeat the first exactly, so nothing may carry over from the previous run.
    for (int run = 0; run < 2; ++run)
    {
        handle.startTimerHz(60);
        std::vector<int> shown;
        // The cap of 20 ends the loop even if the timer never stops.
        while (handle.isTimerRunning() && shown.size() < 20)
        {
            handle.timerCallback();
            shown.push_back(shownFrame());
            EXPECT_EQ(shown.back(), handle.getFrameIndex());
        }
        EXPECT_EQ(shown, expected) << "run " << run;
        EXPECT_FALSE(handle.isTimerRunning());
    }
}

TEST(Lever, AStartDuringARunCarriesOnFromWhereItIs)
{
    Handle handle(resource(PellinaxArt::handle_png, PellinaxArt::handle_pngSize));
    handle.startTimerHz(60);
    // 20, 40, …, 120, then 127, then 107.
    for (int i = 0; i < 8; ++i)
        handle.timerCallback(); // down to 127, back up to 107
    ASSERT_EQ(handle.getFrameIndex(), 107);
    // Restarting mid-run keeps the frame and the direction: the next tick goes down to 87 rather
    // than starting again from 0.
    handle.startTimerHz(60);
    handle.timerCallback();
    EXPECT_EQ(handle.getFrameIndex(), 87);
    // The run is still going here, so it is stopped before the handle is destroyed.
    handle.stopTimer();
}

namespace
{
struct Meter : testing::Test
{
    // The meter reads these atomics by reference, as it would read values written by the audio
    // thread.
    std::atomic<float> left{0.0f}, right{0.0f};
    std::atomic<bool> clipped{false};
    // The strip is declared before meter, so it is already set up when the meter is built from it.
    juce::Image strip = resource(PellinaxArt::led_png, PellinaxArt::led_pngSize);
    GainMeter meter{strip, left, right, clipped};

    void SetUp() override { meter.setBounds(0, 0, 130, 30); }

    /** Repaints once and returns the frames the two rows show. */
    std::pair<int, int> repaintAndRead()
    {
        // The left row is rows 0–14 and the right row rows 15–29; each is matched against the
        // upper half of the strip's 30-row frames.
        const auto shot = snapshot(meter);
        const juce::Rectangle<int> upperHalf(0, 0, 130, 15);
        return {matchingFrame(shot, {0, 0}, strip, 30, upperHalf),
                matchingFrame(shot, {0, 15}, strip, 30, upperHalf)};
    }
};

// Converts decibels to linear amplitude: −20 dB → 0.1, 0 dB → 1.
float decibels(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

TEST_F(Meter, ShowsTheFrameForEachLevel)
{
    struct Case
    {
        float level;
        int frame;
    };
    // The cases pin points of the scale. −40 dB and quieter show frame 0, which lights nothing;
    // −20 dB shows 8, full scale 16, +5.01 dB 19, and +12 dB is still 19, the strip's last frame.
    const Case cases[] = {
        {0.0f, 0},  {decibels(-60.0f), 0}, {decibels(-40.0f), 0}, {decibels(-20.0f), 8},
        {1.0f, 16}, {decibels(5.01f), 19}, {decibels(12.0f), 19}};
    for (const auto& c : cases)
    {
        // A fresh rise is shown at once, whatever was shown before.
        GainMeter fresh(strip, left, right, clipped);
        fresh.setBounds(0, 0, 130, 30);
        left = c.level;
        right = c.level;
        const auto shot = snapshot(fresh);
        EXPECT_EQ(matchingFrame(shot, {0, 0}, strip, 30, {0, 0, 130, 15}), c.frame) << c.level;
        EXPECT_EQ(matchingFrame(shot, {0, 15}, strip, 30, {0, 0, 130, 15}), c.frame) << c.level;
    }
}

TEST_F(Meter, RowsFollowTheirOwnChannels)
{
    left = 1.0f;
    right = decibels(5.01f);
    EXPECT_EQ(repaintAndRead(), std::make_pair(16, 19));
    left = decibels(5.01f);
    // A rise replaces the shown level at the next repaint, without rising gradually.
    EXPECT_EQ(repaintAndRead(), std::make_pair(19, 19)) << "a jump up shows at the next repaint";
}

TEST_F(Meter, AFullScalePeakFallsToNothingInThirteenRepaints)
{
    left = 1.0f;
    right = 1.0f;
    EXPECT_EQ(repaintAndRead().first, 16);
    left = 0.0f;
    right = 0.0f;

    float expected = 1.0f;
    for (int repaint = 1; repaint <= 13; ++repaint)
    {
        const auto frames = repaintAndRead();
        // Each repaint without a new peak multiplies the shown level by 0.7. After 12 repaints it
        // is 0.7¹² ≈ 0.0138, about −37.2 dB, still lit; after 13 it is ≈ 0.0097, about −40.3 dB,
        // below the −40 dB of frame 0.
        expected *= 0.7f;
        EXPECT_NEAR(meter.getShownLeft(), expected, 1e-6f) << repaint;
        if (repaint < 13)
            EXPECT_GT(frames.first, 0) << "still lit after " << repaint << " repaints";
        else
            EXPECT_EQ(frames, std::make_pair(0, 0)) << "dark after 13 repaints";
    }
}

TEST_F(Meter, TheTopSegmentLatchesRedAfterClippingUntilClicked)
{
    // The top segment's area in both rows, and how the all-lit frame draws it.
    const juce::Rectangle<int> top(123, 3, 6, 9);
    // The upper half of frame 19, the frame with every LED lit (rows 570–584).
    const auto lit = strip.getClippedImage({0, 19 * 30, 130, 15});
    const auto shows = [&](const juce::Image& shot, int row)
    {
        int matching = 0;
        for (int y = top.getY(); y < top.getBottom(); ++y)
            for (int x = top.getX(); x < top.getRight(); ++x)
                matching += shot.getPixelAt(x, y + row * 15) == lit.getPixelAt(x, y) ? 1 : 0;
        // The box must match the lit frame pixel for pixel, and that frame's centre pixel must be
        // red, so a dark segment cannot pass.
        return matching == top.getWidth() * top.getHeight() &&
               lit.getPixelAt(top.getCentreX(), top.getCentreY()).getRed() > 150;
    };

    EXPECT_FALSE(shows(snapshot(meter), 0)) << "dark before any clipping";
    // Only the flag is set, with both levels still 0, so the latch does not depend on the level.
    clipped = true; // the audio thread saw a block beyond full scale, now silence again
    const auto latched = snapshot(meter);
    EXPECT_TRUE(shows(latched, 0));
    EXPECT_TRUE(shows(latched, 1));
    EXPECT_TRUE(shows(snapshot(meter), 0)) << "still red at the next repaint";

    // A mouse press on the meter clears the shared clipped flag itself.
    meter.mouseDown(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        &meter, &meter, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_FALSE(clipped.load());
    EXPECT_FALSE(shows(snapshot(meter), 0)) << "a click clears it";
}

TEST(MeterArithmetic, FrameFormula)
{
    // A negative index means the level is below the strip, e.g. −43 dB, just under −40 dB, which
    // is frame 0.
    EXPECT_LT(GainMeter::frameIndexFor(0.0f), 0) << "silence: below the strip, nothing drawn";
    EXPECT_EQ(GainMeter::frameIndexFor(decibels(-40.0f)), 0);
    EXPECT_EQ(GainMeter::frameIndexFor(1.0f), 16);
    EXPECT_EQ(GainMeter::frameIndexFor(decibels(5.01f)), 19);
    EXPECT_LT(GainMeter::frameIndexFor(decibels(-43.0f)), 0);
}
