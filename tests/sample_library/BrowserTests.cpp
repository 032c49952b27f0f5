// A layer's sample browser over a real sample root: what it lists, how it finds a remembered
// file again, how clicks, keys and the nudge choose files, and drags in and out.

#include "BrowserTestSupport.h"

#include "sample_library/SampleRoot.h"

using namespace EditorTest;
using Browser = BrowserFixture;

// Shows that the folder list holds the root's folders under their whole names, so the dots in
// Drums.Vol.2 stay, together with the sample files lying in the root, shown without their
// extension. Shows that the file list drops text files, hidden files and mp3 files, while it keeps
// wav, flac, aif, aiff, Wave and ogg in any letter case.
TEST_F(Browser, ListsTheRootsFoldersAndTheChosenFoldersSampleFilesByName)
{
    (root / "Kicks").createDirectory();
    // These files hold plain text rather than audio, so passing the test shows that the lists
    // choose files by name alone.
    for (const auto* name : {"Kick A.wav", "Kick A.flac", "Kick B.aif", "Kick C.aiff", "KICK D.WAV",
                             "Kick E.Wave", "Kick F.OGG", "notes.txt", "Kick G.mp3"})
        (root / ("Kicks/" + juce::String(name))).replaceWithText("named as the lists see it");
    (root / "Kicks/.Hidden.wav").replaceWithText("");
    sample("Snares/Snare.wav");
    sample("Loose.wav");
    (root / "Drums.Vol.2").createDirectory();

    // Each onSelect call is recorded here, so an empty vector later shows that no file was chosen.
    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    ASSERT_TRUE(settle(*browser));

    // The root's folders and the sample files lying in it, in natural order; folder names
    // whole, file names without their extension.
    EXPECT_EQ(rows(browser->folderList),
              juce::StringArray({"Drums.Vol.2", "Kicks", "Loose", "Snares"}));

    // openFolder fails the test if no row has that name, and it waits through settle for the file
    // scan to end.
    openFolder(*browser, "Kicks");
    // Every sample extension in any case; natural order ignoring case; two names that differ
    // only by their extension keep it.
    EXPECT_EQ(rows(browser->fileList), juce::StringArray({"Kick A.flac", "Kick A.wav", "Kick B",
                                                          "Kick C", "KICK D", "Kick E", "Kick F"}));
    EXPECT_TRUE(selections.empty()) << "choosing a folder chooses no file";

    openFolder(*browser, "Snares");
    EXPECT_EQ(rows(browser->fileList), juce::StringArray({"Snare"}));
}

// The root sits two levels below folders that do not exist, and the browser must create the whole
// path.
TEST_F(Browser, AMissingRootIsCreatedAndAnEmptyOneListsNothing)
{
    const auto missing = root / "Documents/Pellinax/Samples";
    std::vector<Selection> selections;
    DirectoryFileView browser(thread, missing);
    browser.setStarterKit({});
    browser.setBounds(0, 0, 238, 150);
    browser.fileList.onSelect = [&](int audition) { selections.push_back({audition, {}}); };
    // An empty name to restore means nothing is remembered, so no file may be selected.
    browser.restore({});
    ASSERT_TRUE(settle(browser));

    EXPECT_TRUE(missing.isDirectory());
    EXPECT_EQ(browser.folderList.getNumEntries(), 0);
    EXPECT_EQ(browser.fileList.getNumEntries(), 0);
    EXPECT_TRUE(selections.empty()) << "nothing is loaded";

    // The empty browser says where samples go, until the root holds something.
    const auto hint = browser.getEmptyRootHint();
    // The hint ends with the root's own path, here the one just created.
    EXPECT_TRUE(hint.startsWith("No samples yet.") && hint.endsWith("/Documents/Pellinax/Samples"))
        << hint;
    missing.getChildFile("Kicks").createDirectory();
    // The refresh makes the folder list scan again, and once the root holds a folder the hint
    // becomes empty.
    browser.folderList.refresh();
    ASSERT_TRUE(settle(browser));
    EXPECT_EQ(browser.getEmptyRootHint(), "");
}

