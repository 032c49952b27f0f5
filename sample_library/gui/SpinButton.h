#pragma once

#include "../../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The spin button: one image button filling the component. Its owner sets the action. */
class SpinButton : public juce::Component
{
public:
    SpinButton();

    void resized() override;

    juce::ImageButton button;

private:
    EmbeddedArt::TwoState images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpinButton)
};
