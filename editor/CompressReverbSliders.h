#pragma once

#include "RotarySliderStyle.h"

#include "../processor/PluginProcessor.h"
#include "../resources/EmbeddedArt.h"
#include "../sample_library/gui/LockButton.h"

#include <memory>

/** The two cut-length knobs, "TRANS LENGTH" on "Compress" and "MID LENGTH" on "Reverb", and
    the lock ("Lock 3") that couples them: while it is on, turning either knob turns the other
    to the same value. Switching the lock on copies nothing; the two align at the next change. */
class CompressReverbSliders : public juce::Component
{
public:
    explicit CompressReverbSliders(AudioPluginAudioProcessor& processor);

    void resized() override;

    /** Enables or disables both knobs and both labels (the mode switch does, by "Cut"). */
    void setCutLengthsEnabled(bool enabled);

    /** While the returned object lives, the lock does not couple the knobs: a preset being
        loaded keeps its two lengths as stored, as it does with the window closed. */
    [[nodiscard]] juce::ScopedValueSetter<bool> pauseLink()
    {
        return juce::ScopedValueSetter<bool>(linkPaused, true);
    }

private:
    // Destroyed in reverse: the attachments before the knobs, the style after them.
    RotarySliderStyle knobStyle;

public:
    juce::Slider compressKnob;
    juce::Slider reverbKnob;

private:
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<Attachment> compressAttachment;
    std::unique_ptr<Attachment> reverbAttachment;

public:
    juce::Label compressLabel{"TRANS LENGTH", "TRANS LENGTH"};
    juce::Label reverbLabel{"MID LENGTH", "MID LENGTH"};

private:
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Font labelFont;

public:
    LockButton lockButton;

private:
    bool linkPaused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CompressReverbSliders)
};
