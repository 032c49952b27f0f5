// A browser over a library at any depth: opening folders and going back up, locks that follow
// a neighbour's folder by path, library folders added and removed from the window, and the
// search over the library index.

#include "BrowserTestSupport.h"

#include "sample_library/Favourites.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/gui/FolderLock.h"

using namespace EditorTest;
using LibraryBrowser = BrowserFixture;

namespace EditorTest
{
juce::Component& rowComponent(juce::ListBox& list, int row); // EditorTestSupport.cpp
}

namespace
{
// getChildFile takes relative paths with separators, so root / "Vendor/Pack 1" names a nested
// folder.
juce::File operator/(const juce::File& folder, const juce::String& path)
{
    return folder.getChildFile(path);
}

/** A click at a point of a row, as the mouse makes it. */
void clickRowAt(juce::ListBox& list, int row, int x)
{
    // Mouse events go straight to the row's component, without the desktop's mouse dispatch.
    auto* component = &EditorTest::rowComponent(list, row);
    // x as given, y at the row's vertical middle.
    const juce::Point<float> at{static_cast<float>(x),
                                static_cast<float>(component->getHeight()) / 2.0f};
    // Both the position and the mouse-down position are the same point, and the click count is 1.
    const auto event = [&](juce::ModifierKeys mods)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, component, component,
                                juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                                false);
    };
    // Press with the left button held, then release with no modifiers.
    component->mouseDown(event(juce::ModifierKeys::leftButtonModifier));
    component->mouseUp(event({}));
}

/** Clicks a folder row's arrow, which opens the folder. */
void openByArrow(DirectoryFileView& browser, const juce::String& name)
{
    const int row = browser.folderList.findRow(name);
    // An ASSERT failing here returns only from this helper; the test goes on and later fails on
    // its own checks.
    ASSERT_GE(row, 0) << name;
    // Clicks the middle of the open arrow, which spans openArrowWidth at the row's right edge.
    clickRowAt(browser.folderList.listBox, row,
               browser.folderList.listBox.getVisibleRowWidth() - DirectoryView::openArrowWidth / 2);
    BrowserFixture::settle(browser);
}

bool indexReady(DirectoryFileView& browser)
{
    // Ready only once at least one scan has finished and none is running. A single check for "not
    // scanning" would pass before the first scan starts.
    return pumpUntil(
        [&] { return browser.getIndex().getScansDone() > 0 && !browser.getIndex().isScanning(); },
        10000);
}
} // namespace

TEST_F(LibraryBrowser, FoldersOpenAtAnyDepthAndTheUpRowLeadsBack)
{
    sample("Vendor/Loose Top.wav");
    sample("Vendor/Pack 1/Kicks/bd_01.wav");
    sample("Vendor/Pack 1/Kicks/Deeper/bd_99.wav");
    sample("Vendor/Pack 2/Hat.wav");
    sample("Snares/Snare.wav");

    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    ASSERT_TRUE(settle(*browser));
    // At the top level only the top folders are listed.
    EXPECT_EQ(rows(browser->folderList), juce::StringArray({"Snares", "Vendor"}));

    // The arrow opens a folder: its subfolders under the row that stands for it, its own
    // samples on the right.
    openByArrow(*browser, "Vendor");
    EXPECT_EQ(browser->getOpenedFolder(), root / "Vendor");
    // Row 0 is the up row, and it names the opened folder.
    const auto up = rows(browser->folderList)[0];
    EXPECT_TRUE(up.contains("Vendor")) << up;
    // The up row plus Pack 1 and Pack 2. Kicks and Deeper are not listed at this level.
    EXPECT_EQ(rows(browser->folderList).size(), 3);
    EXPECT_EQ(browser->folderList.getSelectedRow(), 0);
    // Only Vendor's own sample, shown without its extension.
    EXPECT_EQ(rows(browser->fileList), juce::StringArray({"Loose Top"}));

    openByArrow(*browser, "Pack 1");
    openFolder(*browser, "Kicks"); // a click shows a folder's samples without opening it
    EXPECT_EQ(rows(browser->fileList), juce::StringArray({"bd_01"}));
    EXPECT_EQ(browser->getOpenedFolder(), root / "Vendor/Pack 1");

    // A double click opens too.
    doubleClick(EditorTest::rowComponent(
        browser->folderList.listBox, browser->folderList.findRow(root / "Vendor/Pack 1/Kicks")));
    settle(*browser);
    EXPECT_EQ(browser->getOpenedFolder(), root / "Vendor/Pack 1/Kicks");
    // The up row and Deeper.
    EXPECT_EQ(rows(browser->folderList).size(), 2) << rows(browser->folderList).joinIntoString("|");

    // The up row goes back a level at a time, keeping the folder it came from selected.
    clickRowAt(browser->folderList.listBox, 0, 10);
    settle(*browser);
    EXPECT_EQ(browser->getOpenedFolder(), root / "Vendor/Pack 1");
    EXPECT_EQ(browser->folderList.getSelectedFile(), root / "Vendor/Pack 1/Kicks");
    // Two more levels: Pack 1 to Vendor, then Vendor to the top.
    clickRowAt(browser->folderList.listBox, 0, 10);
    settle(*browser);
    clickRowAt(browser->folderList.listBox, 0, 10);
    settle(*browser);
    // An empty juce::File stands for the top level.
    EXPECT_EQ(browser->getOpenedFolder(), juce::File());
    EXPECT_EQ(browser->folderList.getSelectedFile(), root / "Vendor");
    EXPECT_EQ(rows(browser->folderList), juce::StringArray({"Snares", "Vendor"}));
    EXPECT_TRUE(selections.empty()) << "browsing folders loads nothing";
}

