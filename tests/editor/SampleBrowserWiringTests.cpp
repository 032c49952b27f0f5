// The sample browsers, folder panels, locks and spin inside the real window, wired to the real
// processor, over a sample root in the test's own home: what each choice loads, plays and
// remembers, how a restored project is shown without being loaded again, and the locks.

#include "EditorTestSupport.h"
#include "editor/EditorLayout.h"
#include "processor/DataLocations.h"
#include "tests/support/HitPeak.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

juce::MemoryBlock stateNaming(const std::array<juce::String, 3>& names,
                              std::initializer_list<std::pair<const char*, float>> values = {})
{
    AudioPluginAudioProcessor source;
    for (int n = 0; n < 3; ++n)
        source.setSelectedFileName(n, names[static_cast<std::size_t>(n)]);
    for (const auto& [id, value] : values)
        setParameter(source, id, value);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    return state;
}

struct Window : testing::Test
{
    juce::File root = DataLocations::sampleRoot();
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        root.deleteRecursively();
        for (const auto* path : {"Kicks/K1.wav", "Kicks/K2.wav", "Kicks/K3.wav", "Snares/S1.wav",
                                 "Snares/S2.wav", "Toms/T1.wav"})
            sample(path);
        processor.prepareToPlay(48000.0, 512);
    }

    void TearDown() override
    {
        editor.reset();
        root.deleteRecursively();
    }

    juce::File sample(const juce::String& path)
    {
        const auto file = root.getChildFile(path);
        writeMonoFile(file, decayingTone(4800, 0.01 + 0.001 * (path.length() % 7)), 48000.0);
        return file;
    }

    void open()
    {
        editor.reset(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        settle();
    }

    /** Lets every scan end and the restores and lock rules that follow them run. */
    void settle() { settleBrowsers(*editor); }

    DirectoryFileView& browser(int layer)
    {
        return *childrenOfType<DirectoryFileView>(*editor).at(static_cast<std::size_t>(layer));
    }
    Folders& panel(int layer)
    {
        return *childrenOfType<Folders>(*editor).at(static_cast<std::size_t>(layer));
    }
    LockButton& lock(int number)
    {
        return *childrenOfType<LockButton>(*editor).at(static_cast<std::size_t>(number - 1));
    }
    SpinButton& spinButton() { return *childrenOfType<SpinButton>(*editor).at(0); }

    void openFolder(int layer, const juce::String& name)
    {
        clickRow(browser(layer).folderList.listBox, browser(layer).folderList.findRow(name));
        settle();
    }
    void clickFile(int layer, const juce::String& name)
    {
        const int row = browser(layer).fileList.findRow(name);
        ASSERT_GE(row, 0) << name;
        clickRow(browser(layer).fileList.listBox, row);
    }

    juce::File shownFolder(int layer) { return browser(layer).fileList.getFolder(); }
    juce::File selectedFile(int layer) { return browser(layer).fileList.getSelectedFile(); }

    /** The layer's file as the processor remembers it and holds it. */
    std::pair<juce::String, juce::File> remembered(int layer) const
    {
        return {processor.getSelectedFileName(layer), processor.getLoadedFile(layer)};
    }

    float peakOfNextBlocks(int blocks, bool noteOn = false)
    {
        return ::peakOfNextBlocks(processor, blocks, noteOn);
    }

    bool anyPendingBuffers() const
    {
        for (const auto& layer : processor.engine.layers)
            if (layer.hasPendingBuffers())
                return true;
        return false;
    }
};
} // namespace

TEST_F(Window, EveryKindOfChoiceLoadsTheFileAndTheProcessorRemembersItsName)
{
    open();
    const auto kicks = root.getChildFile("Kicks");
    ASSERT_EQ(shownFolder(0), kicks) << "a fresh instance shows the first folder";
    EXPECT_EQ(remembered(0), std::make_pair(juce::String(), juce::File())) << "and loads nothing";

    clickFile(0, "K2.wav");
    EXPECT_EQ(remembered(0), std::make_pair(juce::String("K2.wav"), kicks.getChildFile("K2.wav")));
    EXPECT_EQ(browser(0).getPendingFileName(), "K2.wav");

    pressKey(browser(0).fileList.listBox, juce::KeyPress::downKey);
    EXPECT_EQ(remembered(0), std::make_pair(juce::String("K3.wav"), kicks.getChildFile("K3.wav")));

    click(panel(0).nudgeButton); // from the last file to the first
    EXPECT_EQ(remembered(0), std::make_pair(juce::String("K1.wav"), kicks.getChildFile("K1.wav")));

    click(panel(1).holdButton);
    click(panel(2).holdButton);
    EXPECT_EQ(parameterValue(processor, "Hold Folder 2"), 1.0f);
    click(spinButton().button);
    EXPECT_EQ(remembered(0).first, selectedFile(0).getFileName());
    EXPECT_EQ(remembered(0).second, selectedFile(0));
    EXPECT_EQ(remembered(1), std::make_pair(juce::String(), juce::File())) << "held";

    // The host restores a project while the window is open: the browser shows its file.
    const auto state = stateNaming({"S2.wav", "", ""});
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    settle();
    const auto s2 = root.getChildFile("Snares/S2.wav");
    EXPECT_EQ(remembered(0), std::make_pair(juce::String("S2.wav"), s2));
    EXPECT_EQ(selectedFile(0), s2);
}

