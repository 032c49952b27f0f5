/*
 * Browser panel for one layer: a folder list beside a file list, with a search field, type and
 * order buttons, library and starter kit buttons, and a timed notice strip over the lists.
 * Choosing a folder on the left feeds the right list through showSelectedFolder, while a search
 * fills the right list with result entries from the shared SampleIndex and LibraryAnalysis.
 * restore() runs restoreStep on a poll timer and on each list's contents change until the named
 * file is chosen. Copies from drops or the starter kit run one at a time as a SampleCopy on the
 * scan thread. Library and favourites changes are broadcast so every open browser refreshes.
 */
#include "DirectoryFileView.h"

#include "../Favourites.h"
#include "../LibraryFolders.h"
#include "../SampleFormats.h"
#include "../SampleIndex.h"
#include "../SampleRoot.h"
#include "SoundTypeTags.h"

#include <map>
#include <set>

namespace
{
const juce::Colour background{20, 20, 20};
const juce::Colour accent{2, 92, 195};
const juce::Colour noticeBackground{0xe0400f0f};
const juce::Colour hintText{0xff8a8f98};
// Height of the notice strip laid over the bottom of the lists.
constexpr int noticeHeight = 40;
// Height of the starter kit buttons' row, which the empty-root hint also keeps clear of.
constexpr int offerButtonHeight = 22;

// Text for one copy outcome, checked in this order: error, already there, renamed. A plain copy
// under its own name gives an empty string, which callers drop.
juce::String describe(const SampleCopy::Outcome& outcome)
{
    const auto name = outcome.source.getFileName();
    if (outcome.error.isNotEmpty())
        return "Could not copy " + name + ": " + outcome.error + ".";
    if (outcome.alreadyThere)
        return name + " is in this folder already.";
    if (outcome.copy.getFileName() != name)
        return "A file named " + name + " was here already: copied as " +
               outcome.copy.getFileName() + ".";
    return {};
}
} // namespace

