#include "PresetWindow.h"

namespace Gui
{
namespace
{
const juce::Colour background{10, 10, 10};
}

PresetWindow::PresetWindow(const juce::StringArray& presetNames, const juce::String& chosenName,
                           juce::Component* centredOver, juce::LookAndFeel& style,
                           const juce::String& message)
    : juce::AlertWindow("Save Preset", message, juce::MessageBoxIconType::NoIcon, centredOver)
{
    // The look first, so that the content below is laid out in it.
    setLookAndFeel(&style);
    setColour(backgroundColourId, background);

    addTextBlock("Please choose a name for your preset");
    addTextEditor(nameField, {}, {}, false);
    addTextBlock("Alternatively choose an already existing preset to overwrite");
    addComboBox(choiceBox, presetNames, {});
    auto* choice = getComboBoxComponent(choiceBox);
    choice->setJustificationType(juce::Justification::centred);
    choice->setTextWhenNothingSelected(nothingChosenText);
    choice->setTextWhenNoChoicesAvailable(nothingChosenText);
    // The framework chooses the first item; only the preset the bar shows is chosen here, so
    // that Save never picks a preset the user did not see.
    choice->setSelectedItemIndex(presetNames.indexOf(chosenName), juce::dontSendNotification);

    // Return in the name field saves (the field passes it on to the window); Escape cancels.
    addButton("Save", saveResult, juce::KeyPress(juce::KeyPress::returnKey));
    addButton("Cancel", cancelResult, juce::KeyPress(juce::KeyPress::escapeKey));
}

PresetWindow::~PresetWindow()
{
    setLookAndFeel(nullptr);
}

juce::String PresetWindow::getTypedName() const
{
    return getTextEditorContents(nameField);
}

juce::String PresetWindow::getChosenName() const
{
    const auto* choice = getComboBoxComponent(choiceBox);
    return choice->getSelectedItemIndex() >= 0 ? choice->getText() : juce::String();
}
} // namespace Gui