// Each case spreads look-alike names over several folders. The restore must pick the first folder
// in list order that holds exactly the name, with the same letter case and extension. Brackets, ?
// and * count as plain characters, not as patterns. For example, with "Kick [1].wav", folder A
// holds "Kick 1.wav", which a bracket pattern would match, so B must win.
TEST_F(Browser, RestoresANameFromTheFirstFolderHoldingExactlyThatName)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> files; // the folders come in this order in the list
        const char* expected;
    };
    const Case cases[] = {
        {"Kick.wav", {"A/Kick.wav", "B/Kick.wav"}, "A/Kick.wav"},
        {"Kick [1].wav", {"A/Kick 1.wav", "B/Kick [1].wav"}, "B/Kick [1].wav"},
        {"Kick?.wav", {"A/KickA.wav", "B/Kick?.wav"}, "B/Kick?.wav"},
        {"Kick*.wav", {"A/Kick2.wav", "B/Kick*.wav", "C/Kick*.wav"}, "B/Kick*.wav"},
        {"Clap.aif", {"A/Clap.aiff", "B/Clap.aif"}, "B/Clap.aif"},
        {"Snare.WAV", {"A/Snare.wav", "B/Snare.WAV"}, "B/Snare.WAV"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the root between cases so that each case sees only its own files.
        root.get().deleteRecursively();
        for (const auto* path : c.files)
            sample(path);

        std::vector<Selection> selections;
        // A new browser is built for each case, so no restore state carries over from the last
        // one.
        auto browser = makeBrowser(&selections);
        browser->restore(c.name);
        // Waits for the restore itself to end rather than for the scans, since the restore can
        // take longer than they do.
        ASSERT_TRUE(pumpUntil([&] { return !browser->isRestoring(); }));

        const auto expected = root / c.expected;
        EXPECT_EQ(browser->fileList.getFolder(), expected.getParentDirectory());
        EXPECT_EQ(browser->fileList.getSelectedFile(), expected);
        // Exactly one call with audition 0: the file is loaded once and is not heard.
        EXPECT_EQ(selections, std::vector<Selection>({{0, expected}})) << "loaded once, unheard";
    }
}

// A name found nowhere keeps the restore going. Meanwhile the first folder, A, is shown and
// nothing is chosen. When B/Late.wav appears later it is found and chosen, with one unheard load.
TEST_F(Browser, ARestoreFindsAFileThatAppearsLaterAndShowsTheFirstFolderMeanwhile)
{
    sample("A/Other.wav");
    (root / "B").createDirectory();

    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    browser->restore("Late.wav");
    ASSERT_TRUE(settle(*browser));
    pump(600); // at least one more look
    EXPECT_TRUE(browser->isRestoring());
    EXPECT_EQ(browser->fileList.getFolder(), root / "A");
    EXPECT_TRUE(selections.empty());

    const auto late = sample("B/Late.wav");
    // The long limit gives the restore's repeated looks time to see the new file.
    ASSERT_TRUE(pumpUntil([&] { return !browser->isRestoring(); }, 10000));
    EXPECT_EQ(browser->fileList.getSelectedFile(), late);
    EXPECT_EQ(selections, std::vector<Selection>({{0, late}}));
}

// heldFile tells the browser which file the layer already holds. It wins over the same name in A,
// even though A comes first.
TEST_F(Browser, ARestorePrefersTheFileTheLayerHoldsToAnotherOfTheSameName)
{
    sample("A/Kick.wav");
    const auto held = sample("B/Kick.wav");

    auto browser = makeBrowser();
    browser->heldFile = [held] { return held; };
    browser->restore("Kick.wav");
    ASSERT_TRUE(pumpUntil([&] { return !browser->isRestoring(); }));
    EXPECT_EQ(browser->fileList.getSelectedFile(), held);
}

// Opening a folder during a restore cancels it, so a match that appears later in A does not pull
// the view away from B.
TEST_F(Browser, AChoiceOfTheUserEndsTheRestore)
{
    sample("A/Other.wav");
    sample("B/Other.wav");

    auto browser = makeBrowser();
    browser->restore("Late.wav");
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "B");
    EXPECT_FALSE(browser->isRestoring());

    sample("A/Late.wav");
    // Gives the cancelled restore the time it would have needed to look again, which shows that it
    // no longer does.
    pump(700);
    EXPECT_EQ(browser->fileList.getFolder(), root / "B") << "the user's folder stays";
    EXPECT_EQ(browser->fileList.getSelectedFile(), juce::File());
}

