/*
 * Builds the quality switch as one image toggle filling the component, whose state a button
 * attachment keeps tied to the quality parameter in both directions.
 */
#include "QualitySwitch.h"

#include "PellinaxArt.h"

#include "../processor/ParameterIds.h"

QualitySwitch::QualitySwitch(juce::AudioProcessorValueTreeState& parameters)
    : images(EmbeddedArt::twoState(PellinaxArt::quality_button_png,
                                   PellinaxArt::quality_button_pngSize))
    , attachment(parameters, ParameterIds::quality, button)
{
    EmbeddedArt::setImages(button, images);
    // Without toggling on click, the attachment would see no state change to pass on to the
    // parameter.
    button.setClickingTogglesState(true);
    button.setTitle("Quality");
    button.setTooltip("HQ lit: pitched layers play without aliasing (high quality). Unlit: "
                      "they play as in projects made before this switch (classic)");
    addAndMakeVisible(button);
}

void QualitySwitch::resized()
{
    button.setBounds(getLocalBounds());
}
