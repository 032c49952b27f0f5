#include "PresetWindow.h"

namespace Gui
{
namespace
{
const juce::Colour background{10, 10, 10};
}

PresetWindow::PresetWindow(const juce::StringArray& presetNames, juce::Component* centredOver,
                           juce::LookAndFeel& style)
    : juce::AlertWindow("Save Preset", {}, juce::MessageBoxIconType::NoIcon, centredOver)
{
    // The look first, so that the content below is laid out in it.
    setLookAndFeel(&style);
    setColour(backgroundColourId, background);

    addTextBlock("Please choose a name for your preset");
    addTextEditor(nameField, {}, {}, false);
    addTextBlock("Alternatively choose an already existing preset to overwrite");
    addComboBox(choiceBox, presetNames, {});
    getComboBoxComponent(choiceBox)->setJustificationType(juce::Justification::centred);

    addButton("Save", saveResult);
    addButton("Cancel", cancelResult);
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
    return getComboBoxComponent(choiceBox)->getText();
}
} // namespace Gui