// Loose.wav is the first row of the folder list but is a file, so the first real folder, Kicks, is
// shown with no row selected (-1).
TEST_F(Browser, AnEmptyNameShowsTheFirstFolderAndChoosesNoFile)
{
    sample("Loose.wav"); // a file in the root is listed first but is no folder
    sample("Kicks/Kick.wav");
    sample("Snares/Snare.wav");

    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    browser->restore({});
    ASSERT_TRUE(settle(*browser));

    EXPECT_FALSE(browser->isRestoring());
    EXPECT_EQ(browser->fileList.getFolder(), root / "Kicks");
    EXPECT_EQ(browser->fileList.getSelectedRow(), -1);
    EXPECT_TRUE(selections.empty());
}

// The audition value tells the two kinds of choice apart: 0 loads without being heard, 1 is heard.
// A click on a new row gives both calls. A click on the same row gives only the heard call. A key
// move gives an unheard load, and Return gives a heard call.
TEST_F(Browser, AClickOrReturnIsHeardAKeyMoveIsNotAndEitherEndsOnTheChosenFile)
{
    const auto a = sample("Kicks/A.wav");
    const auto b = sample("Kicks/B.wav");
    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "Kicks");

    // Row 0 is A.wav, since the files sort by name.
    clickRow(browser->fileList.listBox, 0); // a new selection, then the click
    EXPECT_EQ(selections, std::vector<Selection>({{0, a}, {1, a}}));
    selections.clear();

    clickRow(browser->fileList.listBox, 0); // the same row again: heard again
    EXPECT_EQ(selections, std::vector<Selection>({{1, a}}));
    selections.clear();

    pressKey(browser->fileList.listBox, juce::KeyPress::downKey);
    EXPECT_EQ(selections, std::vector<Selection>({{0, b}}));
    selections.clear();

    pressKey(browser->fileList.listBox, juce::KeyPress::returnKey); // heard, as a click
    EXPECT_EQ(selections, std::vector<Selection>({{1, b}}));
}

// With no file chosen, nudge picks A first, then steps to B and C and wraps back to A. Each step
// gives an unheard load followed by a heard call.
TEST_F(Browser, TheNudgeStepsToTheNextFileWrapsAroundAndStartsWithTheFirst)
{
    const auto a = sample("Kicks/A.wav");
    const auto b = sample("Kicks/B.wav");
    const auto c = sample("Kicks/C.wav");
    (root / "Empty").createDirectory();
    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "Kicks");

    for (const auto& expected : {a, b, c, a})
    {
        selections.clear();
        browser->nudge();
        EXPECT_EQ(browser->fileList.getSelectedFile(), expected);
        // Loaded unheard as the selection changes, then heard.
        EXPECT_EQ(selections, std::vector<Selection>({{0, expected}, {1, expected}}));
    }

    // An empty folder: no file, but the layer is still asked to be heard as it is.
    openFolder(*browser, "Empty");
    selections.clear();
    // An empty folder has no file to pick, so the only call is a heard one with an empty File.
    browser->nudge();
    EXPECT_EQ(selections, std::vector<Selection>({{1, juce::File()}}));
}

// The selection follows the file, not its row. Adding A.wav moves C from row 1 to row 2. Deleting
// C leaves no row selected. Neither rescan calls onSelect.
TEST_F(Browser, TheSelectionStaysOnItsFileWhenTheFolderChangesOnDisk)
{
    sample("Kicks/B.wav");
    const auto c = sample("Kicks/C.wav");
    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "Kicks");
    clickRow(browser->fileList.listBox, 1);
    selections.clear();

    sample("Kicks/A.wav"); // sorts before the selected file
    // Waiting for the row count shows that the disk change has been seen, and settle then lets the
    // scan finish.
    ASSERT_TRUE(pumpUntil([&] { return browser->fileList.getNumEntries() == 3; }));
    settle(*browser);
    EXPECT_EQ(browser->fileList.getSelectedFile(), c);
    EXPECT_EQ(browser->fileList.getSelectedRow(), 2);
    EXPECT_TRUE(selections.empty()) << "a rescan loads nothing";

    c.deleteFile();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileList.getNumEntries() == 2; }));
    settle(*browser);
    EXPECT_EQ(browser->fileList.getSelectedRow(), -1);
    EXPECT_TRUE(selections.empty()) << "the layer keeps its sample";
}

