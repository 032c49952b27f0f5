/*
 * Builds the preset bar and runs its load, save and delete flows over the PresetManager, the
 * parameter tree and the PresetBarHost callbacks. Any selection change in presetList reaches
 * choosePreset through onChange, whether it comes from a click, from step or from a finished save.
 * choosePreset loads through the host and then points the three layer browsers at their files.
 * Save and delete use one window at a time: showWindow stores it in dialog, and its close callback
 * clears dialog before running the flow's next step, so that step can open a box of its own.
 * fillList rebuilds the list with nothing selected, so each caller sets the selection again
 * afterwards.
 */
#include "Header.h"

#include "PellinaxArt.h"
#include "PresetMessages.h"
#include "PresetWindow.h"

#include "../PresetNaming.h"

namespace
{
// Shown by the open list, and through fillList by the closed list too, when the folder holds no
// preset.
const juce::String noPresetsText{"No presets found"};
const juce::String noSelectionText{"No preset selected"};
} // namespace

Header::Header(PresetManager& presetManager, juce::AudioProcessorValueTreeState& tree,
               PresetBarHost barHost, juce::LookAndFeel& widgetStyle,
               juce::Component& modeSwitchComponent)
    : presets(presetManager)
    , parameters(tree)
    , host(std::move(barHost))
    , style(widgetStyle)
    , modeSwitch(modeSwitchComponent)
    , saveImages(
          EmbeddedArt::twoState(PellinaxArt::save_button_png, PellinaxArt::save_button_pngSize))
    , deleteImages(
          EmbeddedArt::twoState(PellinaxArt::delete_button_png, PellinaxArt::delete_button_pngSize))
    , previousImages(
          EmbeddedArt::twoState(PellinaxArt::prev_button_png, PellinaxArt::prev_button_pngSize))
    , nextImages(
          EmbeddedArt::twoState(PellinaxArt::next_button_png, PellinaxArt::next_button_pngSize))
    , labelFont(typefaces->labelFont())
{
    addAndMakeVisible(saveButton);
    addAndMakeVisible(deleteButton);
    addAndMakeVisible(previousButton);
    addAndMakeVisible(nextButton);
    addAndMakeVisible(modeSwitch);
    addAndMakeVisible(presetList);
    addAndMakeVisible(modeLabel);
    EmbeddedArt::setImages(saveButton, saveImages);
    EmbeddedArt::setImages(deleteButton, deleteImages);
    EmbeddedArt::setImages(previousButton, previousImages);
    EmbeddedArt::setImages(nextButton, nextImages);

    saveButton.setTitle("Save preset");
    deleteButton.setTitle("Delete preset");
    previousButton.setTitle("Previous preset");
    nextButton.setTitle("Next preset");
    presetList.setTitle("Preset");

    presetList.setJustificationType(juce::Justification::centred);
    presetList.setTextWhenNoChoicesAvailable(noPresetsText);
    // The list starts on the current preset without loading it again. indexOf gives -1 when that
    // preset is not listed or none is current, which leaves nothing selected.
    const auto names = fillList();
    presetList.setSelectedItemIndex(names.indexOf(presets.getCurrentPreset()),
                                    juce::dontSendNotification);

    modeLabel.setFont(labelFont);
    // Only the list takes the owner's style; the destructor removes it before the list goes.
    presetList.setLookAndFeel(&style);

    // The constructor and fillList change the list with dontSendNotification, so they load
    // nothing; step and save use sendNotificationAsync so that they do load.
    presetList.onChange = [this] { choosePreset(); };
    saveButton.onClick = [this] { askForName(); };
    deleteButton.onClick = [this] { askToDelete(); };
    nextButton.onClick = [this] { step(+1); };
    previousButton.onClick = [this] { step(-1); };
}

Header::~Header()
{
    presetList.setLookAndFeel(nullptr);
    // A window still open goes with the bar: its answer could no longer be acted on.
    delete dialog.getComponent();
}

void Header::resized()
{
    saveButton.setBounds(Layout::save);
    deleteButton.setBounds(Layout::remove);
    presetList.setBounds(Layout::list);
    previousButton.setBounds(Layout::previous);
    nextButton.setBounds(Layout::next);
    modeLabel.setBounds(Layout::modeLabel);
    modeSwitch.setBounds(Layout::modeSwitch);
}

