#include "CustomButton.h"

void CustomButton::paintButton(juce::Graphics& g, bool, bool)
{
    // Every rectangle comes from offImage; both icons have its size. Copies are unscaled.
    const int width = offImage.getWidth();
    const int half = offImage.getHeight() / 2;
    const int unlit = 0;
    const int lit = half;

    const bool on = getToggleState();
    offImage.draw(g, {0, 0, width, half}, {0, on ? unlit : lit, width, half});
    onImage.draw(g, {width, 0, width, half}, {0, on ? lit : unlit, width, half});
}
