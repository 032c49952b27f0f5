#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes every control of the window usable from the keyboard. Tab and Shift+Tab go from
    control to control (knobs, buttons, switches, lists, menus) in the window's reading order;
    a knob or bar with the focus moves with the arrow keys (up or right to raise it), in fine
    steps while Shift is held, goes to its ends with Home and End, and back to its default with
    Delete or Backspace, as a double click does. Each key is one step of the history (a
    parameter gesture). Buttons and switches answer Space as well as Return. Controls keep taking
   the focus from Tab only, not from a mouse click, except lists, which keep the focus a click gives
   them for their own arrow keys. */
class KeyboardAccess : public juce::KeyListener
{
public:
    /** A knob's travel per arrow key: a fiftieth of it, a five-hundredth with Shift; a stepped
        knob moves at least one step. */
    static constexpr double coarseStep = 0.02;
    static constexpr double fineStep = 0.002;

    /** Sets up every control inside the window (call again after adding some). */
    void attachTo(juce::Component& window);

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    /** What a key does to a knob; false for keys it does not take. */
    static bool moveKnob(juce::Slider& knob, const juce::KeyPress& key);
};
