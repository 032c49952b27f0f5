#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
/** The save window: a field to type a new preset's name, a list to choose an existing preset
    to overwrite instead, and the buttons "Save" (result 1) and "Cancel" (result 0). Escape
    cancels. Shown by the preset bar without a nested message loop (PresetDialogs::open). */
class PresetWindow : public juce::AlertWindow
{
public:
    static inline const juce::String nameField{"PresetName"};
    static inline const juce::String choiceBox{"PresetChoice"};
    static constexpr int saveResult = 1;
    static constexpr int cancelResult = 0;

    /** presetNames: the existing presets, listed in that order, the first one chosen.
        centredOver: the component the window is centred over (none: the screen).
        style: the window's look, which must outlive it. */
    PresetWindow(const juce::StringArray& presetNames, juce::Component* centredOver,
                 juce::LookAndFeel& style);
    ~PresetWindow() override;

    /** The text of the name field, as typed. */
    juce::String getTypedName() const;

    /** The text of the choice box, as it shows (empty when the list is empty). */
    juce::String getChosenName() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetWindow)
};
} // namespace Gui
