/*
 * Builds the cut-length panel: two knobs bound to the "Compress" and "Reverb" parameters, their
 * labels, and a lock button on the parameter tree, all placed from the panel layout. The knobs are
 * coupled only through their onValueChange callbacks, which mirror one knob onto the other while
 * the lock is toggled on and the pauseLink flag is clear. setCutLengthsEnabled greys out the knobs
 * and labels.
 */
#include "CompressReverbSliders.h"

#include "EditorLayout.h"
#include "KnobSetup.h"
#include "PellinaxArt.h"

#include "../processor/ParameterIds.h"

CompressReverbSliders::CompressReverbSliders(AudioPluginAudioProcessor& processor)
    : knobStyle(EmbeddedArt::Picture(PellinaxArt::red_rotary_slider_png,
                                     PellinaxArt::red_rotary_slider_pngSize))
    , compressAttachment(
          std::make_unique<Attachment>(processor.parameters, ParameterIds::compress, compressKnob))
    , reverbAttachment(
          std::make_unique<Attachment>(processor.parameters, ParameterIds::reverb, reverbKnob))
    , labelFont(typefaces->labelFont())
    , lockButton(processor.parameters, 3)
{
    addAndMakeVisible(compressKnob);
    addAndMakeVisible(reverbKnob);
    addAndMakeVisible(compressLabel);
    addAndMakeVisible(reverbLabel);
    addAndMakeVisible(lockButton);

    KnobSetup::knob(compressKnob, knobStyle);
    KnobSetup::knob(reverbKnob, knobStyle);
    KnobSetup::label(compressLabel, labelFont);
    KnobSetup::label(reverbLabel, labelFont);

    // The link: with the lock on, each knob's change moves the other one. Setting a knob to
    // the value it already has sends nothing, so the pair settles after one echo.
    compressKnob.onValueChange = [this]
    {
        // The flag is read each time a callback runs. The mirrored value is sent asynchronously,
        // so the other knob's callback runs later on the message thread.
        if (lockButton.button.getToggleState() && !linkPaused)
            reverbKnob.setValue(compressKnob.getValue(), juce::sendNotificationAsync);
    };
    reverbKnob.onValueChange = [this]
    {
        if (lockButton.button.getToggleState() && !linkPaused)
            compressKnob.setValue(reverbKnob.getValue(), juce::sendNotificationAsync);
    };
}

void CompressReverbSliders::resized()
{
    compressKnob.setBounds(EditorLayout::CutLengthPanel::compressKnob);
    reverbKnob.setBounds(EditorLayout::CutLengthPanel::reverbKnob);
    compressLabel.setBounds(EditorLayout::CutLengthPanel::compressLabel);
    reverbLabel.setBounds(EditorLayout::CutLengthPanel::reverbLabel);
    lockButton.setBounds(EditorLayout::CutLengthPanel::lock);
}

void CompressReverbSliders::setCutLengthsEnabled(bool enabled)
{
    // The lock button is left out, so it stays usable while the lengths are disabled.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&compressKnob, &reverbKnob,
                                                                      &compressLabel, &reverbLabel})
        c->setEnabled(enabled);
}
