#pragma once

#include "../../analysis/LibraryAnalysis.h"
#include "../../library_index/LibraryIndex.h"
#include "../SampleCopy.h"
#include "DirectoryView.h"
#include "GlyphButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** Tells every sample browser of the process that the library folders changed: one object
    shared by all (juce::SharedResourcePointer). */
struct LibraryFolderChanges : juce::ChangeBroadcaster
{
};

/** One layer's sample browser: the sample root's folders on the left (`folderList`) and the
    sample files of the chosen folder on the right (`fileList`).

    It finds the layer's file again by its name (`restore`), lets the user drag the selected
    sample out to the host or a file manager, and copies sample files dropped on it into the
    shown folder. Choosing a file does nothing here: the owner sets the file list's onSelect
    (load into the layer) and onChange (remember the name).

    The restore. Given a file name (with extension, without folder), the browser looks for
    the file in the first folder of the root that holds a file of exactly that name (the file
    the layer holds, when it has that name, comes first); it selects that folder, then the
    file, which the owner's onSelect(0) loads unless the layer holds it already. Until the
    name is found it looks again twice a second (a few file-system queries, one per folder),
    so a file that appears later is still found; meanwhile the first folder is shown. While
    its folder list is locked to another browser's it does not choose the folder: it waits
    for the folder it is given to hold the file. A choice of the user in this browser, a
    nudge or a spin ends the restore. With an empty name it shows the first folder and selects
    no file. Message thread. */
