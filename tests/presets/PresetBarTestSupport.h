#pragma once

#include "presets/gui/PresetWindow.h"
#include "processor/DataLocations.h"
#include "processor/StateIdentifiers.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

/** The real window of a real processor, with real preset files and samples in the test's own
    home folder, and the preset bar's windows driven as the user drives them: the open window
    is found among the modal components, its fields are filled and its buttons clicked. */
struct PresetBarFixture : testing::Test
{
    using Editor = AudioPluginAudioProcessorEditor;

    juce::File root = DataLocations::sampleRoot();
    juce::File presetFolder = DataLocations::pellinaxFolder();
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        clearFolders();
        for (const auto* path :
             {"Kicks/K1.wav", "Kicks/K2.wav", "Snares/S1.wav", "Snares/S2.wav", "Toms/T1.wav"})
            writeMonoFile(root.getChildFile(path),
                          decayingTone(4800, 0.005 + 0.002 * juce::String(path).length()), 48000.0);
        processor.prepareToPlay(48000.0, 512);
    }

    void TearDown() override
    {
        editor.reset();
        EditorTest::pump(); // windows closed with the editor finish closing
        clearFolders();
    }

    /** The plain value of a parameter in a preset file (NaN when it is not there). */
    double valueInPreset(const juce::String& name, const juce::String& id) const
    {
        const auto xml = juce::XmlDocument::parse(presetFile(name));
        const auto* child = xml != nullptr ? xml->getChildByAttribute("id", id) : nullptr;
        return child != nullptr ? child->getDoubleAttribute("value")
                                : std::numeric_limits<double>::quiet_NaN();
    }

    void clearFolders()
    {
        root.deleteRecursively();
        for (const auto& file :
             presetFolder.findChildFiles(juce::File::findFiles, false, "*.preset"))
            file.deleteFile();
    }

    static bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    /** Writes a preset file as another instance saves it: parameters at their defaults but
        for the given ones, and the three layers' sample names. */
    void writePreset(const juce::String& name, const std::array<juce::String, 3>& samples = {},
                     std::map<juce::String, float> values = {})
    {
        AudioPluginAudioProcessor source;
        for (const auto& [id, value] : values)
            EditorTest::setParameter(source, id, value);
        for (std::size_t n = 0; n < 3; ++n)
            source.parameters.state.setProperty(StateIdentifiers::selectedFile[n], samples[n],
                                                nullptr);
        ASSERT_TRUE(source.presetManager.savePreset(name).wasOk()) << name;
    }

    juce::File presetFile(const juce::String& name) const
    {
        return juce::File(presetFolder.getFullPathName() + "/" + name + ".preset");
    }

    void open()
    {
        editor.reset(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        settle();
    }

    /** Lets the browsers' scans end and the restores that follow them run (a name found
        nowhere keeps its browser looking). */
    void settle()
    {
        const auto busy = [this]
        {
            for (auto* view : EditorTest::childrenOfType<DirectoryFileView>(*editor))
                if (view->folderList.isScanning() || view->fileList.isScanning())
                    return true;
            return false;
        };
        for (int round = 0; round < 5; ++round)
        {
            EditorTest::pumpUntil([&] { return !busy(); }, 3000);
            EditorTest::pump(40);
            if (!busy())
                break;
        }
    }

    Header& bar() { return *EditorTest::childrenOfType<Header>(*editor).at(0); }
    juce::ComboBox& list() { return bar().presetList; }
    CustomButton& modeSwitch() { return *EditorTest::childrenOfType<CustomButton>(bar()).at(0); }
    DirectoryFileView& browser(int layer)
    {
        return *EditorTest::childrenOfType<DirectoryFileView>(*editor).at(
            static_cast<std::size_t>(layer));
    }
    CompressReverbSliders& cutLengths()
    {
        return *EditorTest::childrenOfType<CompressReverbSliders>(*editor).at(0);
    }

    juce::StringArray items()
    {
        juce::StringArray texts;
        for (int i = 0; i < list().getNumItems(); ++i)
            texts.add(list().getItemText(i));
        return texts;
    }

    /** Clicks a button of the bar and lets what it started happen (a load, a window opening). */
    void clickBar(juce::Button& button)
    {
        EditorTest::click(button);
        EditorTest::pump();
    }

    /** The window or message box on top, if one is open. */
    static juce::AlertWindow* openDialog()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        return modal->getNumModalComponents() > 0
                   ? dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(0))
                   : nullptr;
    }

    /** The texts of the open box's buttons, left to right. */
    static juce::StringArray buttonTexts(juce::AlertWindow& window)
    {
        juce::StringArray texts;
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
                texts.add(button->getButtonText());
        return texts;
    }

    /** Clicks the box's button of that text, and lets the flow go on once the box has closed. */
    static void press(juce::AlertWindow& window, const juce::String& text)
    {
        juce::TextButton* found = nullptr;
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
                if (button->getButtonText() == text)
                    found = button;
        ASSERT_NE(found, nullptr) << text;
        EditorTest::click(*found);
        finishClosing(window);
    }

    /** Presses Escape in the box. */
    static void escape(juce::AlertWindow& window)
    {
        // A key reaches a window through its Component interface.
        juce::Component& component = window;
        component.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        finishClosing(window);
    }

    static void finishClosing(juce::AlertWindow& window)
    {
        juce::Component::SafePointer<juce::AlertWindow> closing(&window);
        EXPECT_TRUE(EditorTest::pumpUntil([&] { return closing == nullptr; }));
        EditorTest::pump();
    }

    /** Opens the save window, fills it and presses a button. chosen: the item to choose in
        the list of presets to overwrite, -1 to keep the first. */
    void saveAs(const juce::String& typed, int chosen = -1, const juce::String& button = "Save")
    {
        clickBar(bar().saveButton);
        auto* window = dynamic_cast<Gui::PresetWindow*>(openDialog());
        ASSERT_NE(window, nullptr) << "the save window is open";
        window->getTextEditor("PresetName")->setText(typed, false);
        if (chosen >= 0)
            window->getComboBoxComponent("PresetChoice")->setSelectedItemIndex(chosen);
        press(*window, button);
    }

    /** What the engine holds for each layer has been taken in, as by a block. */
    void renderBlock()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
    }

    bool anyPendingBuffers() const
    {
        for (const auto& layer : processor.engine.layers)
            if (layer.hasPendingBuffers())
                return true;
        return false;
    }

    juce::File held(int layer) const { return processor.getLoadedFile(layer); }
};