// The file list offers "wav file" as its drag source, and the folder list offers none. Dragging
// out is refused with nothing selected or from the folder list. With a file selected, one path is
// offered and canMove is cleared, so other programs copy the file rather than move it.
TEST_F(Browser, ADragOfTheFileListOffersTheSelectedFileToOtherProgramsToCopy)
{
    const auto kick = sample("Kicks/Kick Deep #1.wav");
    auto browser = makeBrowser();
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "Kicks");

    auto& fileModel = *browser->fileList.listBox.getModel();
    auto& folderModel = *browser->folderList.listBox.getModel();
    EXPECT_EQ(fileModel.getDragSourceDescription({}).toString(), "wav file");
    EXPECT_TRUE(folderModel.getDragSourceDescription({}).isVoid()) << "folders are not dragged";

    const juce::DragAndDropTarget::SourceDetails fromFiles("wav file", &browser->fileList.listBox,
                                                           {});
    juce::StringArray files;
    // canMove starts true, so the later check that it is false shows the browser set it.
    bool canMove = true;
    EXPECT_FALSE(browser->shouldDropFilesWhenDraggedExternally(fromFiles, files, canMove))
        << "nothing selected";

    clickRow(browser->fileList.listBox, 0);
    ASSERT_TRUE(browser->shouldDropFilesWhenDraggedExternally(fromFiles, files, canMove));
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(canMove);
#if JUCE_LINUX
    // On Linux the path is offered as a file URL, with the spaces and # percent-encoded, and
    // decoding it gives back the same file.
    EXPECT_TRUE(files[0].endsWith("/Kicks/Kick%20Deep%20%231.wav")) << files[0];
    EXPECT_EQ(juce::URL(files[0]).getLocalFile(), kick);
#else
    EXPECT_EQ(files[0], kick.getFullPathName());
#endif

    const juce::DragAndDropTarget::SourceDetails fromFolders("wav file",
                                                             &browser->folderList.listBox, {});
    files.clear();
    EXPECT_FALSE(browser->shouldDropFilesWhenDraggedExternally(fromFolders, files, canMove));
}

// Kick.wav and Kick (2).wav already exist, so the dropped Kick.wav becomes Kick (3).wav and the
// notice names that file. The dropped text file is skipped.
TEST_F(Browser, DroppedSamplesAreCopiedUnderFreeNamesAndNothingIsEverOverwritten)
{
    ScopedFolder outside;
    const auto kick = outside / "Kick.wav";
    writeMonoFile(kick, decayingTone(3000, 0.02), 44100.0);
    const auto kept = sample("Kicks/Kick.wav");
    const auto keptBytes = kept.loadFileAsString();
    sample("Kicks/Kick (2).wav");
    const auto notes = outside / "notes.txt";
    notes.replaceWithText("hello");

    auto browser = makeBrowser();
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "Kicks");

    // A drag that holds a sample is accepted, and one that holds only a text file is not.
    EXPECT_TRUE(browser->isInterestedInFileDrag({kick.getFullPathName()}));
    EXPECT_FALSE(browser->isInterestedInFileDrag({notes.getFullPathName()}));

    browser->filesDropped({kick.getFullPathName(), notes.getFullPathName()}, 10, 10);
    // The copy runs asynchronously, so the test waits for isCopying to turn false.
    ASSERT_TRUE(pumpUntil([&] { return !browser->isCopying(); }));
    const auto copy = root / "Kicks/Kick (3).wav";
    ASSERT_TRUE(copy.existsAsFile());
    EXPECT_TRUE(copy.hasIdenticalContentTo(kick));
    EXPECT_EQ(kept.loadFileAsString(), keptBytes) << "the file of that name is untouched";
    EXPECT_TRUE(browser->getNotice().contains("Kick (3).wav")) << browser->getNotice();
    EXPECT_FALSE((root / "Kicks/notes.txt").exists()) << "only samples are copied";
    // The new copy shows up in the file list only after a rescan.
    ASSERT_TRUE(pumpUntil([&] { return browser->fileList.findRow("Kick (3).wav") >= 0; }));

    // The folder's own file dropped on it: nothing is copied onto itself or duplicated.
    browser->filesDropped({kept.getFullPathName()}, 10, 10);
    // The folder's own file dropped back on it: the notice says it is already there, and the
    // listing shows that nothing was added.
    ASSERT_TRUE(pumpUntil([&] { return !browser->isCopying(); }));
    EXPECT_TRUE(browser->getNotice().contains("already")) << browser->getNotice();
    EXPECT_EQ(root.listing(), juce::StringArray({"Kicks", "Kicks/Kick (2).wav",
                                                 "Kicks/Kick (3).wav", "Kicks/Kick.wav"}));

    // Only non-samples: nothing to copy, and the browser says why.
    browser->filesDropped({notes.getFullPathName()}, 10, 10);
    // No sample was dropped, so no copy starts. isCopying is false without any pumping, and the
    // notice names a sample extension.
    EXPECT_TRUE(browser->getNotice().contains(".wav")) << browser->getNotice();
    EXPECT_FALSE(browser->isCopying());
}

