// The preset bar's save window and message boxes on a real (virtual) display: the save flow's
// name rules and refusals, delete, failures told to the user, and that every window opens
// without blocking the click that opened it. Without a display these tests skip.

#include "PresetBarTestSupport.h"

using namespace EditorTest;

namespace
{
// Every test here opens real alert windows, so this fixture adds a display check in front of the
// shared preset bar fixture.
struct PresetWindows : PresetBarFixture
{
    // The skip comes before the base SetUp, so without a display no folders or presets are
    // prepared and the test body never runs.
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs a display";
        PresetBarFixture::SetUp();
    }

    /** The open box's title and message, as the framework describes the box. */
    static juce::String describe(juce::AlertWindow& box) { return box.getDescription(); }
};
} // namespace

TEST_F(PresetWindows, TheSaveWindowOpensWithoutBlockingTheClickAndHasItsTextsAndButtons)
{
    writePreset("Kick");
    writePreset("Default");
    open();

    EditorTest::click(bar().saveButton); // returns with the window open: no nested loop
    // The cast fails for any plain alert box, so a null here means the open dialog is not the save
    // window itself.
    auto* window = dynamic_cast<Gui::PresetWindow*>(openDialog());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isCurrentlyModal());
    EXPECT_EQ(window->getName(), "Save Preset");
    EXPECT_EQ(window->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(window->findColour(juce::AlertWindow::backgroundColourId), juce::Colour(10, 10, 10));
    EXPECT_EQ(buttonTexts(*window), juce::StringArray({"Save", "Cancel"}));

    // The field and the list are looked up by the names the save window gives them, and a lookup
    // returns null when no child has that name, hence the asserts before use.
    auto* field = window->getTextEditor("PresetName");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "");
    // A password character of 0 means the typed name is shown as plain text.
    EXPECT_EQ(field->getPasswordCharacter(), 0);
    auto* choice = window->getComboBoxComponent("PresetChoice");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->getNumItems(), 2);
    EXPECT_EQ(choice->getItemText(0), "Default");
    EXPECT_EQ(choice->getItemId(0), 1);
    EXPECT_EQ(choice->getSelectedItemIndex(), -1) << "with no preset shown, none is chosen";
    EXPECT_EQ(window->getChosenName(), "");
    EXPECT_EQ(choice->getJustificationType().getFlags(), juce::Justification::centred);

    // Its texts, top to bottom.
    juce::StringArray texts;
    // The window's message lines are read-only text editors among its children; the name field is
    // skipped, so only the two instruction texts remain, in child order.
    for (auto* child : window->getChildren())
        if (auto* block = dynamic_cast<juce::TextEditor*>(child);
            block != nullptr && block != field)
            texts.add(block->getText());
    EXPECT_EQ(texts, juce::StringArray({"Please choose a name for your preset",
                                        "Alternatively choose an already existing preset to "
                                        "overwrite"}));

    // A second click does not open a second window.
    EditorTest::click(bar().saveButton);
    // Still one modal component after the second click: the open save window is reused, not
    // stacked.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    escape(*window);
    // After Escape no dialog is left open.
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(PresetWindows, TheNameSavedFollowsTheRules)
{
    struct Case
    {
        const char* typed;
        int chosen; // -1: none, as the window opens with no preset shown
        const char* saved;
        bool replaces; // asked first, and answered "Replace"
    };
    // Listed presets: Default, Snare.
    const Case cases[] = {
        {"Kick", -1, "Kick", false},
        {"  Kick  ", -1, "  Kick  ", false}, // blanks around a typed name are kept
        {"   ", 1, "Snare", true},           // blanks only: the preset chosen in the list
        {"", 1, "Snare", true},
        {"Snare", -1, "Snare", true},      // typed or chosen, a preset is replaced the same
        {"default", -1, "default", false}, // only "Default" itself is protected
    };
    // Each case needs its own folder state, because a case that saves or replaces a preset would
    // change what the next case finds.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "typed '" << c.typed << "', chosen " << c.chosen);
        clearFolders();
        // SetUp is run again by hand after the folders are cleared, so every case starts from the
        // same two presets and a fresh processor.
        SetUp();
        writePreset("Default");
        writePreset("Snare");
        open();
        // -4 differs from what writePreset stores, so the checks below can tell whether the save
        // really wrote the current sound.
        setParameter(processor, "Gain 1", -4.0f);

        saveAs(c.typed, c.chosen);
        if (c.replaces)
        {
            auto* question = openDialog();
            ASSERT_NE(question, nullptr) << "a preset is never replaced without a question";
            EXPECT_EQ(question->getName(), "Replace \"" + juce::String(c.saved) + "\"?");
            // The check also accepts NaN, which valueInPreset gives when the preset file does not
            // hold that value yet.
            EXPECT_TRUE(std::isnan(valueInPreset(c.saved, "Gain 1")) ||
                        valueInPreset(c.saved, "Gain 1") != -4.0)
                << "nothing written before the answer";
            press(*question, "Replace");
        }
        EXPECT_EQ(openDialog(), nullptr) << "no message";
        EXPECT_EQ(valueInPreset(c.saved, "Gain 1"), -4.0) << "written (or replaced)";

        // The list is rebuilt with the saved name chosen, and that preset is loaded again.
        pump();
        EXPECT_EQ(list().getText(), c.saved);
        EXPECT_EQ(processor.presetManager.getCurrentPreset(), c.saved);
        EXPECT_FLOAT_EQ(parameterValue(processor, "Gain 1"), -4.0f);
        // The window is closed before the next case clears the folders and sets up again.
        editor.reset();
    }
}