class DirectoryFileView : public juce::Component,
                          public juce::DragAndDropContainer,
                          public juce::FileDragAndDropTarget,
                          private juce::ChangeListener,
                          private juce::Timer
{
public:
    /** scanThread: the window's background thread for scans and copies. sampleRoot is
        created when missing. */
    DirectoryFileView(juce::TimeSliceThread& scanThread, const juce::File& sampleRoot);
    ~DirectoryFileView() override;

    DirectoryView folderList;
    DirectoryView fileList;

    /** The file the layer holds now (none when empty); set by the owner. The browser selects
        it, without loading anything, whenever the file list shows its folder with nothing
        selected, and the restore prefers it to another file of the same name. */
    std::function<juce::File()> heldFile;

    /** Points the browser at a layer's file name and starts the restore (a preset load, a
        restored state, the window opening). */
    void restore(const juce::String& fileName);

    /** The name the browser remembers for its layer (what a restore looks for); setting it
        starts no restore. */
    const juce::String& getPendingFileName() const noexcept { return pendingFileName; }
    void setPendingFileName(const juce::String& fileName) { pendingFileName = fileName; }

    bool isRestoring() const noexcept { return restoring; }
    void cancelRestore();

    /** The nudge: selects the file after the selected one (the first after the last, or when
        none is selected) and asks for it to be heard: onSelect(1). */
    void nudge();

    /** Shows a short message over the lists for a few seconds (a failed copy or load), until
        the user clicks in the lists or clearNotice is called. */
    void showNotice(const juce::String& text);
    juce::String getNotice() const;
    /** Takes the notice away (a later load that worked, a click in the lists). */
    void clearNotice();

    /** What the browser says over its lists while the sample root holds nothing (once its
        scan has ended): where to put samples, and the starter kit when it is offered. Empty
        otherwise. */
    juce::String getEmptyRootHint() const;

    // --- Library folders and the starter kit ---------------------------------------------
    // The folder list shows the sample root's folders, then the folders of every library
    // folder (LibraryFolders), which are read where they lie: nothing is dropped into them.
    // While the root and the library folders hold nothing, the hint offers the starter kit
    // installed with Pellinax, with a button to use it where it is (as a library folder) and
    // one to copy it into the sample root. All browsers of the process follow a change of the
    // library folders.

    /** The starter kit to offer (by default the one installed beside the plug-in; none: no
        offer). */
    void setStarterKit(const juce::File& kit);
    /** True while the hint offers the starter kit (its two buttons are shown). */
    bool isOfferingStarterKit() const;
    /** Adds the starter kit to the library folders; says so in a notice when that fails. */
    void useStarterKitInPlace();
    /** Copies the starter kit's folders into the sample root on the scan thread (never over a
        file: see SampleCopy). */
    void copyStarterKit();
    /** Reads the library folders again and lists their folders. */
    void refreshLibraryFolders();

    // --- Folders at any depth -----------------------------------------------------------
    // The folder list starts at the top (the sample root's folders, then the library
    // folders'); a folder's arrow (or a double click) opens it, listing its subfolders under
    // an up row that names it and shows its own files; clicking the up row goes back.

    /** Lists a folder's subfolders, its own files shown on the right. */
    void openFolder(const juce::File& folder);
    /** Back up one level (to the top from a top-level folder). */
    void goUp();
    /** Back to the top level. */
    void showTop();
    /** The folder the folder list is opened into; none at the top. */
    const juce::File& getOpenedFolder() const noexcept { return openedFolder; }
    /** Shows the level where this folder is listed; false when it lies in no library. */
    bool showLevelOf(const juce::File& folder);

    // --- Library folders from the window -----------------------------------------------
    /** Adds a folder as a library folder (every browser lists it, the index scans it); says
        why in a notice when it cannot. */
    void addLibraryFolder(const juce::File& folder);
    /** Takes a library folder off the list (no file is touched). */
    void removeLibraryFolder(const juce::File& folder);
    /** Opens the asynchronous folder chooser whose choice addLibraryFolder gets. */
    void chooseLibraryFolder();
    /** The library button's menu: add a folder, and remove each library folder (missing
        ones marked). */
    juce::PopupMenu libraryMenu();
    /** Shows a menu at the library button; a test sees here what would be shown. */
    std::function<void(juce::PopupMenu menu)> showLibraryMenu;

    // --- Favourites -----------------------------------------------------------------------
    // The last entry of the top level, "Favourites" (there once a sample is starred), lists
    // the starred samples, which a spin then draws from; a right click on a sample stars or
    // unstars it.

    /** The folder list's entry that stands for the favourites. */
    static juce::File favouritesEntry();
    bool isShowingFavourites() const;
    /** The menu of a right-clicked sample: add to (or remove from) the favourites, copy its
        path, show it in the file manager. */
    juce::PopupMenu sampleMenu(const juce::File& sample);
    /** Stars or unstars a sample; every browser follows. */
    void setFavourite(const juce::File& sample, bool starred);

    // --- Search --------------------------------------------------------------------------
    /** Lists, in place of the shown folder's files, the indexed samples whose path holds
        every word typed (any order, any case), each naming its folder; an empty text shows
        the folder again. A click on a result loads it as a click in a folder does. */
    void search(const juce::String& text);
    bool isSearching() const noexcept { return searchText.isNotEmpty(); }
    /** The process's library index that the search reads. */
    LibraryIndex& getIndex() noexcept { return *index; }
    /** At most this many results are listed. */
    static constexpr int maxResults = 500;

    juce::TextButton libraryButton{"+"};
    juce::TextEditor searchField;

    // --- The wider library view and the spin's subfolders ---------------------------------
    /** Opens the wider library view over the window for this browser's layer (the owner
        shows it). */
    GlyphButton libraryViewButton{"Library view", GlyphButton::Glyph::widen};
    std::function<void()> onOpenLibraryView;
    /** The spin's draw takes in the subfolders of the shown folder too, at any depth. */
    GlyphButton subfoldersButton{"Spin subfolders", GlyphButton::Glyph::subfolders};
    std::function<void(bool on)> onSubfoldersChanged;
    bool includesSubfolders() const { return subfoldersButton.getToggleState(); }
    void setIncludesSubfolders(bool on);

    /** The files a spin draws from for this layer: the file list's rows, and while the
        subfolders switch is on and a folder is shown (not search results nor the
        favourites), every indexed sample below that folder, from the index's memory. */
    juce::Array<juce::File> spinChoices() const;
    /** A spin over subfolders draws from at most this many of the files below the folder,
        drawn afresh at random for each spin where there are more, so that a spin over a vast
        library stays as quick as one over a kit. */
    static constexpr int maxSpinChoices = 4000;

    /** Loads a file into the layer without the browser moving to it (a spin's draw from a
        subfolder); set by the owner. */
    std::function<void(const juce::File& file, bool audition)> loadFile;

    /** The folder the library view opens at: the shown folder when it lies in a library. */
    juce::File libraryViewFolder() const;

    // --- Sounds ---------------------------------------------------------------------------
    // Every library sample is measured in the background (LibraryAnalysis): a file's row
    // shows its type as a tag, the search takes "type:kick" (alone it lists every kick of the
    // library, which a spin then draws from), the type button's menu sets it, the order
    // button sorts a folder's files by name, length, brightness or loudness, and
    // showSimilar lists the samples nearest to a sound.

    /** The process's analysis of the library. */
    LibraryAnalysis& getAnalysis() noexcept { return *analysis; }

    /** The type menu: any type, then each type with how many samples of it the library
        holds; a choice sets the search's "type:". */
    juce::PopupMenu typeMenu();
    /** Shows a menu at a button; a test sees here what would be shown. */
    std::function<void(juce::PopupMenu menu, juce::Component& button)> showButtonMenu;
    /** Sets the search's type (none: takes it out), keeping its words. */
    void searchType(std::optional<SoundType> type);

    /** The order menu: name, length, brightness, loudness. */
    juce::PopupMenu orderMenu();
    /** The order of a folder's files (not measured ones last, by name). */
    void setOrder(LibraryAnalysis::Order order);
    LibraryAnalysis::Order getOrder() const noexcept { return order; }
    /** The user chose another order (to be remembered with the project). */
    std::function<void()> onOrderChanged;

    /** Lists, in place of the folder's files, the library samples that sound most like the
        file, nearest first (the search field names the file); any search or choice of a
        folder ends it. Says so in a notice when the file is not measured (yet). */
    void showSimilar(const juce::File& file);
    bool isShowingSimilar() const noexcept { return similarTo != juce::File(); }
    static constexpr int numSimilar = 20;
    /** At most this many samples are listed for a type alone. */
    static constexpr int maxTypeResults = 100000;

    juce::TextButton typeButton{"type"};
    juce::TextButton orderButton{"A-Z"};

    /** Where the browser's parts sit, in its own pixels (the window's layout table gives
        them). */
    struct Layout
    {
        juce::Rectangle<int> libraryButton{0, 0, 20, 18};
        juce::Rectangle<int> searchField{21, 0, 112, 18};
        juce::Rectangle<int> lists{0, 19, 238, 131};
        juce::Rectangle<int> subfoldersButton{197, 0, 20, 18};
        juce::Rectangle<int> libraryViewButton{218, 0, 20, 18};
        juce::Rectangle<int> typeButton{134, 0, 30, 18};
        juce::Rectangle<int> orderButton{165, 0, 31, 18};
    };
    void setLayout(const Layout& newLayout);

    juce::TextButton useKitButton{"Use it where it is"};
    juce::TextButton copyKitButton{"Copy it to Samples"};

    /** True while dropped files are being copied. */
    bool isCopying() const noexcept { return copy != nullptr; }

    // Files dragged in from outside: the sample files among them are copied into the shown
    // folder (see SampleCopy), and the file list is scanned again.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    /** A drag of the file list's rows that leaves the window becomes the system's drag of the
        selected sample file, which the receiver copies (never moves). */
    bool shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails& drag,
                                              juce::StringArray& files,
                                              bool& canMoveFiles) override;

    /** How a file is named in a drag to other programs: a percent-encoded file URL on Linux
        (text/uri-list, which hosts parse), the path elsewhere. */
    static juce::String externalDragItem(const juce::File& file);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    /** How often a missing name is looked for again. */
    static constexpr int restorePollHz = 2;
    /** How long a notice stays. */
    static constexpr int noticeMs = 5000;