// Both lists scan on the shared thread; the left one shows files as well as folders (at the top
// level, the root's loose samples), the right one only files.
DirectoryFileView::DirectoryFileView(juce::TimeSliceThread& thread, const juce::File& sampleRoot)
    : folderList(thread, DirectoryView::Entries::foldersAndFiles)
    , fileList(thread, DirectoryView::Entries::filesOnly)
    , scanThread(thread)
    , root(sampleRoot)
{
    setOpaque(true); // paint() fills every pixel: nothing behind it is drawn
    addAndMakeVisible(folderList);
    addAndMakeVisible(fileList);

    notice.setColour(juce::Label::backgroundColourId, noticeBackground);
    notice.setColour(juce::Label::textColourId, juce::Colours::white);
    notice.setJustificationType(juce::Justification::centredLeft);
    notice.setFont(juce::Font(12.0f));
    notice.setMinimumHorizontalScale(1.0f);
    notice.setInterceptsMouseClicks(false, false);
    addChildComponent(notice);

    // Selecting a folder on the left shows its files on the right, unless a search or the
    // favourites entry decide otherwise.
    folderList.onSelect = [this](int) { showSelectedFolder(); };
    // A choice of the user's ends the restore and a search, and takes an old notice off the
    // lists.
    folderList.onUserChoice = [this]
    {
        cancelRestore();
        clearNotice();
        if (isSearching())
            searchField.clear();
        searchText = {};
        similarTo = juce::File();
        updateSoundButtons();
    };
    // The left list asks this to move to the level holding an entry; false means the entry lies in
    // no library.
    folderList.navigateTo = [this](const juce::File& entry) { return showLevelOf(entry); };
    folderList.onOpenFolder = [this](const juce::File& folder)
    {
        cancelRestore();
        clearNotice();
        openFolder(folder);
    };
    folderList.onGoUp = [this]
    {
        cancelRestore();
        clearNotice();
        goUp();
    };
    folderList.showMenu = [this](juce::PopupMenu menu, const juce::File& entry)
    {
        // A library folder's own entry, or one of its folders at the top, can be removed.
        const auto library = LibraryFolders::libraryOf(entry, root);
        const bool isLibrary = LibraryFolders::list().contains(entry);
        // `library != root` singles out entries of an added library rather than the sample root,
        // and isTopLevelEntry keeps the item off folders shown further down.
        if ((isLibrary || (library != root && library != juce::File())) && isTopLevelEntry(entry))
        {
            const auto which = isLibrary ? entry : library;
            menu.addSeparator();
            menu.addItem("Remove Library Folder " + which.getFileName(),
                         [this, which] { removeLibraryFolder(which); });
        }
        menu.showMenuAsync(juce::PopupMenu::Options()
                               .withTargetComponent(&folderList.listBox)
                               .withMousePosition());
    };

    // The list's own menu is ignored: sampleMenu rebuilds it with the favourites item first.
    fileList.showMenu = [this](juce::PopupMenu, const juce::File& entry)
    {
        sampleMenu(entry).showMenuAsync(
            juce::PopupMenu::Options().withTargetComponent(&fileList.listBox).withMousePosition());
    };

    libraryButton.setTooltip("Library folders: add a folder of samples from anywhere, or "
                             "remove one");
    libraryButton.onClick = [this] { showLibraryMenu(libraryMenu()); };
    showLibraryMenu = [this](juce::PopupMenu menu)
    { menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&libraryButton)); };
    libraryButton.setColour(juce::TextButton::buttonColourId, juce::Colours::black);
    libraryButton.setColour(juce::TextButton::textColourOffId, accent.brighter(0.6f));
    addAndMakeVisible(libraryButton);

    searchField.setTextToShowWhenEmpty("Search all samples", hintText);
    searchField.setTooltip("Type words of a sample's name or folder, in any order, and "
                           "\"type:kick\" (snare, clap, hat, cymbal, tom, percussion, other) "
                           "for samples that sound like one");
    searchField.setFont(juce::Font(12.0f));
    searchField.setIndents(4, 2);
    searchField.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    searchField.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    searchField.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff2a2d33));
    searchField.setColour(juce::TextEditor::focusedOutlineColourId, accent);
    searchField.setSelectAllWhenFocused(true);
    // Runs on each keystroke; search() returns early when the trimmed text is unchanged.
    searchField.onTextChange = [this] { search(searchField.getText()); };
    searchField.onEscapeKey = [this]
    {
        searchField.clear();
        search({});
    };
    searchField.onReturnKey = [this]
    {
        // Return picks the first result, ending any restore so that it does not override the
        // choice.
        if (isSearching() && fileList.getNumEntries() > 0)
        {
            cancelRestore();
            fileList.choose(0, true);
        }
    };
    addAndMakeVisible(searchField);

    libraryViewButton.setTooltip("Open the library view: full names, folders, lengths and "
                                 "formats, for this layer");
    libraryViewButton.onClick = [this]
    {
        if (onOpenLibraryView)
            onOpenLibraryView();
    };
    addAndMakeVisible(libraryViewButton);
    subfoldersButton.setClickingTogglesState(true);
    subfoldersButton.setTooltip("Spin from subfolders too: a spin draws from the shown folder "
                                "and every folder below it");
    subfoldersButton.onClick = [this]
    {
        if (onSubfoldersChanged)
            onSubfoldersChanged(subfoldersButton.getToggleState());
    };
    addAndMakeVisible(subfoldersButton);

    fileList.onUserChoice = [this]
    {
        cancelRestore();
        clearNotice();
    };
    // A finished scan of the left list may be what a pending restore waits for.
    folderList.onContentsChanged = [this]
    {
        restoreStep();
        updateStarterKitOffer();
        repaint(); // the hint over an empty root comes and goes with the root's contents
    };
    // After the right list rescans, the layer's held file is selected again when nothing else is.
    fileList.onContentsChanged = [this]
    {
        restoreStep();
        showHeldFile();
    };

    useKitButton.setTooltip("Browse the starter kit where Pellinax installed it, without copying");
    copyKitButton.setTooltip("Copy the starter kit's samples into your sample folder");
    useKitButton.onClick = [this] { useStarterKitInPlace(); };
    copyKitButton.onClick = [this] { copyStarterKit(); };
    addChildComponent(useKitButton);
    addChildComponent(copyKitButton);
    // The kit's installed folder; setStarterKit can replace it.
    starterKit = LibraryFolders::installedStarterKit();
    // The shared broadcaster of library and favourites changes; any message from it ends in
    // refreshLibraryFolders.
    libraryFolderChanges->addChangeListener(this);

    // A missing root is made; one that cannot be made leaves both lists empty.
    root.createDirectory();
    folderList.showFolder(root);
    // Builds the added libraries' top-level entries once the root is shown.
    refreshLibraryFolders();

    // The process's one index; a window opening brings it up to date.
    index = SampleIndex::shared(root);
    index->addChangeListener(this);
    index->requestScan();

    // The process's one analysis, fed from the index.
    analysis = LibraryAnalysis::shared(index);
    // Each file row shows the measured sound type's short name and colour; unmeasured files get no
    // tag.
    fileList.tagOf = [this](const juce::File& file) -> DirectoryView::Tag
    {
        if (const auto sound = analysis->find(file))
            return {SoundTypeTags::shortName(sound->type), SoundTypeTags::colour(sound->type)};
        return {};
    };
    showButtonMenu = [](juce::PopupMenu menu, juce::Component& button)
    { menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button)); };
    for (auto* button : {&typeButton, &orderButton})
    {
        button->setColour(juce::TextButton::buttonColourId, juce::Colours::black);
        button->setColour(juce::TextButton::textColourOffId, accent.brighter(0.6f));
        addAndMakeVisible(*button);
    }
    typeButton.setTooltip("Sample type: list every kick, snare, hat... of your library, or "
                          "search within one type (\"type:kick\" in the search)");
    typeButton.onClick = [this] { showButtonMenu(typeMenu(), typeButton); };
    orderButton.setTooltip("Order of a folder's samples: by name, length, brightness or "
                           "loudness");
    orderButton.onClick = [this] { showButtonMenu(orderMenu(), orderButton); };
    // Polled twice a second; analysisMoved acts only when the analysis counters changed.
    analysisWatch.tick = [this] { analysisMoved(); };
    analysisWatch.startTimerHz(2);
    updateSoundButtons();
}

// Timers and listeners are stopped before the members they touch are destroyed.
DirectoryFileView::~DirectoryFileView()
{
    analysisWatch.stopTimer();
    index->removeChangeListener(this);
    libraryFolderChanges->removeChangeListener(this);
    stopTimer();
    if (copy != nullptr)
        scanThread.removeTimeSliceClient(copy.get()); // then its temporary file goes with it
}

void DirectoryFileView::paint(juce::Graphics& g)
{
    g.fillAll(background);
}

