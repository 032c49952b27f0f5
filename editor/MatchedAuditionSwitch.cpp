/*
 * Wraps one two-image toggle button that fills the component; each click flips its state.
 */
#include "MatchedAuditionSwitch.h"

#include "PellinaxArt.h"

MatchedAuditionSwitch::MatchedAuditionSwitch()
    : images(EmbeddedArt::twoState(PellinaxArt::matched_audition_button_png,
                                   PellinaxArt::matched_audition_button_pngSize))
{
    EmbeddedArt::setImages(button, images);
    button.setClickingTogglesState(true);
    addAndMakeVisible(button);
}

void MatchedAuditionSwitch::resized()
{
    button.setBounds(getLocalBounds());
}