// --- The list -----------------------------------------------------------------------------

juce::StringArray Header::fillList()
{
    const auto names = presets.getAllPresets();
    presetList.clear(juce::dontSendNotification);
    // Item ids start at 1 because a ComboBox reserves id 0 for no selection; the rest of the bar
    // works with indices, which start at 0.
    presetList.addItemList(names, 1);
    // The closed list says so too when there is nothing to choose.
    presetList.setTextWhenNothingSelected(names.isEmpty() ? noPresetsText : noSelectionText);
    return names;
}

void Header::step(int direction)
{
    const int count = presetList.getNumItems();
    if (count == 0)
        return;

    // From no selection, next takes the first preset and previous the last.
    const int index = presetList.getSelectedItemIndex();
    // Wraps at both ends. With count 4: index 3 going next gives 0, index -1 going next gives 0,
    // index 0 going previous gives 3, and index -1 going previous gives 3.
    const int target =
        direction > 0 ? (index + 1 < count ? index + 1 : 0) : (index <= 0 ? count - 1 : index - 1);
    // Async, so the load runs through choosePreset from the message loop after the click handler
    // has returned.
    presetList.setSelectedItemIndex(target, juce::sendNotificationAsync);
}

void Header::choosePreset()
{
    const int index = presetList.getSelectedItemIndex();
    // -1 arrives when remove clears the selection; nothing is loaded then.
    if (index < 0)
        return;

    // The selection stays on a preset that cannot be read; the sound does not change.
    const auto name = presetList.getItemText(index);
    if (juce::String error; !host.loadPreset(name, error))
    {
        showBox(PresetMessages::notLoaded(name, error, getParentComponent()));
        return;
    }

    // After a successful load the host's file names are the preset's, so each of the three layers'
    // browsers is pointed at its sample.
    for (int layer = 0; layer < 3; ++layer)
        host.showLayerFile(layer, host.layerFileName(layer));
}

// --- Saving -------------------------------------------------------------------------------

void Header::askForName(const juce::String& message)
{
    if (!canOpenDialog())
        return;

    // The list offers to replace only the preset the bar shows; with none shown, none.
    const int shownIndex = presetList.getSelectedItemIndex();
    const auto shown = shownIndex >= 0 ? presetList.getItemText(shownIndex) : juce::String();
    // The window gets a fresh listing from the manager rather than the bar's items, with the shown
    // name as its only preselected choice.
    auto window = std::make_unique<Gui::PresetWindow>(presets.getAllPresets(), shown,
                                                      getParentComponent(), style, message);
    // The modal manager deletes the window after the callback has run, so it is reached through a
    // SafePointer that becomes null if the window goes first.
    juce::Component::SafePointer<Gui::PresetWindow> asked(window.get());
    showWindow(std::move(window),
               [this, asked](int result)
               {
                   if (result == Gui::PresetWindow::saveResult && asked != nullptr)
                       chooseSaveName(asked->getTypedName(), asked->getChosenName());
               });

    // Runs right after the window is put up; focus is taken only when the name field is on screen.
    if (auto* field = asked->getTextEditor(Gui::PresetWindow::nameField); field->isShowing())
        field->grabKeyboardFocus();
}

void Header::chooseSaveName(const juce::String& typed, const juce::String& chosen)
{
    const auto name = PresetNaming::nameToSave(typed, chosen);
    // An empty name reopens the save window with the askForName message. showWindow's callback has
    // already cleared dialog by then, so canOpenDialog lets the window open.
    if (name.isEmpty())
    {
        // Nothing typed and nothing chosen: nothing is saved under a made-up name.
        askForName(PresetMessages::askForName);
        return;
    }
    // The checks run in order: Default, then a name usable as a file, then an existing file. Each
    // refusal ends the flow in a box, and the user starts Save again.
    if (presets.isDefaultPreset(name))
    {
        showBox(PresetMessages::cannotOverwriteDefault(getParentComponent()));
        return;
    }
    if (!PresetManager::isSafePresetName(name))
    {
        showBox(PresetMessages::unusableName(name, getParentComponent()));
        return;
    }

    // A preset is never replaced without a question.
    if (presets.getPresetFile(name).exists())
    {
        // Saves only on Replace; Cancel, Escape or a deleted box all give 0 and keep the file.
        showBox(PresetMessages::confirmReplace(name, getParentComponent(), style),
                [this, name](int result)
                {
                    if (result == PresetMessages::ok)
                        save(name);
                });
        return;
    }
    save(name);
}