// Drawn over the children, so the hint shows on top of the empty lists and the drop outline on top
// of the file list.
void DirectoryFileView::paintOverChildren(juce::Graphics& g)
{
    if (const auto hint = getEmptyRootHint(); hint.isNotEmpty())
    {
        g.setColour(hintText);
        g.setFont(juce::Font(13.0f));
        // Above the starter kit's buttons while they are shown.
        auto area = getLocalBounds().reduced(12);
        if (useKitButton.isVisible())
            area.removeFromBottom(offerButtonHeight);
        g.drawFittedText(hint, area, juce::Justification::centred, 8, 1.0f);
    }

    if (fileDragOver)
    {
        g.setColour(accent);
        g.drawRect(fileList.getBounds(), 2);
    }
}

juce::String DirectoryFileView::getEmptyRootHint() const
{
    // Empty while the left list scans or has any entry. Example: a root at Samples inside the home
    // folder reads "~/Samples", with backslashes turned into slashes.
    if (folderList.isScanning() || folderList.getNumEntries() > 0)
        return {};

    // The root as the user would type it: under the home folder, starting with "~".
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto where = root.isAChildOf(home)
                           ? "~/" + root.getRelativePathFrom(home).replaceCharacter('\\', '/')
                           : root.getFullPathName();
    const auto hint = "No samples yet.\nPut folders of WAV, AIFF, FLAC or Ogg files in\n" + where;
    if (isOfferingStarterKit())
        return hint + "\nor use the installed starter kit:";
    return hint;
}

void DirectoryFileView::setLayout(const Layout& newLayout)
{
    // Stores the rectangles the parent computed and applies them at once.
    layout = newLayout;
    resized();
}

void DirectoryFileView::resized()
{
    libraryButton.setBounds(layout.libraryButton);
    searchField.setBounds(layout.searchField);
    typeButton.setBounds(layout.typeButton);
    orderButton.setBounds(layout.orderButton);
    subfoldersButton.setBounds(layout.subfoldersButton);
    libraryViewButton.setBounds(layout.libraryViewButton);
    auto area = layout.lists;
    // The lists share their area in halves, folders on the left.
    folderList.setBounds(area.removeFromLeft(layout.lists.getWidth() / 2));
    fileList.setBounds(area);
    // The notice covers the bottom noticeHeight pixels of both lists.
    notice.setBounds(layout.lists.withTop(layout.lists.getBottom() - noticeHeight));

    // The kit buttons sit along the bottom of the whole view, 8 pixels in, split into two halves.
    auto buttons = getLocalBounds().reduced(8).removeFromBottom(offerButtonHeight);
    useKitButton.setBounds(buttons.removeFromLeft(buttons.getWidth() / 2).reduced(2, 0));
    copyKitButton.setBounds(buttons.reduced(2, 0));
}

// --- Library folders and the starter kit --------------------------------------------------

void DirectoryFileView::setStarterKit(const juce::File& kit)
{
    starterKit = kit;
    updateStarterKitOffer();
    repaint();
}

bool DirectoryFileView::isOfferingStarterKit() const
{
    // Offered only over an empty, fully scanned root while no copy runs or waits, so the buttons
    // vanish as soon as a kit copy starts.
    return starterKit.isDirectory() && !folderList.isScanning() &&
           folderList.getNumEntries() == 0 && !isCopying() && kitFoldersToCopy.isEmpty();
}

void DirectoryFileView::updateStarterKitOffer()
{
    const bool offering = isOfferingStarterKit();
    useKitButton.setVisible(offering);
    copyKitButton.setVisible(offering);
}

void DirectoryFileView::useStarterKitInPlace()
{
    // The kit is used by adding it as a library folder; nothing is copied.
    if (const auto error = LibraryFolders::add(starterKit); error.isNotEmpty())
    {
        showNotice("Could not remember the starter kit: " + error);
        return;
    }
    libraryFolderChanges->sendChangeMessage(); // every browser lists the kit's folders
    refreshLibraryFolders();
}

void DirectoryFileView::refreshLibraryFolders()
{
    // Rebuilds the top-level entries and pushes them to the left list only while it shows the top
    // level. A favourites view is rebuilt; otherwise a view inside a removed library falls back to
    // the top.
    listTopLevel();
    if (openedFolder == juce::File())
        folderList.setExtraFolders(topExtras, topExtraTexts);
    if (isShowingFavourites())
        showFavourites();
    else if (LibraryFolders::libraryOf(openedFolder, root) == juce::File())
        showTop(); // the library it lay in was removed
    updateStarterKitOffer();
    repaint();
}

void DirectoryFileView::listTopLevel()
{
    // Fills topExtras and topExtraTexts in step: for each added library, its folders, then the
    // library itself when it holds loose samples; favourites come last. The root is skipped
    // because showFolder(root) lists it.
    topExtras.clear();
    topExtraTexts.clear();
    for (const auto& library : LibraryFolders::list())
    {
        if (library == root)
            continue;
        if (!library.isDirectory())
        {
            // An unplugged drive: shown, never dropped; it comes back when it is there.
            topExtras.add(library);
            topExtraTexts.add(library.getFileName() + " (missing)");
            continue;
        }
        for (const auto& folder : SampleRoot::folders(library))
        {
            topExtras.add(folder);
            // Folder texts name their library, so same-named folders of two libraries stay apart.
            topExtraTexts.add(folder.getFileName() + " (" + library.getFileName() + ")");
        }
        // A library of loose samples is listed itself.
        if (!SampleRoot::samplesIn(library).isEmpty())
        {
            topExtras.add(library);
            topExtraTexts.add(library.getFileName());
        }
    }
    // Listed once something is starred.
    if (!Favourites::list().isEmpty())
    {
        topExtras.add(favouritesEntry());
        topExtraTexts.add(juce::String::charToString(0x2605) + " Favourites");
    }
}

// --- Favourites ---------------------------------------------------------------------------

