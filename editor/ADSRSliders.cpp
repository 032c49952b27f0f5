/*
 * Builds one slot's seven knobs and their labels, binds each knob to the slot's parameter of its
 * family, and places them from the panel layout. Index i of families, labelTexts, knobs, labels
 * and attachments always refers to the same Knob, so every one of these arrays must keep Knob
 * order.
 */
#include "ADSRSliders.h"

#include "EditorLayout.h"
#include "KnobSetup.h"
#include "PellinaxArt.h"

#include "../processor/ParameterIds.h"

const std::array<const char*, ADSRSliders::knobCount> ADSRSliders::families{
    ParameterIds::attack, ParameterIds::decay, ParameterIds::sustain, ParameterIds::release,
    ParameterIds::filter, ParameterIds::pitch, ParameterIds::gain};

const std::array<const char*, ADSRSliders::knobCount> ADSRSliders::labelTexts{
    "A", "D", "S", "R", "FILTER", "PITCH", "GAIN"};

ADSRSliders::ADSRSliders(AudioPluginAudioProcessor& processor, int slot)
    : knobStyle(EmbeddedArt::Picture(PellinaxArt::black_rotary_slider_png,
                                     PellinaxArt::black_rotary_slider_pngSize))
    , labelFont(typefaces->labelFont())
{
    for (std::size_t i = 0; i < knobCount; ++i)
    {
        labels[i].setName(labelTexts[i]);
        labels[i].setText(labelTexts[i], juce::dontSendNotification);
        // Each attachment keeps knob i and its parameter in step in both directions; the same
        // parameter ID also feeds the knob's bubble text.
        attachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
            processor.parameters, ParameterIds::slot(families[i], slot), knobs[i]);
        KnobSetup::bubbleText(knobs[i], ParameterIds::slot(families[i], slot));
    }

    for (auto& knob : knobs)
        addAndMakeVisible(knob);
    for (auto& label : labels)
        addAndMakeVisible(label);

    for (auto& knob : knobs)
        KnobSetup::knob(knob, knobStyle);
    for (auto& label : labels)
        KnobSetup::label(label, labelFont);
}

void ADSRSliders::resized()
{
    for (std::size_t i = 0; i < knobCount; ++i)
    {
        // Each layout array holds seven boxes in panel units, one per Knob; the editor scales the
        // whole panel.
        knobs[i].setBounds(EditorLayout::AdsrPanel::knobs[i]);
        labels[i].setBounds(EditorLayout::AdsrPanel::labels[i]);
    }
}
