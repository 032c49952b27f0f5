#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
/** The save window: a field to type a new preset's name, a list to choose an existing preset
    to replace instead, and the buttons "Save" (result 1) and "Cancel" (result 0). Return
    saves, Escape cancels. Shown by the preset bar without a nested message loop
    (PresetDialogs::open). */
class PresetWindow : public juce::AlertWindow
{
public:
    static inline const juce::String nameField{"PresetName"};
    static inline const juce::String choiceBox{"PresetChoice"};
    static constexpr int saveResult = 1;
    static constexpr int cancelResult = 0;

    /** What the list shows while no preset is chosen in it. */
    static inline const juce::String nothingChosenText{"No preset to replace"};

    /** presetNames: the existing presets, listed in that order. chosenName: the preset chosen
        in the list at start (the one the preset bar shows); none, or a name not listed,
        leaves the list with nothing chosen. message: a line above the fields (why the window
        asks again); empty for none. centredOver: the component the window is centred over
        (none: the screen). style: the window's look, which must outlive it. The name field
        starts empty. */
    PresetWindow(const juce::StringArray& presetNames, const juce::String& chosenName,
                 juce::Component* centredOver, juce::LookAndFeel& style,
                 const juce::String& message = {});
    ~PresetWindow() override;

    /** The text of the name field, as typed. */
    juce::String getTypedName() const;

    /** The preset chosen in the list, as it shows; empty when none is chosen. */
    juce::String getChosenName() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetWindow)
};
} // namespace Gui