juce::File DirectoryFileView::favouritesEntry()
{
    // The favourites settings file stands in as the list entry for Favourites; isShowingFavourites
    // compares the selection with it.
    return Favourites::settingsFile();
}

juce::PopupMenu DirectoryFileView::sampleMenu(const juce::File& sample)
{
    // The star item comes first, then a copy of each item of the shared entry menu.
    juce::PopupMenu menu;
    const bool starred = Favourites::contains(sample);
    menu.addItem(starred ? "Remove from Favourites" : "Add to Favourites",
                 [this, sample, starred] { setFavourite(sample, !starred); });
    menu.addSeparator();
    const auto common = DirectoryView::entryMenu(sample);
    for (juce::PopupMenu::MenuItemIterator it(common); it.next();)
        menu.addItem(it.getItem());
    return menu;
}

bool DirectoryFileView::isShowingFavourites() const
{
    // A search hides the favourites even while their entry stays selected.
    return !isSearching() && folderList.getSelectedFile() == favouritesEntry();
}

void DirectoryFileView::setFavourite(const juce::File& sample, bool starred)
{
    // On success every browser is told and this one rebuilds its entries, so the Favourites row
    // appears with the first star and its list follows each change.
    if (const auto error = Favourites::set(sample, starred); error.isNotEmpty())
    {
        showNotice("Could not change the favourites: " + error);
        return;
    }
    libraryFolderChanges->sendChangeMessage(); // every browser showing them follows
    refreshLibraryFolders();
}

void DirectoryFileView::showFavourites()
{
    // The right list shows no folder, only these entries, each as name and parent folder, marked
    // missing when the file is gone.
    juce::Array<juce::File> files;
    juce::StringArray texts;
    for (const auto& file : Favourites::list())
    {
        files.add(file);
        texts.add(file.getFileNameWithoutExtension() + "  " + juce::String::charToString(0x00b7) +
                  "  " + file.getParentDirectory().getFileName() +
                  (file.existsAsFile() ? juce::String() : " (missing)"));
    }
    fileList.showFolder({});
    fileList.setExtraFolders(files, texts);
}

void DirectoryFileView::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // The index only matters while a search shows; every other source is the library broadcaster.
    if (source == index.get())
    {
        if (isSearching())
            runSearch(); // the index found new files
        return;
    }
    refreshLibraryFolders();
}

// --- Folders at any depth -----------------------------------------------------------------

bool DirectoryFileView::isTopLevelEntry(const juce::File& folder) const
{
    // True for folders directly in the root and for added entries, including missing libraries and
    // the Favourites entry.
    return folder.getParentDirectory() == root || topExtras.contains(folder);
}

void DirectoryFileView::setLevel(const juce::File& opened)
{
    // An empty folder means the top level: the root's contents with loose files and the added
    // entries, and no up row. Any other level lists only the opened folder's subfolders under an
    // up row.
    openedFolder = opened;
    if (opened == juce::File())
    {
        folderList.setUpRow({});
        folderList.setListsFiles(true);
        folderList.showFolder(root);
        folderList.setExtraFolders(topExtras, topExtraTexts);
        return;
    }
    // Extras are dropped before the deeper folder is shown, so top-level entries never mix into
    // it.
    folderList.setExtraFolders({});
    folderList.setListsFiles(false);
    folderList.setUpRow(opened);
    folderList.showFolder(opened);
}

void DirectoryFileView::openFolder(const juce::File& folder)
{
    if (!folder.isDirectory())
        return;
    setLevel(folder);
    folderList.selectRow(0); // the folder itself: its files on the right
}

void DirectoryFileView::goUp()
{
    const auto from = openedFolder;
    if (from == juce::File())
        return;
    // From a top-level entry the way up is the top itself, not the entry's parent on disk.
    setLevel(isTopLevelEntry(from) ? juce::File() : from.getParentDirectory());
    folderList.selectEntry(from); // the way back keeps the folder it came from
}

void DirectoryFileView::showTop()
{
    if (openedFolder != juce::File())
        setLevel({});
}

bool DirectoryFileView::showLevelOf(const juce::File& folder)
{
    // Example: an entry root/Drums/Kicks/Hard opens root/Drums/Kicks unless it is open already; a
    // top-level entry goes to the top.
    if (isTopLevelEntry(folder))
    {
        showTop();
        return true;
    }
    if (LibraryFolders::libraryOf(folder, root) == juce::File())
        return false;
    if (openedFolder != folder.getParentDirectory())
        setLevel(folder.getParentDirectory());
    return true;
}

// --- Library folders from the window -----------------------------------------------------

void DirectoryFileView::addLibraryFolder(const juce::File& folder)
{
    // Folders inside the root are refused because the root lists them already. After a folder is
    // added, the index is asked for a scan so that searches cover it.
    if (!folder.isDirectory())
    {
        showNotice(folder.getFullPathName() + " is not a folder.");
        return;
    }
    if (folder == root || folder.isAChildOf(root))
    {
        showNotice(folder.getFileName() + " is in your sample folder already.");
        return;
    }
    if (const auto error = LibraryFolders::add(folder); error.isNotEmpty())
    {
        showNotice("Could not add " + folder.getFileName() + ": " + error);
        return;
    }
    libraryFolderChanges->sendChangeMessage(); // every browser lists it
    refreshLibraryFolders();
    index->requestScan();
}

void DirectoryFileView::removeLibraryFolder(const juce::File& folder)
{
    // Removal also asks the index for a scan, as adding does.
    if (const auto error = LibraryFolders::remove(folder); error.isNotEmpty())
    {
        showNotice("Could not remove " + folder.getFileName() + ": " + error);
        return;
    }
    libraryFolderChanges->sendChangeMessage();
    refreshLibraryFolders();
    index->requestScan();
}