TEST_F(LibraryBrowser, ALockedBrowserFollowsItsNeighboursFolderAtAnyDepth)
{
    sample("Vendor/Pack 1/Kicks/bd_01.wav");
    sample("Vendor/Pack 1/Kicks/bd_02.wav");
    sample("Snares/Snare.wav");

    auto leader = makeBrowser();
    auto follower = makeBrowser();
    juce::ToggleButton lockSwitch;
    // The switch must be on before apply, which acts on its state.
    lockSwitch.setToggleState(true, juce::dontSendNotification);
    FolderLock lock(lockSwitch, leader->folderList, follower->folderList);
    lock.apply();
    ASSERT_TRUE(settle(*leader) && settle(*follower));

    openByArrow(*leader, "Vendor");
    openByArrow(*leader, "Pack 1");
    openFolder(*leader, "Kicks");
    // Following happens asynchronously, so the test waits until the follower lists both kicks.
    ASSERT_TRUE(pumpUntil([&] { return follower->fileList.getNumEntries() == 2; }));
    settle(*follower);
    EXPECT_EQ(follower->fileList.getFolder(), root / "Vendor/Pack 1/Kicks");
    EXPECT_EQ(rows(follower->fileList), juce::StringArray({"bd_01", "bd_02"}));
    // While locked, the follower's folder list takes no input of its own.
    EXPECT_FALSE(follower->folderList.isEnabled());

    // Back at the top, the follower follows there too.
    clickRowAt(leader->folderList.listBox, 0, 10);
    settle(*leader);
    clickRowAt(leader->folderList.listBox, 0, 10);
    settle(*leader);
    openFolder(*leader, "Snares");
    ASSERT_TRUE(pumpUntil([&] { return follower->fileList.getFolder() == root / "Snares"; }));
    // The follower mirrors the leader's folder but opens nothing itself, so it stays at the top.
    EXPECT_EQ(follower->getOpenedFolder(), juce::File());
}

