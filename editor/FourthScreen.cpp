/*
 * Builds the slot-4 button row with an extra pitch-tracking toggle tied to its parameter, and
 * places all six buttons from the FourthScreenPanel rectangles.
 */
#include "FourthScreen.h"

#include "EditorLayout.h"
#include "PellinaxArt.h"

#include "../processor/ParameterIds.h"

FourthScreen::FourthScreen(AudioPluginAudioProcessor& processor)
    : Screen(processor, 4)
    , pitchTrackingAttachment(
          std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
              processor.parameters, ParameterIds::pitchTracking, pitchTrackingButton))
    , pitchTrackingImages(
          EmbeddedArt::twoState(PellinaxArt::note_button_png, PellinaxArt::note_button_pngSize))
{
    addAndMakeVisible(pitchTrackingButton);
    EmbeddedArt::setImages(pitchTrackingButton, pitchTrackingImages);
    // Each click flips the toggle state, which the attachment passes on to the parameter; the
    // button is declared before the attachment, so it exists when the attachment is built.
    pitchTrackingButton.setClickingTogglesState(true);
}

void FourthScreen::resized()
{
    using namespace EditorLayout::FourthScreenPanel;
    playButton.setBounds(play);
    phaseInvertButton.setBounds(phaseInvert);
    reverseButton.setBounds(reverse);
    exportButton.setBounds(exportSample);
    pitchTrackingButton.setBounds(pitchTracking);
    activeButton.setBounds(active);
}
