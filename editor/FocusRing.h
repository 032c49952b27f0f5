#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The ring that shows which control has the keyboard focus: a bright outline around it, above
    everything else in the window, taking no clicks. It follows the focus among the window's
    controls and hides while the focus is elsewhere (or on the window itself). */
class FocusRing : public juce::Component, private juce::FocusChangeListener
{
public:
    explicit FocusRing(juce::Component& window);
    ~FocusRing() override;

    /** Goes around a control of the window, or hides for anything else. */
    void follow(juce::Component* focused);
    /** Goes around the focused control again (after the window was laid out). */
    void update() { follow(target.getComponent()); }

    juce::Component* getTarget() const noexcept
    {
        return isVisible() ? target.getComponent() : nullptr;
    }

    void paint(juce::Graphics& g) override;

    static constexpr juce::uint32 ringColour = 0xff6fb0ff;

private:
    void globalFocusChanged(juce::Component* focused) override { follow(focused); }

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FocusRing)
};