void DirectoryFileView::chooseLibraryFolder()
{
    // Kept as a member: the async chooser must outlive this call.
    folderChooser = std::make_unique<juce::FileChooser>(
        "Add a library folder", juce::File::getSpecialLocation(juce::File::userHomeDirectory), "",
        true);
    // The callback may come after the view is gone; the safe pointer then turns it into nothing.
    juce::Component::SafePointer<DirectoryFileView> self(this);
    folderChooser->launchAsync(juce::FileBrowserComponent::openMode |
                                   juce::FileBrowserComponent::canSelectDirectories,
                               [self](const juce::FileChooser& chooser)
                               {
                                   if (self == nullptr)
                                       return;
                                   const auto chosen = chooser.getResult();
                                   if (chosen != juce::File())
                                       self->addLibraryFolder(chosen);
                               });
}

juce::PopupMenu DirectoryFileView::libraryMenu()
{
    // A problem reading the settings shows as a disabled item; each listed folder gets a removal
    // item, with missing ones marked.
    juce::PopupMenu menu;
    menu.addItem("Add Library Folder...", [this] { chooseLibraryFolder(); });

    const auto settings = LibraryFolders::read();
    if (settings.problem.isNotEmpty())
        menu.addItem(settings.problem, false, false, nullptr);
    if (!settings.folders.isEmpty())
    {
        menu.addSeparator();
        for (const auto& folder : settings.folders)
            menu.addItem("Remove " + folder.getFullPathName() +
                             (folder.isDirectory() ? juce::String() : " (missing)"),
                         [this, folder] { removeLibraryFolder(folder); });
    }
    return menu;
}

// --- Search -------------------------------------------------------------------------------

void DirectoryFileView::search(const juce::String& text)
{
    // Trimming keeps leading or trailing spaces from starting a new search. Typed text leaves the
    // similar-sounds mode and ends any restore.
    const auto trimmed = text.trim();
    if (trimmed == searchText)
        return;
    searchText = trimmed;
    similarTo = juce::File();
    cancelRestore();
    runSearch();
    updateSoundButtons();
}

void DirectoryFileView::runSearch()
{
    // With no search, the right list returns to the selected folder.
    if (!isSearching())
    {
        fileList.setExtraFolders({});
        showSelectedFolder();
        return;
    }

    juce::Array<juce::File> files;
    // Similar mode lists the numSimilar nearest measured samples.
    if (isShowingSimilar())
    {
        for (const auto& neighbour : analysis->nearest(similarTo, numSimilar))
            files.add(neighbour.file);
        showResults(files);
        return;
    }

    const auto parsed = SoundTypeTags::parse(searchText);
    // An unknown type shows a notice and an empty list rather than unfiltered results.
    if (parsed.badType.isNotEmpty())
    {
        showNotice("No type \"" + parsed.badType +
                   "\": kick, snare, clap, hat, cymbal, tom, percussion or other.");
        showResults({});
        return;
    }
    // Words only: the index answers, up to maxResults.
    if (!parsed.type)
    {
        for (const auto& entry : index->search(parsed.words, maxResults))
            files.add(entry.file);
        showResults(files);
        return;
    }

    // A type: the measured samples of that type in the libraries present now, alone or
    // among those whose names hold the words.
    const auto present = [this]
    {
        // Libraries unplugged now are left out, so their measured files do not show.
        juce::Array<juce::File> libraries;
        for (const auto& library : LibraryFolders::allLibraries(root))
            if (library.isDirectory())
                libraries.add(library);
        return libraries;
    }();
    const auto isPresent = [&present](const juce::File& file)
    {
        for (const auto& library : present)
            if (file.isAChildOf(library))
                return true;
        return false;
    };
    // Type alone: measured files of that type, up to maxTypeResults.
    if (parsed.words.isEmpty())
    {
        for (const auto& file : analysis->filesOfType(*parsed.type))
            if (files.size() < maxTypeResults && isPresent(file))
                files.add(file);
    }
    else
    {
        // Type and words: the index is asked for up to maxTypeResults hits, which are filtered by
        // measured type, and at most maxResults are kept.
        for (const auto& entry : index->search(parsed.words, maxTypeResults))
            if (files.size() < maxResults)
                if (const auto sound = analysis->find(entry.file);
                    sound && sound->type == *parsed.type)
                    files.add(entry.file);
    }
    showResults(files);
}

void DirectoryFileView::showResults(const juce::Array<juce::File>& files)
{
    // Example: Kick.wav and kick.aif share the base name "kick" and keep their extensions, while a
    // lone Snare.wav shows its base name and its folder's name.
    juce::StringArray texts;
    // Names that differ only by their extension keep it.
    std::map<juce::String, int> baseNames;
    for (const auto& file : files)
        ++baseNames[file.getFileNameWithoutExtension().toLowerCase()];
    for (const auto& file : files)
    {
        const bool twin = baseNames[file.getFileNameWithoutExtension().toLowerCase()] > 1;
        texts.add((twin ? file.getFileName() : file.getFileNameWithoutExtension()) + "  " +
                  juce::String::charToString(0x00b7) + "  " +
                  file.getParentDirectory().getFileName());
    }
    fileList.showFolder({});
    fileList.setExtraFolders(files, texts);
}

// --- Sounds -------------------------------------------------------------------------------

