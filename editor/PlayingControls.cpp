/*
 * Builds the strip of playing controls: a right-aligned "VEL" label, a bar slider and a toggle
 * button, each bound to a processor parameter by the attachments made in the constructor's
 * initialiser list. The body colours them and resized lays them out left to right.
 */
#include "PlayingControls.h"

#include "../processor/ParameterIds.h"
#include "RotarySliderStyle.h"

namespace
{
const juce::Colour panel{RotarySliderStyle::panelDark};
const juce::Colour accent{2, 92, 195}; // the lists' and waveforms' blue
const juce::Colour text{0xffffffff};
// White at partial alpha: the switch's text while it is off.
const juce::Colour dimText{0x99ffffff};
const juce::Colour outline{0x33ffffff};
} // namespace

PlayingControls::PlayingControls(juce::AudioProcessorValueTreeState& parameters)
    : velocityAttachment(parameters, ParameterIds::velocity, velocity)
    , overlapAttachment(parameters, ParameterIds::overlap, overlap)
{
    label.setFont(typefaces->labelFont());
    label.setColour(juce::Label::textColourId, text);
    label.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(label);

    velocity.setSliderStyle(juce::Slider::LinearBar);
    // The bar shows its value, but a value cannot be typed in.
    velocity.setTextBoxIsEditable(false);
    velocity.setTitle("Velocity");
    velocity.setTooltip("How much a note's velocity sets the hit's level");
    velocity.setColour(juce::Slider::backgroundColourId, panel);
    velocity.setColour(juce::Slider::trackColourId, accent);
    velocity.setColour(juce::Slider::textBoxTextColourId, text);
    velocity.setColour(juce::Slider::textBoxOutlineColourId, outline);
    addAndMakeVisible(velocity);

    // A click flips the toggle state, which the attachment passes to the parameter.
    overlap.setClickingTogglesState(true);
    overlap.setTitle("Overlap");
    overlap.setTooltip("On: earlier hits ring on under a new one. Off: a new hit chokes the last");
    overlap.setColour(juce::TextButton::buttonColourId, panel);
    overlap.setColour(juce::TextButton::buttonOnColourId, accent);
    overlap.setColour(juce::TextButton::textColourOffId, dimText);
    overlap.setColour(juce::TextButton::textColourOnId, text);
    overlap.setColour(juce::ComboBox::outlineColourId, outline);
    addAndMakeVisible(overlap);
}

void PlayingControls::resized()
{
    // Fixed widths: label 34, gap 4, bar 52, gap 6, and the switch takes what is left; at 150
    // wide, that is 54.
    auto area = getLocalBounds();
    label.setBounds(area.removeFromLeft(34));
    area.removeFromLeft(4);
    velocity.setBounds(area.removeFromLeft(52).reduced(0, 1));
    area.removeFromLeft(6);
    overlap.setBounds(area.reduced(0, 1));
}
