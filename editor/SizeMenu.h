#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The window's size menu: a small button showing the size in percent ("100 %") that opens a
    menu of the sizes WindowSize::menuPercents, the current one ticked. The editor opens the
    same menu on a right click on the window's background. */
class SizeMenu : public juce::TextButton
{
public:
    SizeMenu();

    /** Shows the size; the menu ticks it. */
    void setPercent(int percent);
    int getPercent() const noexcept { return percent; }

    /** Opens the menu under the button. */
    void showMenu();

    /** The menu's items, as they are shown: ticked when the size is the current one. */
    juce::PopupMenu makeMenu();

    /** Called with the size chosen from the menu. */
    std::function<void(int percent)> onChoose;

private:
    int percent = 100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SizeMenu)
};
