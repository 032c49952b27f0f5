// The wider library view inside the real window over a real library in the test's home: what
// it lists, that it loads into the layer it was opened from as a click in that layer's list
// does, its keys, and the lengths and formats read in the background. Also the browsers'
// spin "subfolders" switches, which the project keeps.

#include "EditorTestSupport.h"
#include "editor/EditorLayout.h"
#include "processor/DataLocations.h"
#include "processor/SpinSubfolders.h"
#include "sample_library/gui/LibraryView.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

/** A key as the window delivers it: to the component, then up its parents until one takes
    it. */
bool typeKey(juce::Component& component, const juce::KeyPress& key)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed(key))
            return true;
    return false;
}

struct LibraryWindow : testing::Test
{
    juce::File root = DataLocations::sampleRoot();
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        root.deleteRecursively();
        sample("Kits/Rock/bd_01.wav", 0.42);
        sample("Kits/Rock/sd_01.flac", 0.25);
        sample("Kits/Jazz/Brushes/br_01.aif", 0.5);
        sample("Kits/kit intro.wav", 1.0);
        sample("Loops/99930__menegass__night-drum-loop-with-a-long-name.wav", 0.1);
        // An AIFF file named ".wav", as libraries hold them: its format is told by its bytes.
        const auto aiff = sample("Kits/Rock/named-wav.aif", 0.1);
        aiff.moveFileTo(aiff.withFileExtension(".wav"));
        processor.prepareToPlay(48000.0, 512);
    }

    void TearDown() override
    {
        editor.reset();
        root.deleteRecursively();
    }

    juce::File sample(const juce::String& path, double seconds)
    {
        const auto file = root.getChildFile(path);
        writeSampleFile(file, {decayingTone(juce::roundToInt(48000.0 * seconds), 0.01)}, 48000.0,
                        16);
        return file;
    }

    void open()
    {
        editor = openEditor(processor);
        ASSERT_NE(editor, nullptr);
        settleBrowsers(*editor);
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                auto& index = browser(0).getIndex();
                return index.getScansDone() > 0 && !index.isScanning() && index.isSearchReady() &&
                       index.filesBelow(root, 100).size() >= 6;
            },
            10000));
    }

    DirectoryFileView& browser(int layer)
    {
        return *childrenOfType<DirectoryFileView>(*editor).at(static_cast<std::size_t>(layer));
    }
    LibraryView& view() { return *childrenOfType<LibraryView>(*editor).at(0); }

    juce::StringArray names()
    {
        juce::StringArray texts;
        for (int row = 0; row < view().getNumRows(); ++row)
            texts.add(view().rowColumns(row)[0]);
        return texts;
    }
    int rowOf(const juce::String& name) { return names().indexOf(name); }

    /** Waits until every listed sample's length and format have been read. */
    bool factsRead()
    {
        return pumpUntil(
            [&]
            {
                for (int row = 0; row < view().getNumRows(); ++row)
                {
                    view().listBox.repaint();
                    if (view().rowColumns(row)[3].isEmpty())
                        return false;
                }
                return true;
            },
            5000);
    }
};
} // namespace

