/*
 * Builds the master gain knob and its label, drawn with the master rotary art and bound to its
 * parameter.
 */
#include "MasterSlider.h"

#include "EditorLayout.h"
#include "KnobSetup.h"
#include "PellinaxArt.h"

#include "../processor/ParameterIds.h"

MasterSlider::MasterSlider(AudioPluginAudioProcessor& processor)
    : knobStyle(EmbeddedArt::Picture(PellinaxArt::master_rotary_slider_png,
                                     PellinaxArt::master_rotary_slider_pngSize))
    , attachment(std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
          processor.parameters, ParameterIds::masterGain, knob))
    , labelFont(typefaces->labelFont())
{
    addAndMakeVisible(knob);
    addAndMakeVisible(label);
    KnobSetup::knob(knob, knobStyle);
    // The attachment, built in the initialiser list, has already set the text function that this
    // wraps.
    KnobSetup::bubbleText(knob, ParameterIds::masterGain);
    // typefaces is declared before labelFont, so it exists when labelFont is built.
    KnobSetup::label(label, labelFont);
}

void MasterSlider::resized()
{
    knob.setBounds(EditorLayout::MasterPanel::knob);
    label.setBounds(EditorLayout::MasterPanel::label);
}