TEST_F(LibraryBrowser, LibraryFoldersAreAddedAndRemovedFromTheWindowAndMissingOnesShown)
{
    // Library folders are kept in a settings file that outlives the test. It is deleted at the
    // start and end so no earlier run changes the result.
    LibraryFolders::settingsFile().deleteFile();
    ScopedFolder elsewhere;
    const auto library = elsewhere / "Vendor Pack";
    // The library lies outside root and is reached only by adding it.
    writeMonoFile(library / "Kicks/bd_01.flac", decayingTone(2000, 0.01), 44100.0);
    writeMonoFile(library / "Loose.aiff", decayingTone(2000, 0.01), 44100.0);
    sample("Mine/Kick.wav");

    auto browser = makeBrowser();
    auto other = makeBrowser();
    ASSERT_TRUE(settle(*browser));

    // The library button's menu offers to add a folder (through the asynchronous chooser).
    juce::PopupMenu shown;
    // Replaces the menu's display with a capture, so the test can read the items without opening a
    // popup.
    browser->showLibraryMenu = [&](juce::PopupMenu menu) { shown = std::move(menu); };
    click(browser->libraryButton);
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(shown); it.next();)
        items.add(it.getItem().text);
    EXPECT_EQ(items, juce::StringArray({"Add Library Folder..."}));

    browser->addLibraryFolder(library);
    settle(*browser);
    settle(*other);
    const juce::StringArray listed{"Mine", "Kicks (Vendor Pack)", "Vendor Pack"};
    EXPECT_EQ(rows(browser->folderList), listed);
    // The second browser was never told about the new folder, yet it lists it.
    EXPECT_EQ(rows(other->folderList), listed) << "every browser follows";
    EXPECT_EQ(LibraryFolders::list(), juce::Array<juce::File>({library}));

    // An unplugged drive is shown as missing, never dropped, and comes back.
    const auto away = elsewhere / "Away";
    // Moving the folder away stands in for an unplugged drive.
    ASSERT_TRUE(library.moveFileTo(away));
    browser->refreshLibraryFolders();
    settle(*browser);
    // The folder stays listed, marked missing, and its subfolder row goes away.
    EXPECT_EQ(rows(browser->folderList), juce::StringArray({"Mine", "Vendor Pack (missing)"}));
    ASSERT_TRUE(away.moveFileTo(library));
    browser->refreshLibraryFolders();
    settle(*browser);
    EXPECT_EQ(rows(browser->folderList), listed);

    // The menu now offers to remove it; removing touches no file.
    click(browser->libraryButton);
    items.clear();
    for (juce::PopupMenu::MenuItemIterator it(shown); it.next();)
        items.add(it.getItem().text);
    items.removeEmptyStrings(); // the separator
    ASSERT_EQ(items.size(), 2) << items.joinIntoString("|");
    // The remove item names the folder it removes.
    EXPECT_TRUE(items[1].startsWith("Remove ") && items[1].endsWith("Vendor Pack")) << items[1];
    browser->removeLibraryFolder(library);
    settle(*browser);
    settle(*other);
    EXPECT_EQ(rows(browser->folderList), juce::StringArray({"Mine"}));
    EXPECT_EQ(rows(other->folderList), juce::StringArray({"Mine"}));
    // Removing only forgets the folder; its files stay on disk.
    EXPECT_TRUE((library / "Kicks/bd_01.flac").existsAsFile());
    LibraryFolders::settingsFile().deleteFile();
}

TEST_F(LibraryBrowser, SearchFindsEveryWordInAnyOrderAndAClickLoadsTheResult)
{
    LibraryFolders::settingsFile().deleteFile();
    ScopedFolder elsewhere;
    const auto library = elsewhere / "Vendor";
    // Added before the browser is made, so the library is in place from the first scan.
    ASSERT_EQ(LibraryFolders::add(library), "");
    writeMonoFile(library / "Pack/Hats/VP Hat 1 Cl.flac", decayingTone(2000, 0.01), 44100.0);
    writeMonoFile(library / "Pack/Hats/VP Hat 2 Op.flac", decayingTone(2000, 0.01), 44100.0);
    writeMonoFile(library / "Pack/Hats/VP Hat 1 Cl.wav", decayingTone(2000, 0.01), 44100.0);
    sample("Kicks/Kick Deep.wav");
    sample("Kicks/Kick Tight.wav");

    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    ASSERT_TRUE(settle(*browser));
    // A scan is requested explicitly, and indexReady then waits for it to finish.
    browser->getIndex().requestScan();
    ASSERT_TRUE(indexReady(*browser));
    ASSERT_TRUE(pumpUntil([&] { return !browser->getIndex().isScanning(); }));

    struct Case
    {
        const char* typed;
        juce::StringArray shown;
    };
    const juce::String dot = juce::String::charToString(0x00b7);
    const Case cases[] = {
        {"deep KICK", {"Kick Deep  " + dot + "  Kicks"}},
        {"cl hat", {"VP Hat 1 Cl.flac  " + dot + "  Hats", "VP Hat 1 Cl.wav  " + dot + "  Hats"}},
        {"op", {"VP Hat 2 Op  " + dot + "  Hats"}},
        {"nothing like it", {}},
    };
    for (const auto& c : cases)
    {
        // true sends the change notification as typing would.
        browser->searchField.setText(c.typed, true);
        pump(); // the field reports typing asynchronously
        // The browser is searching even when no result matches.
        EXPECT_TRUE(browser->isSearching());
        EXPECT_EQ(rows(browser->fileList), c.shown) << c.typed;
    }

    // A click on a result loads it as a click in a folder does.
    browser->searchField.setText("tight", true);
    pump();
    ASSERT_EQ(browser->fileList.getNumEntries(), 1);
    clickRow(browser->fileList.listBox, 0);
    ASSERT_FALSE(selections.empty());
    // A search result gives the same selection as a click in its folder.
    EXPECT_EQ(selections.back(), (Selection{1, root / "Kicks/Kick Tight.wav"}));

    // Clearing the field shows the folder again.
    browser->searchField.setText("", true);
    pump();
    EXPECT_FALSE(browser->isSearching());
    settle(*browser);
    // After the search, the file list shows the folder selected on the left again.
    EXPECT_EQ(browser->fileList.getFolder(), browser->folderList.getSelectedFile());
    LibraryFolders::settingsFile().deleteFile();
}