TEST_F(PresetWindows, ReplacingAPresetIsAskedFirstReturnReplacesAndEscapeKeepsIt)
{
    writePreset("Second", {}, {{"Gain 1", -6.0f}});
    writePreset("Alpha");
    open();
    list().setSelectedItemIndex(items().indexOf("Second"), juce::sendNotificationSync);
    setParameter(processor, "Gain 1", 3.0f); // the sound now differs from the preset's

    // The preset shown is the one offered for replacing; an empty Save asks about it.
    for (const bool withReturn : {false, true})
    {
        SCOPED_TRACE(withReturn ? "Return" : "Escape");
        clickBar(bar().saveButton);
        auto* window = dynamic_cast<Gui::PresetWindow*>(openDialog());
        ASSERT_NE(window, nullptr);
        // An untouched save window offers the preset the list shows, here "Second", for replacing.
        EXPECT_EQ(window->getChosenName(), "Second");
        EXPECT_EQ(window->getTypedName(), "") << "the name field starts empty";
        press(*window, "Save");

        auto* question = openDialog();
        ASSERT_NE(question, nullptr);
        // The description is the box's title and message joined by ". ", as the expected text
        // shows.
        EXPECT_EQ(describe(*question),
                  "Replace \"Second\"?. A preset named \"Second\" exists already. Replacing it "
                  "with the current sound cannot be undone.");
        EXPECT_EQ(buttonTexts(*question), juce::StringArray({"Replace", "Cancel"}));
        EXPECT_EQ(valueInPreset("Second", "Gain 1"), -6.0) << "nothing written yet";
        if (withReturn)
        {
            // Return is given to the box directly; keyPressed returning true shows the box used
            // the key, and finishClosing then lets the close complete before the file is checked.
            juce::Component& box = *question;
            EXPECT_TRUE(box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
            finishClosing(*question);
        }
        else
        {
            escape(*question);
        }
        pump();
        EXPECT_EQ(openDialog(), nullptr);
        // Return answered "Replace", so the preset holds the current 3.0; Escape kept the file as
        // written, with -6.0.
        EXPECT_EQ(valueInPreset("Second", "Gain 1"), withReturn ? 3.0 : -6.0);
    }
}

TEST_F(PresetWindows, ReturnInTheNameFieldSavesAndEscapeCancels)
{
    open();
    for (const bool withReturn : {true, false})
    {
        SCOPED_TRACE(withReturn ? "Return" : "Escape");
        clickBar(bar().saveButton);
        auto* window = dynamic_cast<Gui::PresetWindow*>(openDialog());
        ASSERT_NE(window, nullptr);
        auto* field = window->getTextEditor("PresetName");
        // false: the text is set without sending a change message, as typing would not save by
        // itself.
        field->setText(withReturn ? "Kept" : "Dropped", false);

        // The key goes to the field with the keyboard focus, which hands Return and Escape on
        // to its window, as the system's key events do.
        ASSERT_TRUE(field->hasKeyboardFocus(false)) << "the name field has the focus";
        auto* peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
        // The key goes in through the window's peer, so it takes the same path as a system key
        // event and reaches the focused field first.
        peer->handleKeyPress(
            juce::KeyPress(withReturn ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        finishClosing(*window);
        pump();
    }
    // Only the Return pass saved; the Escape pass left no file behind.
    EXPECT_TRUE(presetFile("Kept").existsAsFile());
    EXPECT_FALSE(presetFile("Dropped").exists());
    EXPECT_EQ(items(), juce::StringArray({"Kept"}));
}

TEST_F(PresetWindows, WithNoPresetChosenAnEmptySaveAsksForANameAndSavesNothing)
{
    writePreset("Kick", {}, {{"Gain 1", -6.0f}});
    open();
    // With nothing chosen in the list, an empty name has no preset to fall back on.
    ASSERT_EQ(list().getSelectedItemIndex(), -1) << "No preset selected";
    setParameter(processor, "Gain 1", 3.0f);

    saveAs("");
    auto* again = dynamic_cast<Gui::PresetWindow*>(openDialog());
    ASSERT_NE(again, nullptr) << "the save window asks again";
    EXPECT_TRUE(describe(*again).contains("Please type a name")) << describe(*again);
    EXPECT_EQ(again->getChosenName(), "");
    EXPECT_EQ(valueInPreset("Kick", "Gain 1"), -6.0) << "the preset was not touched";
    // The folder still holds one file, the Kick preset, so the refused save created nothing.
    EXPECT_EQ(presetFolder.findChildFiles(juce::File::findFiles, false).size(), 1);
    escape(*again);
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(PresetWindows, WithNoPresetsANameIsAskedForAndThePresetKeepsTheLayersSamples)
{
    open();
    // loadSample returns an empty string on success and the error text otherwise.
    ASSERT_EQ(processor.loadSample(0, root.getChildFile("Kicks/K2.wav"), false), juce::String());
    settle();

    // An empty Save asks again; the name typed then is saved.
    saveAs("");
    auto* again = dynamic_cast<Gui::PresetWindow*>(openDialog());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(items().size(), 0);

    int restores = 0;
    const auto editorsCallback = processor.sampleLayers.onFileRestored;
    // The counting wrapper forwards each call to the editor's own callback, so the browsers still
    // react; it is put back afterwards, before the counter goes out of scope.
    processor.sampleLayers.onFileRestored = [&](int layer, const juce::File& file)
    {
        ++restores;
        editorsCallback(layer, file);
    };
    again->getTextEditor("PresetName")->setText("First kick", false);
    press(*again, "Save");
    pump();
    processor.sampleLayers.onFileRestored = editorsCallback;

    EXPECT_EQ(items(), juce::StringArray({"First kick"}));
    EXPECT_EQ(list().getText(), "First kick");
    // One restore means the save reloaded the new preset and found layer 0's sample again.
    EXPECT_EQ(restores, 1) << "the preset was loaded again, its sample found";
    const auto saved = juce::XmlDocument::parse(presetFile("First kick"));
    ASSERT_NE(saved, nullptr);
    // The preset stores only the file name for layer 0, without its folder, and an empty name for
    // the layer that has no sample.
    EXPECT_EQ(saved->getStringAttribute("selectedFile1"), "K2.wav");
    EXPECT_EQ(saved->getStringAttribute("selectedFile2"), "");
}

TEST_F(PresetWindows, DefaultIsNeverOverwrittenAndTheRefusalSaysWhyCentredOnTheWindow)
{
    writePreset("Default");
    const auto original = presetFile("Default").loadFileAsString();
    open();
    // The plug-in window is put on the desktop so it has screen bounds to compare the warning's
    // position with.
    editor->addToDesktop(0);
    editor->setVisible(true);
    setParameter(processor, "Gain 1", -4.0f);

    // Chosen in the list (the first item) or typed; the warning closed with OK or Escape.
    for (const auto* typed : {"", "Default"})
        for (const bool withOk : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "typed '" << typed << "', ok " << withOk);
            // An empty name picks item 0, "Default", from the list; the typed "Default" is tried
            // with nothing chosen.
            saveAs(typed, juce::String(typed).isEmpty() ? 0 : -1);
            auto* warning = openDialog();
            ASSERT_NE(warning, nullptr);
            EXPECT_EQ(describe(*warning),
                      "Save Preset. \"Default\" is kept for the plug-in's own settings. Please "
                      "choose another name.");
            EXPECT_EQ(warning->getAlertType(), juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ(buttonTexts(*warning), juce::StringArray({"OK"}));
            // Centred on the plug-in's window, and small enough to lie inside it.
            const auto window = editor->getScreenBounds();
            const auto box = warning->getScreenBounds();
            // A centre up to 2 pixels off is accepted, as halving an odd size can round.
            EXPECT_LE(box.getCentre().getDistanceFrom(window.getCentre()), 2) << box.toString();
            EXPECT_TRUE(window.contains(box)) << box.toString();
            if (withOk)
                press(*warning, "OK");
            else
                escape(*warning);

            EXPECT_EQ(openDialog(), nullptr);
            // The file's text is compared byte for byte, so even a rewrite with the same values
            // would show.
            EXPECT_EQ(presetFile("Default").loadFileAsString(), original);
            EXPECT_EQ(presetFolder.findChildFiles(juce::File::findFiles, false).size(), 1);
            // The refused save loads nothing, so no preset becomes current.
            EXPECT_EQ(processor.presetManager.getCurrentPreset(), "");
        }
}

TEST_F(PresetWindows, CancelAndEscapeSaveNothing)
{
    open();
    // The third argument names the button that closes the window, here Cancel; the lines after try
    // the same name closed with Escape.
    saveAs("Kick", -1, "Cancel");
    clickBar(bar().saveButton);
    auto* window = openDialog();
    ASSERT_NE(window, nullptr);
    window->getTextEditor("PresetName")->setText("Kick", false);
    escape(*window);
    EXPECT_FALSE(presetFile("Kick").exists());
    EXPECT_EQ(items().size(), 0);
}

TEST_F(PresetWindows, ANameThatCannotBeAFileNameIsToldAndNothingChanges)
{
    writePreset("Kick");
    open();
    list().setSelectedItemIndex(0, juce::sendNotificationSync);
    ASSERT_EQ(processor.presetManager.getCurrentPreset(), "Kick");

    // A slash, a name made only of dots, and a backslash are each refused before any file or
    // folder is made.
    for (const auto* name : {"Kicks/Deep", "..", "back\\slash"})
    {
        SCOPED_TRACE(name);
        saveAs(name);
        auto* message = openDialog();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getName(), "Save Preset");
        EXPECT_EQ(message->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_TRUE(describe(*message).contains("\"" + juce::String(name) +
                                                "\" cannot be used as a preset name"))
            << describe(*message);
        EXPECT_TRUE(describe(*message).contains("cannot contain / or \\"));
        press(*message, "OK");
        EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Kick");
        EXPECT_EQ(list().getText(), "Kick");
        EXPECT_EQ(presetFolder.findChildFiles(juce::File::findFiles, false).size(), 1);
        // A name with a slash must not create a subfolder on its way to failing.
        EXPECT_FALSE(presetFolder.getChildFile("Kicks").exists());
    }
}

TEST_F(PresetWindows, APresetThatCannotBeWrittenIsToldAndNothingIsLoaded)
{
    writePreset("Kick", {}, {{"Gain 1", -6.0f}});
    open();
    list().setSelectedItemIndex(0, juce::sendNotificationSync);
    setParameter(processor, "Gain 1", 2.0f); // the user's sound, not saved yet

    // "Kick" repeated 80 times gives a 320 character name, long enough that writing the file fails
    // and the error path is taken.
    const auto tooLong = juce::String::repeatedString("Kick", 80);
    saveAs(tooLong);
    auto* message = openDialog();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getName(), "Save Preset");
    EXPECT_TRUE(describe(*message).contains("The preset \"" + tooLong +
                                            "\" could not be saved: cannot write \""))
        << describe(*message);
    press(*message, "OK");

    pump();
    EXPECT_EQ(list().getText(), "Kick") << "the list shows what it showed";
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Kick");
    // A failed save reloads nothing, so the sound set after choosing Kick stays.
    EXPECT_FLOAT_EQ(parameterValue(processor, "Gain 1"), 2.0f) << "the sound is kept";
}

TEST_F(PresetWindows, DeleteAsksAboutTheCurrentPresetNotTheOneShown)
{
    writePreset("Kick", {}, {{"Gain 1", -6.0f}});
    // The file holds broken XML, so loading it fails with a message.
    presetFile("Broken").replaceWithText("<op><PARAM");
    open();
    list().setSelectedItemIndex(items().indexOf("Kick"), juce::sendNotificationSync);

    // An unreadable preset is chosen: told, the list stays on it, the sound is Kick's.
    list().setSelectedItemIndex(items().indexOf("Broken"), juce::sendNotificationSync);
    auto* told = openDialog();
    ASSERT_NE(told, nullptr);
    // The message says why, naming the file.
    EXPECT_TRUE(
        describe(*told).startsWith("Load Preset. The preset \"Broken\" could not be loaded: \""))
        << describe(*told);
    EXPECT_TRUE(describe(*told).contains("Broken.preset\"")) << describe(*told);
    press(*told, "OK");
    EXPECT_EQ(list().getText(), "Broken");
    // After the failed load the list shows Broken, but the loaded preset is still Kick.
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Kick");

    // Cancel keeps it.
    clickBar(bar().deleteButton);
    // The question names Kick, the preset loaded, and not Broken, which the list shows.
    auto* question = openDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(describe(*question),
              "Delete Preset. Are you sure you want to delete the preset: \nKick");
    EXPECT_EQ(question->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(question->findColour(juce::AlertWindow::backgroundColourId),
              juce::Colour(10, 10, 10));
    EXPECT_EQ(buttonTexts(*question), juce::StringArray({"Ok", "Cancel"}));
    press(*question, "Cancel");
    EXPECT_TRUE(presetFile("Kick").existsAsFile());

    // Ok deletes the current preset; nothing is loaded, the list shows no preset.
    setParameter(processor, "Gain 1", 1.0f);
    clickBar(bar().deleteButton);
    question = openDialog();
    ASSERT_NE(question, nullptr);
    press(*question, "Ok");
    pump();
    EXPECT_FALSE(presetFile("Kick").exists());
    EXPECT_TRUE(presetFile("Broken").existsAsFile());
    EXPECT_EQ(items(), juce::StringArray({"Broken"}));
    EXPECT_EQ(list().getSelectedItemIndex(), -1);
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), "");
    // Deleting removes only the file; the parameters keep their current values.
    EXPECT_FLOAT_EQ(parameterValue(processor, "Gain 1"), 1.0f) << "the sound is unchanged";

    // With no current preset the button does nothing.
    clickBar(bar().deleteButton);
    // With no current preset there is nothing to ask about, so no dialog opens.
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(PresetWindows, DefaultIsNeverDeleted)
{
    writePreset("Default");
    open();
    // Item 0 is Default, the only preset, and choosing it loads it.
    list().setSelectedItemIndex(0, juce::sendNotificationSync);
    ASSERT_EQ(processor.presetManager.getCurrentPreset(), "Default");

    for (const bool withOk : {true, false})
    {
        clickBar(bar().deleteButton);
        auto* warning = openDialog();
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(describe(*warning),
                  "Cannot delete Default Preset. Default Preset cannot be deleted");
        EXPECT_EQ(warning->getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ(buttonTexts(*warning), juce::StringArray({"Ok"}));
        if (withOk)
            press(*warning, "Ok");
        else
            escape(*warning);
        // Whether the warning is closed with Ok or Escape, the Default file and the current preset
        // stay.
        EXPECT_TRUE(presetFile("Default").existsAsFile());
        EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Default");
    }
}

TEST_F(PresetWindows, ClosingThePluginWindowClosesAnOpenSaveWindowAndSavesNothing)
{
    open();
    clickBar(bar().saveButton);
    // The safe pointer turns null once the save window is deleted, which is what the check after
    // closing the plug-in window relies on.
    juce::Component::SafePointer<juce::AlertWindow> window(openDialog());
    ASSERT_NE(window, nullptr);
    window->getTextEditor("PresetName")->setText("Kick", false);

    // Destroying the editor has to take its open save window with it; the typed "Kick" must not be
    // saved on the way.
    editor.reset();
    pump();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_FALSE(presetFile("Kick").exists());

    // A new editor opens its own save window, so an earlier closed one leaves nothing behind that
    // blocks it.
    open(); // and the next window works as before
    saveAs("Kick");
    EXPECT_TRUE(presetFile("Kick").existsAsFile());
}