void Header::save(const juce::String& name)
{
    // Before saving, the tree gets each layer's file name under the selectedFileProperties entry
    // at the same position, so the preset records its samples; the host may then add where they
    // lie.
    for (std::size_t n = 0; n < PresetManager::selectedFileProperties.size(); ++n)
        parameters.state.setProperty(PresetManager::selectedFileProperties[n],
                                     host.layerFileName(static_cast<int>(n)), nullptr);
    if (host.addSamplePlaces)
        host.addSamplePlaces(parameters.state);

    // The text shown before the save, so that a failure can restore the selection after fillList
    // has cleared it.
    const auto shown = presetList.getText();
    const auto saved = presets.savePreset(name);
    // Runs in both branches and leaves nothing selected, so each branch sets the selection again.
    const auto names = fillList();
    if (saved.failed())
    {
        // Nothing was written: the list shows what it showed, and nothing is loaded (an older
        // file of that name would replace the sound the user meant to keep).
        presetList.setSelectedItemIndex(names.indexOf(shown), juce::dontSendNotification);
        showBox(PresetMessages::notSaved(name, saved.getErrorMessage(), getParentComponent()));
        return;
    }

    // Loads the preset just saved, as a choice in the list does.
    presetList.setSelectedItemIndex(names.indexOf(name), juce::sendNotificationAsync);
}

void Header::showSavedPreset(const juce::String& name)
{
    const auto names = fillList();
    // dontSendNotification: listed and shown as chosen, but not loaded.
    presetList.setSelectedItemIndex(names.indexOf(name), juce::dontSendNotification);
}

// --- Deleting -----------------------------------------------------------------------------

void Header::askToDelete()
{
    // The current preset: the one last loaded or saved, not necessarily the one shown.
    const auto name = presets.getCurrentPreset();
    // With no current preset, Delete does nothing and shows no box.
    if (name.isEmpty())
        return;

    if (presets.isDefaultPreset(name))
    {
        showBox(PresetMessages::cannotDeleteDefault(getParentComponent(), style));
        return;
    }

    showBox(PresetMessages::confirmDelete(name, getParentComponent(), style),
            [this, name](int result)
            {
                if (result == PresetMessages::ok)
                    remove(name);
            });
}

void Header::remove(const juce::String& name)
{
    // Nothing is loaded: the sound stays as it was, and the list shows no preset.
    const bool deleted = presets.deletePreset(name);
    // Relisted whether or not the delete worked, so the list matches what the folder holds.
    fillList();
    // With notification, choosePreset still runs, but it returns at once on index -1.
    presetList.setSelectedItemIndex(-1, juce::sendNotificationAsync);
    if (!deleted)
        showBox(
            PresetMessages::notDeleted(name, presets.getPresetDirectory(), getParentComponent()));
}

// --- Windows ------------------------------------------------------------------------------

bool Header::canOpenDialog() const
{
    // One window at a time: a second request raises the open one and is dropped.
    if (auto* open = dialog.getComponent())
    {
        open->toFront(true);
        return false;
    }
    return PresetDialogs::canShow();
}

void Header::showBox(const PresetDialogs::Box& box, std::function<void(int)> onClose)
{
    // A box refused here is lost, and its onClose never runs.
    if (canOpenDialog())
        showWindow(PresetDialogs::build(box), std::move(onClose));
}

void Header::showWindow(std::unique_ptr<juce::AlertWindow> window, std::function<void(int)> onClose)
{
    // The callback can run after the bar is gone, because the destructor deletes an open window
    // and the window then calls back with dismissed; self is checked first for that case.
    juce::Component::SafePointer<Header> self(this);
    dialog = PresetDialogs::open(std::move(window),
                                 [self, onClose = std::move(onClose)](int result)
                                 {
                                     if (self == nullptr)
                                         return;
                                     // Cleared before onClose, so the flow's next step finds no
                                     // open window and can show its own.
                                     self->dialog = nullptr;
                                     if (onClose)
                                         onClose(result);
                                 });
}