TEST_F(LibraryBrowser, StarredSamplesAreListedUnderFavouritesInEveryBrowserAndKept)
{
    // Favourites persist in their own settings file, cleared before and after the test.
    Favourites::settingsFile().deleteFile();
    const auto deep = sample("Vendor/Pack/Kicks/bd_01.wav");
    const auto snare = sample("Snares/Snare.wav");

    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    auto other = makeBrowser();
    ASSERT_TRUE(settle(*browser));
    EXPECT_EQ(rows(browser->folderList), juce::StringArray({"Snares", "Vendor"}))
        << "no favourites entry while nothing is starred";

    // A right click on a sample offers to star it, beside copying its path and showing it.
    const auto menuItems = [&](const juce::File& file)
    {
        // Lists the context menu's item texts without showing it; separators come back as empty
        // strings and are dropped.
        juce::StringArray items;
        const auto menu = browser->sampleMenu(file);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            items.add(it.getItem().text);
        items.removeEmptyStrings();
        return items;
    };
    EXPECT_EQ(menuItems(snare),
              juce::StringArray({"Add to Favourites", "Copy Path", "Show in File Manager"}));

    // Starring needs no row click or menu choice; the browser's own method is called.
    browser->setFavourite(snare, true);
    browser->setFavourite(deep, true);
    EXPECT_EQ(menuItems(snare)[0], "Remove from Favourites");
    settle(*browser);
    settle(*other);

    const auto star = juce::String::charToString(0x2605) + " Favourites";
    // Starring adds a Favourites row after the folders, in both browsers.
    EXPECT_EQ(rows(browser->folderList), juce::StringArray("Snares", "Vendor", star));
    EXPECT_EQ(rows(other->folderList), juce::StringArray("Snares", "Vendor", star));
    clickRow(browser->folderList.listBox, rows(browser->folderList).indexOf(star));
    settle(*browser);
    const auto dot = juce::String::charToString(0x00b7);
    // Favourites are listed in the order they were starred, each with its parent folder.
    EXPECT_EQ(rows(browser->fileList),
              juce::StringArray("Snare  " + dot + "  Snares", "bd_01  " + dot + "  Kicks"));

    // A click loads a favourite as a click in a folder does; the list is kept on disk.
    clickRow(browser->fileList.listBox, 1);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back(), (Selection{1, deep}));
    // Kept on disk in starring order.
    EXPECT_EQ(Favourites::list(), juce::Array<juce::File>({snare, deep}));

    browser->setFavourite(snare, false);
    settle(*browser);
    // Unstarring removes the sample from the list at once.
    EXPECT_EQ(rows(browser->fileList), juce::StringArray("bd_01  " + dot + "  Kicks"));
    Favourites::settingsFile().deleteFile();
}