juce::PopupMenu DirectoryFileView::typeMenu()
{
    // Any Type is ticked during a plain word search, each type shows its count of measured files,
    // and the analysis's pending count and message are added as disabled items.
    const auto current = SoundTypeTags::parse(searchText).type;
    juce::PopupMenu menu;
    menu.addItem("Any Type", true, isSearching() && !current.has_value() && !isShowingSimilar(),
                 [this] { searchType(std::nullopt); });
    menu.addSeparator();
    for (const auto type : SoundTypes::all)
    {
        const auto count = static_cast<int>(analysis->filesOfType(type).size());
        menu.addItem(SoundTypeTags::pluralName(type) + "  (" + juce::String(count) + ")", true,
                     current == type, [this, type] { searchType(type); });
    }
    if (const int pending = analysis->pendingCount(); pending > 0)
    {
        menu.addSeparator();
        menu.addItem("Measuring " + juce::String(pending) + " more samples...", false, false,
                     nullptr);
    }
    if (const auto message = analysis->message(); message.isNotEmpty())
        menu.addItem(message, false, false, nullptr);
    return menu;
}

void DirectoryFileView::searchType(std::optional<SoundType> type)
{
    // From similar mode the type starts on empty text; the field is set quietly and search() is
    // called once directly.
    const auto text =
        SoundTypeTags::withType(isShowingSimilar() ? juce::String() : searchText, type);
    searchField.setText(text, juce::dontSendNotification);
    search(text);
}

juce::PopupMenu DirectoryFileView::orderMenu()
{
    juce::PopupMenu menu;
    // Indexed by Order's value: the texts must stay in the enumeration's order and cover numOrders
    // values.
    static const char* const texts[]{"By Name", "By Length (Shortest First)",
                                     "By Brightness (Darkest First)",
                                     "By Loudness (Quietest First)"};
    for (int n = 0; n < LibraryAnalysis::numOrders; ++n)
    {
        const auto chosen = static_cast<LibraryAnalysis::Order>(n);
        menu.addItem(texts[n], true, order == chosen,
                     [this, chosen]
                     {
                         setOrder(chosen);
                         if (onOrderChanged)
                             onOrderChanged();
                     });
    }
    return menu;
}

void DirectoryFileView::setOrder(LibraryAnalysis::Order newOrder)
{
    // By name the list keeps its own order; any other order sorts through the analysis, and
    // resort() applies the change at once.
    order = newOrder;
    if (order == LibraryAnalysis::Order::name)
        fileList.sortEntries = nullptr;
    else
        fileList.sortEntries = [this](juce::Array<juce::File>& files)
        { analysis->sort(files, order); };
    fileList.resort();
    updateSoundButtons();
}

void DirectoryFileView::showSimilar(const juce::File& file)
{
    // Unmeasured files end here with a notice that tells pending measuring apart from a file
    // outside the library. Otherwise the search text becomes a sign and the file's base name, set
    // quietly, and runSearch reads similarTo for the results.
    cancelRestore();
    clearNotice();
    if (file == juce::File())
        return;
    if (!analysis->find(file).has_value())
    {
        showNotice(file.getFileName() + (analysis->pendingCount() > 0
                                             ? " is not measured yet: try again in a moment."
                                             : " is not in your library, so it is not measured."));
        return;
    }
    similarTo = file;
    searchText = juce::String::charToString(0x2248) + " " + file.getFileNameWithoutExtension();
    searchField.setText(searchText, juce::dontSendNotification);
    runSearch();
    updateSoundButtons();
}

void DirectoryFileView::analysisMoved()
{
    // The three counters track the analysis's progress; an equal triple means nothing to redo. A
    // type search is rerun so newly measured files join it, and the list repaints for new tags.
    const std::array<int, 3> seen{analysis->measuredCount(), analysis->unreadableCount(),
                                  analysis->roundsDone()};
    if (seen == analysisSeen)
        return;
    analysisSeen = seen;
    if (order != LibraryAnalysis::Order::name)
        fileList.resort();
    if (isSearching() && !isShowingSimilar() && SoundTypeTags::parse(searchText).type)
        runSearch(); // more samples of the type are measured
    fileList.repaint();
}

void DirectoryFileView::updateSoundButtons()
{
    const auto type = isShowingSimilar() ? std::nullopt : SoundTypeTags::parse(searchText).type;
    typeButton.setButtonText(type ? SoundTypeTags::shortName(*type) : juce::String("type"));
    typeButton.setToggleState(type.has_value(), juce::dontSendNotification);
    // Short labels indexed by Order, in the same order as orderMenu's texts.
    static const char* const labels[]{"A-Z", "len", "bright", "loud"};
    orderButton.setButtonText(labels[static_cast<int>(order)]);
    orderButton.setToggleState(order != LibraryAnalysis::Order::name, juce::dontSendNotification);
}

void DirectoryFileView::copyStarterKit()
{
    // One copy at a time; the queue of kit folders hides the offer until it empties.
    if (copy != nullptr || !starterKit.isDirectory())
        return;
    kitFoldersToCopy = SampleRoot::folders(starterKit);
    updateStarterKitOffer();
    copyNextKitFolder();
}

void DirectoryFileView::copyNextKitFolder()
{
    // Copies the queued kit folders one by one, and each SampleCopy reports to kitFolderCopied,
    // which calls back here. An empty queue ends the run by refreshing the left list. Only the
    // sample files directly in each kit folder are copied.
    if (kitFoldersToCopy.isEmpty())
    {
        folderList.refresh();
        updateStarterKitOffer();
        repaint();
        return;
    }

    const auto source = kitFoldersToCopy.removeAndReturn(0);
    const auto destination = SampleRoot::child(root, source.getFileName());
    if (const auto made = destination.createDirectory(); made.failed())
    {
        // A folder that cannot be made ends the whole run; the call below takes the empty-queue
        // path.
        kitFoldersToCopy.clear();
        showNotice("Could not copy the starter kit: " + made.getErrorMessage());
        copyNextKitFolder();
        return;
    }

    copy = std::make_unique<SampleCopy>(SampleRoot::samplesIn(source), destination,
                                        [this](const std::vector<SampleCopy::Outcome>& outcomes)
                                        { kitFolderCopied(outcomes); });
    scanThread.addTimeSliceClient(copy.get());
}