// Covers three failed drops: one with no folder shown, one whose source file does not exist, and
// one whose shown folder was deleted.
TEST_F(Browser, AFailedCopyIsReportedAndLeavesNothingBehind)
{
    ScopedFolder outside;
    const auto kick = outside / "Kick.wav";
    writeMonoFile(kick, decayingTone(3000, 0.02), 44100.0);
    sample("Kicks/A.wav");

    auto browser = makeBrowser();
    ASSERT_TRUE(settle(*browser));

    browser->filesDropped({kick.getFullPathName()}, 10, 10);
    // With no folder shown the drop is refused at once, so the notice is checked without waiting.
    EXPECT_TRUE(browser->getNotice().contains("folder")) << "no folder shown yet";

    openFolder(*browser, "Kicks");
    const auto gone = outside / "Gone.wav";
    browser->filesDropped({gone.getFullPathName()}, 10, 10);
    ASSERT_TRUE(pumpUntil([&] { return !browser->isCopying(); }));
    EXPECT_TRUE(browser->getNotice().startsWith("Could not copy Gone.wav")) << browser->getNotice();

    // The shown folder removed behind the browser's back.
    (root / "Kicks").deleteRecursively();
    browser->filesDropped({kick.getFullPathName()}, 10, 10);
    ASSERT_TRUE(pumpUntil([&] { return !browser->isCopying(); }));
    EXPECT_TRUE(browser->getNotice().startsWith("Could not copy Kick.wav")) << browser->getNotice();
    // The failed copy does not create the deleted folder again.
    EXPECT_FALSE((root / "Kicks").exists());
}

TEST_F(Browser, RowsShowTheSelectedFileOnTheAccentAndALockedListDimmed)
{
    sample("Kicks/A.wav");
    sample("Kicks/B.wav");
    auto browser = makeBrowser();
    ASSERT_TRUE(settle(*browser));
    openFolder(*browser, "Kicks");
    clickRow(browser->fileList.listBox, 0);

    // The snapshot covers the file list. Each row is 15 pixels tall, so y 1 falls in row 0 and y
    // 16 in row 1, and x 100 lies past the names.
    const auto shot = snapshot(browser->fileList);
    // Checks whether any pixel inside the rectangle passes the test.
    const auto anyPixel = [&](juce::Rectangle<int> area, auto&& test)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (test(shot.getPixelAt(x, y)))
                    return true;
        return false;
    };
    const juce::Rectangle<int> selectedRow(0, 0, 100, 15), otherRow(0, 15, 100, 15);
    EXPECT_EQ(shot.getPixelAt(100, 1), juce::Colour(26, 92, 164)) << "the selected row's ground";
    EXPECT_EQ(shot.getPixelAt(100, 16), juce::Colours::black);
    EXPECT_TRUE(anyPixel(selectedRow, [](juce::Colour c) { return c.getBrightness() > 0.9f; }))
        << "the selected name in white on the accent";
    EXPECT_TRUE(anyPixel(otherRow, [](juce::Colour c) { return c.getBrightness() > 0.9f; }))
        << "other names in white";

    // Finds the brightest pixel in the top 15 pixel rows, which is the first row of the list.
    const auto brightest = [](const juce::Image& image)
    {
        float value = 0.0f;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                value = std::max(value, image.getPixelAt(x, y).getBrightness());
        return value;
    };
    const float enabled = brightest(snapshot(browser->folderList));
    browser->folderList.setEnabled(false);
    // Once the list is disabled, its brightest pixel must be under 70% of the enabled brightness.
    EXPECT_LT(brightest(snapshot(browser->folderList)), enabled * 0.7f);
}
