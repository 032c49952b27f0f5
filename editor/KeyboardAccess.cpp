/*
 * Walks the window's component tree and gives knobs, buttons, lists and combo boxes keyboard
 * focus. As a listener shared by all knobs and buttons, it makes Space click a button, and makes
 * arrows, Home, End, Delete and Backspace move a knob inside one parameter gesture.
 */
#include "KeyboardAccess.h"

#include <cmath>

void KeyboardAccess::attachTo(juce::Component& window)
{
    for (auto* child : window.getChildren())
    {
        if (auto* knob = dynamic_cast<juce::Slider*>(child))
        {
            knob->setWantsKeyboardFocus(true);
            knob->setMouseClickGrabsKeyboardFocus(false);
            // Removing before adding leaves a single registration when attachTo runs again.
            knob->removeKeyListener(this);
            knob->addKeyListener(this);
            continue; // its text box is part of it
        }
        if (auto* button = dynamic_cast<juce::Button*>(child))
        {
            button->setWantsKeyboardFocus(true);
            button->setMouseClickGrabsKeyboardFocus(false);
            button->removeKeyListener(this);
            button->addKeyListener(this);
            continue;
        }
        if (dynamic_cast<juce::ListBox*>(child) != nullptr ||
            dynamic_cast<juce::ComboBox*>(child) != nullptr)
        {
            // Lists and combo boxes get focus only, so they keep their click focus and their own
            // key handling.
            child->setWantsKeyboardFocus(true);
            continue;
        }
        // Anything else is treated as a container and searched for controls inside it.
        attachTo(*child);
    }
}

bool KeyboardAccess::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    // Space presses a button as Return does.
    if (auto* button = dynamic_cast<juce::Button*>(origin))
    {
        // Returning false lets other listeners and the component handle the key.
        if (!button->isEnabled() || key != juce::KeyPress(juce::KeyPress::spaceKey))
            return false;
        button->triggerClick();
        return true;
    }
    auto* knob = dynamic_cast<juce::Slider*>(origin);
    return knob != nullptr && knob->isEnabled() && moveKnob(*knob, key);
}

bool KeyboardAccess::moveKnob(juce::Slider& knob, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Keys with Command, Ctrl or Alt are left for shortcuts.
    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const int code = key.getKeyCode();
    const double now = knob.getValue();
    double target = now;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (!knob.isDoubleClickReturnEnabled())
            return false;
        target = knob.getDoubleClickReturnValue();
    }
    else if (code == juce::KeyPress::homeKey)
        target = knob.getMinimum();
    else if (code == juce::KeyPress::endKey)
        target = knob.getMaximum();
    else
    {
        const bool up = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
        const bool down = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
        if (!up && !down)
            return false;
        const double direction = up ? 1.0 : -1.0;
        const double step = mods.isShiftDown() ? fineStep : coarseStep;
        // Steps are taken along the knob's travel, not its value, so a skewed knob moves evenly.
        // From 0.5, Up goes to 0.52, or to 0.502 with Shift, limited to 0 and 1.
        const double from = knob.valueToProportionOfLength(now);
        target = knob.proportionOfLengthToValue(juce::jlimit(0.0, 1.0, from + direction * step));
        // A stepped knob moves one step at least.
        const double interval = knob.getInterval();
        // Example: range 0 to 10, interval 1, at 5. The travel step gives 5.2, which is less than
        // one interval, so the target becomes 6.
        if (interval > 0.0 && std::abs(target - now) < interval)
            target = juce::jlimit(knob.getMinimum(), knob.getMaximum(), now + direction * interval);
    }

    // One gesture per key, so the host and the history see one change.
    const juce::Slider::ScopedDragNotification gesture(knob);
    knob.setValue(target, juce::sendNotificationSync);
    return true;
}
