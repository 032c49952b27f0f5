/*
 * Implements the size button. Its text follows setPercent, and each click builds a fresh menu, so
 * the tick matches the percent shown at that moment.
 */
#include "SizeMenu.h"

#include "RotarySliderStyle.h"

#include "../processor/WindowSize.h"

namespace
{
const juce::Colour panel{RotarySliderStyle::panelDark};
const juce::Colour ink{0xffdfe2e7};
const juce::Colour outline{0x33ffffff};
} // namespace

SizeMenu::SizeMenu()
{
    setTitle("Window size");
    setTooltip("Window size");
    setColour(juce::TextButton::buttonColourId, panel);
    setColour(juce::TextButton::textColourOffId, ink);
    setColour(juce::ComboBox::outlineColourId, outline);
    onClick = [this] { showMenu(); };
    // Replaces the field's default with WindowSize::standardPercent until the owner sets the real
    // size.
    setPercent(WindowSize::standardPercent);
}

void SizeMenu::setPercent(int newPercent)
{
    percent = newPercent;
    setButtonText(juce::String(percent) + " %");
}

juce::PopupMenu SizeMenu::makeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Window size");
    for (const int size : WindowSize::menuPercents)
        menu.addItem(juce::PopupMenu::Item(juce::String(size) + " %")
                         .setTicked(size == percent)
                         .setAction(
                             [this, size]
                             {
                                 // Choosing only reports the size: the label and tick change when
                                 // the owner calls setPercent, and nothing happens while onChoose
                                 // is unset.
                                 if (onChoose)
                                     onChoose(size);
                             }));
    return menu;
}

void SizeMenu::showMenu()
{
    // The menu opens asynchronously, so showMenu returns at once and the chosen item's action runs
    // later.
    makeMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this));
}
