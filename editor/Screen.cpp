/*
 * Builds one slot's button row. The constructor binds three toggles to that slot's parameters,
 * gives every button its two pictures and shows them. resized puts each button at a fixed place in
 * units from EditorLayout::ScreenPanel. Clicks of the play, export and similar buttons are left to
 * the owner.
 */
#include "Screen.h"

#include "EditorLayout.h"
#include "PellinaxArt.h"

#include "../processor/ParameterIds.h"

namespace
{
// Looks up the slot's parameter within a family (the reverse family and slot 2 give "Reverse 2")
// and binds the button to it, so the button shows the parameter's value from the start.
std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
attach(AudioPluginAudioProcessor& processor, const char* family, int slot, juce::Button& button)
{
    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        processor.parameters, ParameterIds::slot(family, slot), button);
}
} // namespace

Screen::Screen(AudioPluginAudioProcessor& processor, int slot)
    : phaseInvertAttachment(attach(processor, ParameterIds::phaseInvert, slot, phaseInvertButton))
    , reverseAttachment(attach(processor, ParameterIds::reverse, slot, reverseButton))
    , activeAttachment(attach(processor, ParameterIds::active, slot, activeButton))
    , playImages(
          EmbeddedArt::twoState(PellinaxArt::play_button_png, PellinaxArt::play_button_pngSize))
    , phaseInvertImages(EmbeddedArt::twoState(PellinaxArt::phase_flip_button_png,
                                              PellinaxArt::phase_flip_button_pngSize))
    , reverseImages(EmbeddedArt::twoState(PellinaxArt::reverse_button_png,
                                          PellinaxArt::reverse_button_pngSize))
    , exportImages(
          EmbeddedArt::twoState(PellinaxArt::folder_button_png, PellinaxArt::folder_button_pngSize))
    , activeImages(EmbeddedArt::twoState(PellinaxArt::on_off_screen_button_png,
                                         PellinaxArt::on_off_screen_button_pngSize))
    , similarImages(EmbeddedArt::twoState(PellinaxArt::similar_button_png,
                                          PellinaxArt::similar_button_pngSize))
{
    for (auto* button :
         {&playButton, &phaseInvertButton, &reverseButton, &exportButton, &activeButton})
        addAndMakeVisible(button);

    EmbeddedArt::setImages(playButton, playImages);
    EmbeddedArt::setImages(phaseInvertButton, phaseInvertImages);
    EmbeddedArt::setImages(reverseButton, reverseImages);
    EmbeddedArt::setImages(exportButton, exportImages);
    EmbeddedArt::setImages(activeButton, activeImages);
    EmbeddedArt::setImages(similarButton, similarImages);
    // Its pictures are set for every slot, but only the layer slots 1 to 3 show it; on slot 4 it
    // is never added to the panel.
    if (slot <= 3)
        addAndMakeVisible(similarButton);

    // Only these three hold a state; play, export and similar act as plain clicks.
    for (auto* toggle : {&phaseInvertButton, &reverseButton, &activeButton})
        toggle->setClickingTogglesState(true);
}

void Screen::resized()
{
    using namespace EditorLayout::ScreenPanel;
    // The rectangles are fixed units, not derived from this component's current bounds.
    playButton.setBounds(play);
    phaseInvertButton.setBounds(phaseInvert);
    reverseButton.setBounds(reverse);
    exportButton.setBounds(exportSample);
    similarButton.setBounds(EditorLayout::ScreenPanel::similar);
    activeButton.setBounds(active);
}
