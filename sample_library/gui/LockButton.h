#pragma once

#include "../../resources/EmbeddedArt.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A lock switch: one image toggle filling the component, bound to "Lock n". Locks 1 and 2
    make the next layer's browser follow this layer's folder; lock 3 couples the two cut
    lengths. Its owner sets the toggle's action (button.onClick); laying the component out runs
    that action again, so the rule it applies holds from the moment the window is laid out. */
class LockButton : public juce::Component
{
public:
    LockButton(juce::AudioProcessorValueTreeState& parameters, int number);

    /** Sizes the toggle to the whole area, then runs its action if one is set. */
    void resized() override;

    juce::ImageButton button;

private:
    // Declared after the toggle, so destroyed before it.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    EmbeddedArt::TwoState images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LockButton)
};
