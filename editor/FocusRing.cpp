/*
 * Draws an outline over the focused control that takes no clicks, follows desktop focus changes
 * and is placed in window coordinates.
 */
#include "FocusRing.h"

FocusRing::FocusRing(juce::Component& w)
    : window(w)
{
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
    setVisible(false);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FocusRing::~FocusRing()
{
    // Unregistering keeps the desktop from calling a destroyed ring.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void FocusRing::follow(juce::Component* focused)
{
    target = focused;
    if (focused == nullptr || focused == &window || !window.isParentOf(focused) ||
        !focused->isShowing())
    {
        setVisible(false);
        return;
    }
    // Around the control in window pixels, whatever the scale of the panel it lies in.
    const auto area = window.getLocalArea(focused, focused->getLocalBounds().toFloat());
    setBounds(area.expanded(3.0f).getSmallestIntegerContainer());
    setVisible(true);
    toFront(false);
}

void FocusRing::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(ringColour));
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 4.0f, 2.0f);
}
