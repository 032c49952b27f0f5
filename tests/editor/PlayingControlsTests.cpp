// The controls of how notes play, beside the mode switch.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTest;

TEST(PlayingControls, TheBarSetsVelocityAndTheSwitchOverlapBothWays)
{
    AudioPluginAudioProcessor processor;
    PlayingControls controls(processor.parameters);
    controls.setBounds(0, 0, 153, 25);

    EXPECT_EQ(controls.velocity.getTextFromValue(controls.velocity.getValue()), "100%");
    drag(controls.velocity, {-200.0f, 0.0f});
    EXPECT_EQ(parameterValue(processor, "Velocity"), 0.0f) << "dragged to the left end";
    setParameter(processor, "Velocity", 40.0f);
    EXPECT_EQ(controls.velocity.getValue(), 40.0);

    EXPECT_FALSE(controls.overlap.getToggleState());
    click(controls.overlap);
    EXPECT_EQ(parameterValue(processor, "Overlap"), 1.0f);
    setParameter(processor, "Overlap", 0.0f);
    EXPECT_FALSE(controls.overlap.getToggleState());
}