TEST_F(Window, AClickIsHeardAtOnceAndAKeyMoveLoadsWithoutPlaying)
{
    open();
    peakOfNextBlocks(2);
    clickFile(1, "K1.wav");
    EXPECT_GT(peakOfNextBlocks(4), 0.05f) << "a click auditions the layer";
    peakOfNextBlocks(40); // let it end
    ASSERT_EQ(peakOfNextBlocks(2), 0.0f);

    pressKey(browser(1).fileList.listBox, juce::KeyPress::downKey);
    EXPECT_EQ(remembered(1).first, "K2.wav");
    EXPECT_EQ(peakOfNextBlocks(4), 0.0f) << "a key move is not heard";
    EXPECT_GT(peakOfNextBlocks(4, true), 0.05f) << "the next note plays it";
}

TEST_F(Window, TheSpinPlaysTheNewHitAndTheNudgeAuditionsItsLayer)
{
    open();
    peakOfNextBlocks(2);
    click(spinButton().button);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(remembered(layer).second.getParentDirectory(), root.getChildFile("Kicks"));
    EXPECT_GT(peakOfNextBlocks(4), 0.05f);
    EXPECT_TRUE(processor.engine.isPlaying()) << "the whole hit, not an audition";

    peakOfNextBlocks(60);
    ASSERT_FALSE(processor.engine.isPlaying());
    click(panel(2).nudgeButton);
    EXPECT_GT(peakOfNextBlocks(4), 0.05f);
    EXPECT_FALSE(processor.engine.isPlaying()) << "the nudge auditions layer 3 alone";
}

TEST_F(Window, OpeningOnARestoredProjectShowsItsFilesWithoutLoadingThemAgain)
{
    // Locks off: each layer shows its own file's folder; layer 3 holds no sample.
    const auto state = stateNaming({"K2.wav", "S1.wav", ""}, {{"Lock 1", 0.0f}, {"Lock 2", 0.0f}});
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    peakOfNextBlocks(1); // the engine takes the restored data
    ASSERT_EQ(remembered(1).second, root.getChildFile("Snares/S1.wav"));
    ASSERT_FALSE(anyPendingBuffers());

    open();
    EXPECT_EQ(selectedFile(0), root.getChildFile("Kicks/K2.wav"));
    EXPECT_EQ(selectedFile(1), root.getChildFile("Snares/S1.wav"));
    EXPECT_EQ(selectedFile(2), juce::File());
    EXPECT_EQ(shownFolder(2), root.getChildFile("Kicks")) << "something to browse";
    EXPECT_FALSE(anyPendingBuffers()) << "nothing was loaded or handed to the engine again";
    EXPECT_EQ(remembered(2), std::make_pair(juce::String(), juce::File()));
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_FALSE(browser(layer).isRestoring()) << layer;
}

TEST_F(Window, ALockedBrowserShowsTheFolderItFollowsAndTheLayerKeepsItsFile)
{
    // Locks on (their default): layer 2's file lies in another folder than layer 1's.
    const auto state = stateNaming({"K2.wav", "S1.wav", "K3.wav"});
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    peakOfNextBlocks(1);

    open();
    EXPECT_EQ(shownFolder(1), root.getChildFile("Kicks"));
    EXPECT_EQ(selectedFile(1), juce::File());
    EXPECT_EQ(selectedFile(2), root.getChildFile("Kicks/K3.wav"));
    EXPECT_FALSE(anyPendingBuffers());
    EXPECT_EQ(remembered(1),
              std::make_pair(juce::String("S1.wav"), root.getChildFile("Snares/S1.wav")));

    // Unlocked, the browser finds its file after all.
    click(lock(1).button);
    EXPECT_TRUE(
        pumpUntil([&] { return selectedFile(1) == root.getChildFile("Snares/S1.wav"); }, 10000));
    EXPECT_FALSE(anyPendingBuffers());
}