private:
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    void updateStarterKitOffer();
    void copyNextKitFolder();
    void kitFolderCopied(const std::vector<SampleCopy::Outcome>& outcomes);

    void restoreStep();
    juce::File restoreTarget() const;
    void showFirstFolder();
    void showHeldFile();
    void showSelectedFolder();
    void copyFinished(const std::vector<SampleCopy::Outcome>& outcomes);

    juce::TimeSliceThread& scanThread;
    const juce::File root;

    /** The top level's entries after the root's own folders: each library folder's
        subfolders, the library itself when it holds samples directly or is missing. */
    void listTopLevel();
    /** Shows a level of the folder list (none: the top) without selecting anything. */
    void setLevel(const juce::File& opened);
    bool isTopLevelEntry(const juce::File& folder) const;
    void runSearch();
    /** Lists files in place of the folder's, each named with its folder. */
    void showResults(const juce::Array<juce::File>& files);
    void analysisMoved();
    void updateSoundButtons();
    void showFavourites();

    Layout layout;
    juce::File openedFolder;
    juce::Array<juce::File> topExtras;
    juce::StringArray topExtraTexts;
    juce::String searchText;
    std::shared_ptr<LibraryIndex> index;
    std::shared_ptr<LibraryAnalysis> analysis;
    LibraryAnalysis::Order order = LibraryAnalysis::Order::name;
    juce::File similarTo;
    std::array<int, 3> analysisSeen{-1, -1, -1}; // the analysis's progress when last looked at
    /** Looks twice a second whether the analysis has measured more. */
    struct AnalysisWatch : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    } analysisWatch;
    std::unique_ptr<juce::FileChooser> folderChooser;

    juce::String pendingFileName;
    bool restoring = false;
    bool firstFolderShown = false;
    bool restoreStepRunning = false;

    std::unique_ptr<SampleCopy> copy;
    bool fileDragOver = false;

    juce::File starterKit;
    juce::Array<juce::File> kitFoldersToCopy;
    juce::SharedResourcePointer<LibraryFolderChanges> libraryFolderChanges;

    juce::Label notice;
    int noticeGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DirectoryFileView)
};