TEST_F(LibraryWindow, OpensOverTheWindowFromABrowserAndListsFoldersWithTheirSamples)
{
    open();
    auto& v = view();
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(v.getBounds(), EditorLayout::libraryView) << "over the whole window, in units";

    // Opened from layer 2's browser, which shows "Kits": the view starts there.
    browser(1).folderList.selectEntry(root.getChildFile("Kits"));
    settleBrowsers(*editor);
    click(browser(1).libraryViewButton);
    ASSERT_TRUE(v.isVisible());
    EXPECT_EQ(v.getLayer(), 1);
    EXPECT_EQ(v.getFolder(), root.getChildFile("Kits"));
    EXPECT_TRUE(v.searchField.hasKeyboardFocus(false) || !editor->isShowing())
        << "the search field takes the keys";

    // Folders first (with every sample below them), then the folder's own samples.
    EXPECT_EQ(names(), juce::StringArray({"Jazz", "Rock", "kit intro.wav"}));
    EXPECT_EQ(v.describeRow(0), "Jazz, folder, 1 sample");
    EXPECT_EQ(v.describeRow(1), "Rock, folder, 3 samples");

    // Into Rock: full names, the folder below its library, then length and format.
    v.activate(rowOf("Rock"), true);
    EXPECT_EQ(names(), juce::StringArray({"bd_01.wav", "named-wav.wav", "sd_01.flac"}));
    ASSERT_TRUE(factsRead());
    const auto bd = v.rowColumns(rowOf("bd_01.wav"));
    EXPECT_EQ(bd[1], "Kits/Rock");
    EXPECT_EQ(bd[2], "0.42 s");
    EXPECT_TRUE(bd[3].startsWith("WAV")) << bd[3];
    EXPECT_TRUE(bd[3].contains("48 kHz") && bd[3].contains("mono")) << bd[3];
    EXPECT_TRUE(v.rowColumns(rowOf("sd_01.flac"))[3].startsWith("FLAC"));
    EXPECT_TRUE(v.rowColumns(rowOf("named-wav.wav"))[3].startsWith("AIFF"))
        << "the format its bytes show, not its name";
    // What a screen reader says for a row.
    EXPECT_EQ(v.describeRow(rowOf("sd_01.flac")), "sd_01.flac, Kits/Rock, 0.25 s, FLAC");

    // Up twice: the top lists the libraries.
    v.goUp();
    EXPECT_EQ(v.getFolder(), root.getChildFile("Kits"));
    v.goUp();
    v.goUp();
    EXPECT_EQ(v.getFolder(), juce::File());
    EXPECT_TRUE(names().contains("Samples")) << names().joinIntoString("|");

    // Escape closes it.
    EXPECT_TRUE(typeKey(v.listBox, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(v.isVisible());
}

TEST_F(LibraryWindow, AClickLoadsIntoItsLayerAsOneStepAndTheBrowserFollows)
{
    open();
    click(browser(0).libraryViewButton);
    auto& v = view();
    ASSERT_TRUE(v.isVisible());
    const int stepsBefore = processor.history.getNumUndoSteps();

    // A search over the whole library; a click on a result loads it into layer 1, heard.
    v.searchField.setText("brush", true);
    pump(); // a text field tells of its change in a message
    ASSERT_EQ(names(), juce::StringArray({"br_01.aif"}));
    EXPECT_EQ(v.rowColumns(0)[1], "Kits/Jazz/Brushes");
    clickRow(v.listBox, 0);
    const auto brush = root.getChildFile("Kits/Jazz/Brushes/br_01.aif");
    EXPECT_EQ(processor.getLoadedFile(0), brush);
    EXPECT_EQ(processor.getSelectedFileName(0), "br_01.aif");
    EXPECT_EQ(processor.getLoadedFile(1), juce::File()) << "only the layer it was opened from";
    EXPECT_TRUE(v.getStatus().contains("br_01.aif")) << v.getStatus();

    // The browser of layer 1 goes to the file and selects it, without loading it again.
    settleBrowsers(*editor);
    EXPECT_TRUE(pumpUntil([&] { return browser(0).fileList.getSelectedFile() == brush; }));
    EXPECT_EQ(browser(0).fileList.getFolder(), brush.getParentDirectory());
    EXPECT_EQ(processor.history.getNumUndoSteps(), stepsBefore + 1) << "one step of the history";

    processor.history.undo();
    EXPECT_EQ(processor.getLoadedFile(0), juce::File());
}

TEST_F(LibraryWindow, WorksFromTheKeyboard)
{
    open();
    click(browser(0).libraryViewButton);
    auto& v = view();
    ASSERT_EQ(v.getFolder(), root.getChildFile("Kits")) << "where the browser is";
    // Left goes up, to the libraries at the top.
    EXPECT_TRUE(typeKey(v.listBox, juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_TRUE(typeKey(v.listBox, juce::KeyPress(juce::KeyPress::leftKey)));
    ASSERT_EQ(v.getFolder(), juce::File());

    // Down from the search field into the list; Right opens a folder, Left goes back up.
    ASSERT_TRUE(typeKey(v.searchField, juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(v.listBox.getSelectedRow(), 0);
    ASSERT_EQ(names()[0], "Samples");
    EXPECT_TRUE(typeKey(v.listBox, juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(v.getFolder(), root);
    v.listBox.selectRow(rowOf("Kits"));
    EXPECT_TRUE(typeKey(v.listBox, juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(v.getFolder(), root.getChildFile("Kits"));
    EXPECT_TRUE(typeKey(v.listBox, juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(v.getFolder(), root);
    EXPECT_EQ(v.listBox.getSelectedRow(), rowOf("Kits")) << "the folder come from stays chosen";
    EXPECT_TRUE(typeKey(v.listBox, juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(v.getFolder(), juce::File());

    // Typing in the list searches; Return loads the chosen result into layer 1.
    typeKey(v.listBox, juce::KeyPress('m', {}, 'm'));
    EXPECT_EQ(v.searchField.getText(), "m");
    v.searchField.setText("menegass", true);
    pump();
    ASSERT_EQ(v.getNumRows(), 1);
    EXPECT_TRUE(typeKey(v.searchField, juce::KeyPress(juce::KeyPress::returnKey)));
    pump(); // a text field's Return and Escape arrive as messages
    EXPECT_EQ(processor.getLoadedFile(0).getFileName(),
              "99930__menegass__night-drum-loop-with-a-long-name.wav");

    // Escape clears the search first, then closes.
    typeKey(v.searchField, juce::KeyPress(juce::KeyPress::escapeKey));
    pump();
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.searchField.isEmpty());
    typeKey(v.searchField, juce::KeyPress(juce::KeyPress::escapeKey));
    pump();
    EXPECT_FALSE(v.isVisible());
}

TEST_F(LibraryWindow, ASampleThatCannotBeReadSaysWhyAndTheLayerKeepsItsOwn)
{
    root.getChildFile("Kits/Rock/broken.wav").replaceWithText("not a sound");
    open();
    ASSERT_TRUE(
        pumpUntil([&] { return browser(0).getIndex().filesBelow(root, 100).size() == 7; }, 10000));
    click(browser(0).libraryViewButton);
    auto& v = view();
    v.showFolder(root.getChildFile("Kits/Rock"));
    ASSERT_TRUE(factsRead());
    EXPECT_EQ(v.rowColumns(rowOf("broken.wav"))[3], "cannot be read");
    v.activate(rowOf("broken.wav"), true);
    EXPECT_TRUE(v.getStatus().contains("broken.wav")) << v.getStatus();
    EXPECT_EQ(processor.getLoadedFile(0), juce::File());
}

TEST_F(LibraryWindow, TheSubfoldersSwitchesAreKeptByTheProject)
{
    open();
    auto& sw = browser(1).subfoldersButton;
    EXPECT_FALSE(sw.getToggleState()) << "off by default";
    EXPECT_EQ(sw.getTitle(), "Layer 2 Spin subfolders");
    EXPECT_TRUE(sw.getTooltip().isNotEmpty());
    click(sw);
    EXPECT_TRUE(processor.spinSubfolders[1].load());

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute(SpinSubfolders::attribute), "0 1 0");

    // Another instance opens with the switch on; a state without it turns it off.
    AudioPluginAudioProcessor other;
    other.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(other.spinSubfolders[1].load());
    auto otherEditor = openEditor(other);
    ASSERT_NE(otherEditor, nullptr);
    EXPECT_TRUE(
        childrenOfType<DirectoryFileView>(*otherEditor).at(1)->subfoldersButton.getToggleState());

    AudioPluginAudioProcessor fresh;
    juce::MemoryBlock plain;
    fresh.getStateInformation(plain);
    const auto plainXml =
        juce::AudioProcessor::getXmlFromBinary(plain.getData(), static_cast<int>(plain.getSize()));
    EXPECT_FALSE(plainXml->hasAttribute(SpinSubfolders::attribute))
        << "with all off the state is as before";
    processor.setStateInformation(plain.getData(), static_cast<int>(plain.getSize()));
    pump();
    EXPECT_FALSE(processor.spinSubfolders[1].load());
    EXPECT_FALSE(sw.getToggleState()) << "the open window follows a restored project";
}

TEST(SpinSubfoldersText, ReadsThreeSwitchesAndNothingElse)
{
    using S = SpinSubfolders::Switches;
    const std::vector<std::pair<const char*, S>> cases{
        {"0 1 0", {false, true, false}},
        {"1 1 1", {true, true, true}},
        {" 1  0 1 ", {true, false, true}},
        {"", {}},
        {"1 0", {}},
        {"1 0 1 1", {}},
        {"yes no yes", {}},
        {"2 0 0", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SpinSubfolders::parse(text), expected) << text;
    EXPECT_EQ(SpinSubfolders::toText({}), "");
    EXPECT_EQ(SpinSubfolders::toText({true, false, true}), "1 0 1");
}

TEST_F(LibraryWindow, DrawsOverTheWholeWindowAtEverySize)
{
    open();
    browser(0).folderList.selectEntry(root.getChildFile("Kits"));
    settleBrowsers(*editor);
    click(browser(0).libraryViewButton);
    auto& v = view();
    v.activate(1, false); // into Rock
    ASSERT_TRUE(factsRead());
    v.listBox.selectRow(1);

    // Pictures to look at, when asked for: PELLINAX_SNAPSHOT_DIR=/some/folder.
    const auto folder = juce::SystemStats::getEnvironmentVariable("PELLINAX_SNAPSHOT_DIR", {});
    for (const int percent : {100, 200})
    {
        editor->setSize(EditorLayout::windowWidth * percent / 100,
                        EditorLayout::windowHeight * percent / 100);
        const auto shot = snapshot(*editor);
        EXPECT_EQ(v.getBounds(), EditorLayout::libraryView);
        EXPECT_FLOAT_EQ(v.getTransform().mat00, static_cast<float>(percent) / 100.0f);
        // The window behind is dimmed, the panel drawn over it.
        const auto panel = LibraryView::panelIn(EditorLayout::libraryView) * percent / 100;
        const auto inPanel = shot.getPixelAt(panel.getX() + 4 * percent / 100,
                                             panel.getBottom() - 4 * percent / 100);
        EXPECT_EQ(inPanel.getRed(), 20) << percent;
        if (folder.isNotEmpty())
        {
            const auto file =
                juce::File(folder).getChildFile("library-view-" + juce::String(percent) + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(shot, out);
            // And the window without it: the browsers' buttons that open it.
            v.setVisible(false);
            const auto closed =
                juce::File(folder).getChildFile("window-" + juce::String(percent) + ".png");
            closed.deleteFile();
            juce::FileOutputStream closedOut(closed);
            juce::PNGImageFormat().writeImageToStream(snapshot(*editor), closedOut);
            v.setVisible(true);
        }
    }
}
