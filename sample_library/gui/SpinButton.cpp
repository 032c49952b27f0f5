/*
 * Builds the spin button: one image button, drawn from the embedded two-state art, sized to fill
 * the component.
 */
#include "SpinButton.h"

#include "PellinaxArt.h"

SpinButton::SpinButton()
    : images(EmbeddedArt::twoState(PellinaxArt::spin_button_png, PellinaxArt::spin_button_pngSize))
{
    addAndMakeVisible(button);
    EmbeddedArt::setImages(button, images);
}

void SpinButton::resized()
{
    button.setBounds(getLocalBounds());
}
