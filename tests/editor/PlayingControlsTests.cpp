// The controls of how notes play, beside the mode switch, and the quality switch beside the
// master knob.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTest;

TEST(PlayingControls, TheBarSetsVelocityAndTheSwitchOverlapBothWays)
{
    AudioPluginAudioProcessor processor;
    PlayingControls controls(processor.parameters);
    controls.setBounds(0, 0, 153, 25);

    EXPECT_EQ(controls.velocity.getTextFromValue(controls.velocity.getValue()), "100%");
    // The bar is 153 wide, so a drag of 200 to the left passes its left end and the value stops at
    // its minimum, 0.
    drag(controls.velocity, {-200.0f, 0.0f});
    EXPECT_EQ(parameterValue(processor, "Velocity"), 0.0f) << "dragged to the left end";
    // Setting the parameter from outside the control checks the other direction: the bar follows
    // the parameter.
    setParameter(processor, "Velocity", 40.0f);
    EXPECT_EQ(controls.velocity.getValue(), 40.0);

    EXPECT_FALSE(controls.overlap.getToggleState());
    click(controls.overlap);
    EXPECT_EQ(parameterValue(processor, "Overlap"), 1.0f);
    // Cleared from the parameter side, the toggle goes off, so the button mirrors the stored
    // value.
    setParameter(processor, "Overlap", 0.0f);
    EXPECT_FALSE(controls.overlap.getToggleState());
}

TEST(QualitySwitch, TheKeyShowsAndSetsQualityBothWays)
{
    AudioPluginAudioProcessor processor;
    QualitySwitch quality(processor.parameters);
    quality.setBounds(0, 0, 36, 18);

    EXPECT_TRUE(quality.button.getToggleState()) << "a new instance plays at high quality";
    // Each click flips the switch: the first turns quality from its default 1 to 0, the second
    // back to 1.
    click(quality.button);
    EXPECT_EQ(parameterValue(processor, "Quality"), 0.0f);
    click(quality.button);
    EXPECT_EQ(parameterValue(processor, "Quality"), 1.0f);
    setParameter(processor, "Quality", 0.0f);
    EXPECT_FALSE(quality.button.getToggleState()) << "a restored classic project shows unlit";
}
