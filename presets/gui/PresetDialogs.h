#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The preset bar's dialog windows, shown without a nested message loop: a window opens, the
    call returns at once, and a callback receives the result when the window closes. A host's
    own event loop is never re-entered, which some hosts do not survive. Message thread. */
namespace PresetDialogs
{
/** A message box: its texts, icon, look and buttons. */
struct Box
{
    struct Button
    {
        juce::String text;
        int result;
        juce::KeyPress shortcut{}; // a key that presses the button; none by default
    };

    juce::String title;
    juce::String message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    /** The component the box is centred over; none centres it on the screen. */
    juce::Component* associatedComponent = nullptr;
    /** The box's own look-and-feel; none takes the associated component's. */
    juce::LookAndFeel* lookAndFeel = nullptr;
    std::optional<juce::Colour> background;
    std::vector<Button> buttons;
};

/** The result a closed window gives when no button closed it (Escape, or the window went). */
inline constexpr int dismissed = 0;

/** True when windows can be shown: without a display there is no one to ask or tell, and
    putting a window on screen would fail. */
bool canShow();

/** The box as an alert window, not shown yet. Only when canShow(). */
std::unique_ptr<juce::AlertWindow> build(const Box& box);

/** Shows a window, modal among the plug-in's components, and returns at once. onClose gets
    the result of the button that closed it (dismissed for Escape) while the window still
    exists; the window is deleted afterwards. Deleting the window before it closes calls
    onClose with dismissed, later. Returns the window. */
juce::AlertWindow* open(std::unique_ptr<juce::AlertWindow> window,
                        std::function<void(int result)> onClose);
} // namespace PresetDialogs
