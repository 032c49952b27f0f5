#pragma once

#include "../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The matched audition switch, in the margin by the browsers: lit, a click in a browser plays
    the sample at one loudness (AuditionLevel), so that choosing is not swayed by level; what a
    layer plays in the hit keeps its own level. Its owner reads and keeps the state. */
class MatchedAuditionSwitch : public juce::Component
{
public:
    MatchedAuditionSwitch();

    void resized() override;

    juce::ImageButton button;

private:
    EmbeddedArt::TwoState images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MatchedAuditionSwitch)
};
