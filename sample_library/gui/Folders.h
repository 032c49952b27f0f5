#pragma once

#include "../../resources/EmbeddedArt.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A layer's folder panel: the hold switch, bound to "Hold Folder n", which keeps the layer's
    sample through a spin, and the nudge button, which steps the layer to the next file of
    its folder (its owner sets the action). The upper part of the panel lies under the layer's
    browser; the two buttons sit below it. */
class Folders : public juce::Component
{
public:
    /** layer: 1, 2 or 3. */
    Folders(juce::AudioProcessorValueTreeState& parameters, int layer);

    void resized() override;

    juce::ImageButton holdButton;
    juce::ImageButton nudgeButton;

    /** The buttons' places in the panel. */
    static inline const juce::Rectangle<int> holdBounds{0, 152, 118, 78};
    static inline const juce::Rectangle<int> nudgeBounds{120, 152, 118, 78};

private:
    // Declared after the buttons, so destroyed before them.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> holdAttachment;
    EmbeddedArt::TwoState holdImages, nudgeImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Folders)
};