TEST_F(Window, ClosingAndReopeningTheWindowFindsTheSameFiles)
{
    open();
    click(lock(1).button);
    click(lock(2).button);
    openFolder(1, "Snares");
    openFolder(2, "Toms");
    clickFile(0, "K3.wav");
    clickFile(1, "S2.wav");
    clickFile(2, "T1.wav");
    peakOfNextBlocks(1);

    editor.reset();
    open();
    EXPECT_EQ(selectedFile(0), root.getChildFile("Kicks/K3.wav"));
    EXPECT_EQ(selectedFile(1), root.getChildFile("Snares/S2.wav"));
    EXPECT_EQ(selectedFile(2), root.getChildFile("Toms/T1.wav"));
    EXPECT_FALSE(anyPendingBuffers());
}

TEST_F(Window, LocksMakeTheNextBrowsersFollowTheFolderChosenInTheFirst)
{
    open();
    EXPECT_TRUE(browser(0).folderList.isEnabled());
    EXPECT_FALSE(browser(1).folderList.isEnabled()) << "Lock 1 is on by default";
    EXPECT_FALSE(browser(2).folderList.isEnabled()) << "Lock 2 is on by default";

    openFolder(0, "Snares");
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(shownFolder(layer), root.getChildFile("Snares")) << layer;

    // Lock 1 off: layer 2's list can be used and keeps its folder; lock 2 still carries on.
    click(lock(1).button);
    EXPECT_EQ(parameterValue(processor, "Lock 1"), 0.0f);
    EXPECT_TRUE(browser(1).folderList.isEnabled());
    EXPECT_EQ(shownFolder(1), root.getChildFile("Snares"));
    openFolder(1, "Toms");
    EXPECT_EQ(shownFolder(2), root.getChildFile("Toms"));
    EXPECT_EQ(shownFolder(0), root.getChildFile("Snares"));

    // On again, set by the host: layer 2 takes layer 1's folder, and layer 3 follows.
    setParameter(processor, "Lock 1", 1.0f);
    settle();
    EXPECT_FALSE(browser(1).folderList.isEnabled());
    EXPECT_EQ(shownFolder(1), root.getChildFile("Snares"));
    EXPECT_EQ(shownFolder(2), root.getChildFile("Snares"));
}

TEST_F(Window, LayingALockOutAppliesItsRuleAgain)
{
    open();
    auto& follower = browser(1).folderList;
    follower.setEnabled(true);
    follower.selectRowQuietly(follower.findRow("Toms"));
    lock(1).resized();
    settle();
    EXPECT_FALSE(follower.isEnabled());
    EXPECT_EQ(follower.getSelectedFile(), browser(0).folderList.getSelectedFile());
}

TEST_F(Window, AFileThatCannotBeLoadedIsReportedAndTheLayerKeepsItsSample)
{
    root.getChildFile("Kicks/Broken.wav").replaceWithText("not a sound");
    open();
    clickFile(0, "K1.wav");
    clickFile(0, "Broken.wav");
    EXPECT_TRUE(browser(0).getNotice().startsWith("Broken.wav ")) << browser(0).getNotice();
    EXPECT_EQ(remembered(0),
              std::make_pair(juce::String("K1.wav"), root.getChildFile("Kicks/K1.wav")));
}

namespace
{
/** What the line by each layer's screen says, layer by layer. */
juce::StringArray sampleNameLines(Editor& editor)
{
    juce::StringArray lines;
    for (auto* line : childrenOfType<LayerSampleName>(editor))
    {
        line->update();
        lines.add(line->getShown().text);
    }
    return lines;
}
} // namespace

TEST_F(Window, EveryLayerNamesTheSampleItPlaysWithItsFolderWhereItsBrowserShowsAnother)
{
    // Locks on (their default), samples from three folders: the locked browsers show layer 1's
    // folder, and each line names the layer's own sample and folder.
    const auto state = stateNaming({"K2.wav", "S1.wav", "T1.wav"});
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    peakOfNextBlocks(1);
    open();
    ASSERT_EQ(shownFolder(2), root.getChildFile("Kicks"));
    EXPECT_EQ(sampleNameLines(*editor), juce::StringArray({"K2", "Snares / S1", "Toms / T1"}));
    const auto lines = childrenOfType<LayerSampleName>(*editor);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lines[i]->getBounds(), EditorLayout::sampleNames[i]);
        EXPECT_FALSE(lines[i]->getShown().missing);
    }

    // A click in layer 2's browser: its line follows at once.
    openFolder(0, "Snares");
    clickFile(1, "S2.wav");
    EXPECT_EQ(sampleNameLines(*editor), juce::StringArray({"Kicks / K2", "S2", "Toms / T1"}));

    // Unlocked and pointed elsewhere, the browser shows another folder: the line says which.
    click(lock(1).button);
    openFolder(1, "Toms");
    EXPECT_EQ(sampleNameLines(*editor)[1], "Snares / S2");
}