// --- Restore ------------------------------------------------------------------------------

void DirectoryFileView::restore(const juce::String& fileName)
{
    // Any search is ended first so the lists show folders again. The step then runs now, on the
    // poll timer and on each list's contents change, until the file is chosen or the user acts.
    if (isSearching())
    {
        searchField.clear();
        searchText = {};
        similarTo = juce::File();
        fileList.setExtraFolders({});
        updateSoundButtons();
    }
    pendingFileName = fileName;
    restoring = true;
    firstFolderShown = false;
    startTimerHz(restorePollHz);
    restoreStep();
}

void DirectoryFileView::cancelRestore()
{
    restoring = false;
    stopTimer();
}

void DirectoryFileView::timerCallback()
{
    restoreStep();
}

void DirectoryFileView::restoreStep()
{
    // Selecting rows below fires callbacks that come back here.
    if (!restoring || restoreStepRunning || folderList.isScanning())
        return;
    // Guards against those re-entries for the rest of this step.
    const juce::ScopedValueSetter<bool> running(restoreStepRunning, true);

    // An empty name has nothing to restore: browsing starts at the first folder.
    if (pendingFileName.isEmpty())
    {
        cancelRestore();
        showFirstFolder();
        return;
    }

    const auto target = restoreTarget();
    // With no target, polling goes on, so a later scan or library can still bring the file.
    if (target == juce::File())
    {
        showFirstFolder(); // something to browse while the name is missing
        return;
    }

    const auto targetFolder = target.getParentDirectory();
    // Moving the left selection makes the right list scan, and the end of that scan calls back
    // here.
    if (fileList.getFolder() != targetFolder)
    {
        // A locked list follows the browser it is locked to: wait for that one to get there.
        if (folderList.isEnabled())
            folderList.selectEntry(targetFolder);
        return;
    }

    const int row = fileList.findRow(target);
    if (row < 0)
        return; // not scanned yet: the end of the scan comes back here

    // Cancelled before choosing, so callbacks from the choice find no restore to continue.
    cancelRestore();
    fileList.choose(row, false);
}

juce::File DirectoryFileView::restoreTarget() const
{
    // Candidates are the folders listed at the left list's current level, and the first that holds
    // the name wins. The held file wins over them when its name matches, it lies in a library and
    // it exists, which also finds it in a deeper folder.
    juce::Array<juce::File> folders;
    for (int row = 0; row < folderList.getNumEntries(); ++row)
        if (folderList.isFolder(row))
            folders.add(folderList.getFile(row));

    // The file the layer plays, when it has the name, wherever it lies in the libraries.
    const auto held = heldFile ? heldFile() : juce::File();
    if (held.getFileName() == pendingFileName &&
        LibraryFolders::libraryOf(held, root) != juce::File() && held.existsAsFile())
        return held;

    return SampleRoot::findIn(folders, pendingFileName);
}

void DirectoryFileView::showFirstFolder()
{
    // Once per restore, and not while the list is disabled or something is already selected.
    if (firstFolderShown || !folderList.isEnabled() || folderList.getSelectedRow() >= 0)
        return;
    for (int row = 0; row < folderList.getNumEntries(); ++row)
        if (folderList.isFolder(row))
        {
            firstFolderShown = true;
            folderList.selectRow(row);
            return;
        }
}

void DirectoryFileView::showHeldFile()
{
    // Skipped while restoring or scanning, with a selection, or without a heldFile callback; the
    // held file's row is then selected through selectRowQuietly.
    if (restoring || fileList.isScanning() || fileList.getSelectedRow() >= 0 || !heldFile)
        return;
    const int row = fileList.findRow(heldFile());
    if (row >= 0)
        fileList.selectRowQuietly(row);
}

void DirectoryFileView::showSelectedFolder()
{
    // Search results stay while searching, the favourites entry shows its list, and any other
    // selection shows that folder's files.
    if (isSearching())
        return; // the results stay until the search ends
    if (isShowingFavourites())
    {
        showFavourites();
        return;
    }
    fileList.setExtraFolders({});
    fileList.showFolder(folderList.getSelectedFile());
}

void DirectoryFileView::kitFolderCopied(const std::vector<SampleCopy::Outcome>& outcomes)
{
    // The finished copy leaves the thread before it is destroyed; an error empties the queue, so
    // the call below ends the run.
    scanThread.removeTimeSliceClient(copy.get());
    copy.reset();
    for (const auto& outcome : outcomes)
        if (outcome.error.isNotEmpty())
        {
            kitFoldersToCopy.clear(); // stop at the first failure, and say why
            showNotice("Could not copy the starter kit. " + describe(outcome));
        }
    copyNextKitFolder();
}

// --- The library view and the spin's subfolders -----------------------------------------

void DirectoryFileView::setIncludesSubfolders(bool on)
{
    // Set without notification, so onSubfoldersChanged does not fire.
    subfoldersButton.setToggleState(on, juce::dontSendNotification);
}