TEST_F(Window, AMissingSampleIsNamedByItsLayerUntilItIsThere)
{
    // A project whose layer 3 sample is gone, and an empty layer 2.
    const auto state = stateNaming({"K1.wav", "", "Kick 12.wav"});
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    open();
    EXPECT_EQ(sampleNameLines(*editor),
              juce::StringArray({"K1", "No sample", "Kick 12.wav is missing"}));
    EXPECT_TRUE(childrenOfType<LayerSampleName>(*editor)[2]->getShown().missing);

    // It appears in the folder its browser shows: the browser finds and loads it, and the line
    // names it.
    sample("Kicks/Kick 12.wav");
    EXPECT_TRUE(pumpUntil([&] { return processor.getLoadedFile(2).existsAsFile(); }, 5000));
    EXPECT_EQ(sampleNameLines(*editor)[2], "Kick 12");
}

TEST_F(Window, ABrowsersErrorGoesAtTheNextLoadOrClick)
{
    root.getChildFile("Kicks/Broken.wav").replaceWithText("not a sound");
    open();
    clickFile(0, "Broken.wav");
    ASSERT_TRUE(browser(0).getNotice().startsWith("Broken.wav ")) << browser(0).getNotice();

    // The next file that loads takes it away (here by the nudge, as a spin would).
    browser(0).nudge();
    EXPECT_EQ(browser(0).getNotice(), "");
    EXPECT_EQ(remembered(0).first, "K1.wav");

    // A click in the lists does too, even one that loads nothing new.
    clickFile(0, "Broken.wav");
    ASSERT_NE(browser(0).getNotice(), "");
    openFolder(0, "Snares");
    EXPECT_EQ(browser(0).getNotice(), "");
}

TEST_F(Window, ARightClickOnASampleOpensItsMenuAndNeverLoads)
{
    open();
    clickFile(0, "K1.wav");
    const auto heldBefore = processor.getLoadedFile(0);
    auto& files = browser(0).fileList;

    juce::StringArray shownItems;
    juce::File menuFile;
    files.showMenu = [&](juce::PopupMenu menu, const juce::File& entry)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            shownItems.add(it.getItem().text);
        menuFile = entry;
    };
    int selections = 0;
    const auto onSelect = files.onSelect;
    files.onSelect = [&](int audition)
    {
        ++selections;
        onSelect(audition);
    };

    // On another file, and on the selected one.
    for (const auto* name : {"K2.wav", "K1.wav"})
    {
        SCOPED_TRACE(name);
        shownItems.clear();
        rightClickRow(files.listBox, files.findRow(juce::String(name)));
        pump();
        EXPECT_EQ(shownItems, juce::StringArray({"Copy Path", "Show in File Manager"}));
        EXPECT_EQ(menuFile, root.getChildFile("Kicks").getChildFile(name));
        EXPECT_EQ(selections, 0) << "nothing chosen";
        EXPECT_EQ(processor.getLoadedFile(0), heldBefore) << "nothing loaded";
        EXPECT_EQ(selectedFile(0), root.getChildFile("Kicks/K1.wav"));
    }
}

TEST_F(Window, ASpinEndsTheRestoreOfAMissingFileAndItsSampleStays)
{
    const auto state = stateNaming({"Late.wav", "S1.wav", ""}, {{"Lock 1", 0.0f}});
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    open();
    ASSERT_TRUE(browser(0).isRestoring()) << "layer 1 keeps looking for its missing file";

    click(spinButton().button);
    settle();
    const auto spun = remembered(0);
    ASSERT_EQ(spun.second.getParentDirectory(), root.getChildFile("Kicks"));
    EXPECT_FALSE(browser(0).isRestoring()) << "the spin ended the restore";

    // The file the restore looked for appears: the spun sample stays.
    sample("Toms/Late.wav");
    pump(3 * 1000 / DirectoryFileView::restorePollHz);
    settle();
    EXPECT_EQ(remembered(0), spun);
    EXPECT_EQ(selectedFile(0), spun.second);
}