juce::Array<juce::File> DirectoryFileView::spinChoices() const
{
    // The right list's rows, plus, with subfolders on and a real folder shown, the files the index
    // holds below it: at most maxSpinChoices are asked for, and duplicates by full path are
    // skipped.
    juce::Array<juce::File> choices;
    for (int row = 0; row < fileList.getNumEntries(); ++row)
        choices.add(fileList.getFile(row));

    const auto shown = fileList.getFolder();
    if (!includesSubfolders() || isSearching() || isShowingFavourites() || shown == juce::File())
        return choices;
    // The index's memory, never a walk of the disk: the draw stays instant on any library.
    std::set<juce::String> listed;
    for (const auto& file : choices)
        listed.insert(file.getFullPathName());
    for (const auto& indexed :
         index->filesBelow(shown, maxSpinChoices, &juce::Random::getSystemRandom()))
        if (listed.insert(indexed.file.getFullPathName()).second)
            choices.add(indexed.file);
    return choices;
}

juce::File DirectoryFileView::libraryViewFolder() const
{
    // Empty when the right list shows results, favourites, no folder, or a folder outside every
    // library.
    const auto shown = fileList.getFolder();
    if (isSearching() || isShowingFavourites() || shown == juce::File() ||
        LibraryFolders::libraryOf(shown, root) == juce::File())
        return {};
    return shown;
}

// --- Nudge --------------------------------------------------------------------------------

void DirectoryFileView::nudge()
{
    // Moves to the next row, wrapping from the last to the first; with no selection (-1) it picks
    // row 0. Example: five rows with row 4 selected go to row 0.
    cancelRestore();
    const int rows = fileList.getNumEntries();
    const int selected = fileList.getSelectedRow();
    fileList.choose(selected == rows - 1 ? 0 : selected + 1, true);
}

// --- Notices ------------------------------------------------------------------------------

void DirectoryFileView::showNotice(const juce::String& text)
{
    // Each notice gets a generation number, and its time-out hides it only if no later notice or
    // clearNotice came in between. Empty text hides the strip at once.
    notice.setText(text, juce::dontSendNotification);
    notice.setVisible(text.isNotEmpty());
    notice.toFront(false);

    const int generation = ++noticeGeneration;
    juce::Component::SafePointer<DirectoryFileView> self(this);
    juce::Timer::callAfterDelay(noticeMs,
                                [self, generation]
                                {
                                    if (self != nullptr && self->noticeGeneration == generation)
                                        self->notice.setVisible(false);
                                });
}

void DirectoryFileView::clearNotice()
{
    ++noticeGeneration; // a pending time-out no longer applies
    notice.setVisible(false);
}

juce::String DirectoryFileView::getNotice() const
{
    // A hidden notice reads as empty.
    return notice.isVisible() ? notice.getText() : juce::String();
}

// --- Drop in ------------------------------------------------------------------------------

bool DirectoryFileView::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Accepts the drag when at least one path is a sample file.
    for (const auto& path : files)
        if (SampleRoot::isSampleFile(juce::File(path)))
            return true;
    return false;
}

void DirectoryFileView::fileDragEnter(const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void DirectoryFileView::fileDragExit(const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void DirectoryFileView::filesDropped(const juce::StringArray& files, int, int)
{
    fileDragOver = false;
    repaint();

    // A file chosen on the left (one lying in the root) shows no folder to copy into.
    const auto destination = fileList.getFolder();
    if (destination == juce::File() || destination.existsAsFile())
    {
        showNotice("Choose a folder on the left first: dropped samples are copied into it.");
        return;
    }
    if (!destination.isAChildOf(root))
    {
        showNotice(destination.getParentDirectory().getFileName() +
                   " is only read: drop samples on a folder of your own.");
        return;
    }
    if (copy != nullptr)
    {
        showNotice("Still copying the last drop; drop again when it is done.");
        return;
    }

    juce::Array<juce::File> samples;
    for (const auto& path : files)
        if (SampleRoot::isSampleFile(juce::File(path)))
            samples.add(juce::File(path));
    if (samples.isEmpty())
    {
        showNotice("Only " + SampleFormats::extensionsText() + " files can be added.");
        return;
    }

    copy = std::make_unique<SampleCopy>(samples, destination,
                                        [this](const std::vector<SampleCopy::Outcome>& outcomes)
                                        { copyFinished(outcomes); });
    scanThread.addTimeSliceClient(copy.get());
}

void DirectoryFileView::copyFinished(const std::vector<SampleCopy::Outcome>& outcomes)
{
    // Duplicate and empty outcome texts are dropped, so plain copies add nothing; the right list
    // rescans to show the new files.
    scanThread.removeTimeSliceClient(copy.get());
    juce::StringArray messages;
    for (const auto& outcome : outcomes)
        messages.addIfNotAlreadyThere(describe(outcome));
    messages.removeEmptyStrings();
    copy.reset();

    fileList.refresh();
    if (!messages.isEmpty())
        showNotice(messages.joinIntoString(" "));
}

// --- Drag out -----------------------------------------------------------------------------

bool DirectoryFileView::shouldDropFilesWhenDraggedExternally(
    const juce::DragAndDropTarget::SourceDetails& drag, juce::StringArray& files,
    bool& canMoveFiles)
{
    // Only a drag from the file list's rows with the list's own description becomes an external
    // file drag, and the file is offered for copying, never for moving.
    if (drag.sourceComponent.get() != &fileList.listBox ||
        drag.description.toString() != DirectoryView::dragDescription)
        return false;

    const auto file = fileList.getSelectedFile();
    if (!file.existsAsFile())
        return false;

    files.add(externalDragItem(file));
    canMoveFiles = false;
    return true;
}

juce::String DirectoryFileView::externalDragItem(const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    return juce::URL(file).toString(false);
#else
    return file.getFullPathName();
#endif
}
