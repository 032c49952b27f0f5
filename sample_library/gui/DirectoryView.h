#pragma once

#include "../../resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

/** One list of a sample browser: the folders and sample files of the sample root, or the
    sample files of one folder. A row shows the entry's name (a file's without its extension).

    The folder is scanned on the browser's shared background thread; the list fills in as the
    scan goes and rescans by itself when entries are added to or removed from the folder. The
    selection belongs to an entry, not to a row index: it stays on its file while a scan moves
    rows about, and is dropped (without callbacks) when the file disappears.

    Callbacks, all on the message thread:
    - onSelect(1) then onChange() when the user clicks a row or presses return on it;
    - onSelect(0) then onChange() for any other change of the selection (keyboard, code);
    - onUserChoice() when a click or a key press of the user chose a row (before onSelect);
    - onContentsChanged() after the rows changed (scan progress, end of a scan).
    Selections made "quietly" call none of them. A right click (or any pop-up menu click)
    selects nothing and calls none of them: it opens the entry's menu. */
class DirectoryView : public juce::Component,
                      private juce::ListBoxModel,
                      private juce::ChangeListener,
                      private juce::Timer
{
public:
    enum class Entries
    {
        foldersAndFiles, // the root's list: its folders and any sample files lying in it
        filesOnly        // a folder's list: its sample files; rows can be dragged out
    };

    DirectoryView(juce::TimeSliceThread& scanThread, Entries entries);
    ~DirectoryView() override;

    /** Lists this folder (none, or a file: an empty list) and scans it. Another folder than
        the one shown clears the selection, without callbacks. */
    void showFolder(const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }

    /** Scans the folder again, keeping the selected entry selected while it is still there. */
    void refresh();

    /** Entries listed after the folder's own: in a root's list, the folders of the library
        folders, each shown with its library's name ("Kicks (Starter Kit)") unless a text is
        given for it; in a file list, search results. */
    void setExtraFolders(const juce::Array<juce::File>& extraFolders,
                         const juce::StringArray& texts = {});

    /** Lists this folder's own files too (true), or its subfolders only. */
    void setListsFiles(bool listsFiles);

    /** A folder list opened into a subfolder: row 0 stands for that folder itself (selecting
        it shows its files) and reads "< Kits / Acoustic", the way back up. None: no such
        row. */
    void setUpRow(const juce::File& openedFolder);
    const juce::File& getUpRowFolder() const noexcept { return upFolder; }

    /** A small label drawn at the right end of a file's row (its type), when given. */
    struct Tag
    {
        juce::String text;
        juce::Colour colour;
    };
    /** The tag of a file row; an empty text draws none. Asked while painting. */
    std::function<Tag(const juce::File& file)> tagOf;
    /** The width a tag takes at the row's right end. */
    static constexpr int tagWidth = 27;

    /** Orders the folder's own entries (a file list's files); none: name order. Asked
        whenever the rows change; call resort() when the order it gives has changed. */
    std::function<void(juce::Array<juce::File>& files)> sortEntries;
    /** Orders the rows again (see sortEntries), keeping the selection on its entry. */
    void resort();

    /** Asked by selectEntry for an entry this list does not hold: shows the place where it is
        listed, returning false when there is none. */
    std::function<bool(const juce::File& entry)> navigateTo;
    /** A folder row's arrow was clicked, or the row double-clicked: open it. */
    std::function<void(const juce::File& folder)> onOpenFolder;
    /** The up row was clicked. */
    std::function<void()> onGoUp;

    /** True while the folder is being scanned. */
    bool isScanning() const;

    int getNumRows() override;
    /** The number of entries listed so far. */
    int getNumEntries() const;
    /** The entry of a row, or none. */
    juce::File getFile(int row) const;
    /** The row of an entry, or -1. */
    int findRow(const juce::File& entry) const;
    /** True when the row lists a folder. */
    bool isFolder(int row) const;
    /** What a row shows: a file's name without its extension (with it where a neighbour's
        name differs only by its extension), a folder's whole name. */
    juce::String rowText(int row) const;

    /** A text fitted into a width: whole when it fits, else shortened in the middle with an
        ellipsis, so that names that share a long beginning ("99930__menegass__n...") keep
        the end that tells them apart. */
    static juce::String fitInMiddle(const juce::String& text, const juce::Font& font, int width);
    /** The row whose file name (with extension) is exactly this text, or -1. */
    int findRow(const juce::String& fileName) const;

    /** The selected row as shown, -1 when none. */
    int getSelectedRow() const;
    /** The selected entry; it stays selected while a rescan has not listed it again yet. */
    juce::File getSelectedFile() const;

    /** Selects a row from code, deselecting others and scrolling it into view; -1 or a row
        beyond the list deselects. onSelect(0) and onChange() follow when the selection
        changed. Returns true when it changed. */
    bool selectRow(int row);

    /** Selects a row and makes sure it is acted on: onSelect(audition) and onChange() follow
        even when the row was selected already (but only once: a selection change made with
        audition 0 is not repeated). */
    void choose(int row, bool audition);

    /** Selects this entry (none deselects), with callbacks, as soon as the list holds it: at
        once when it is listed, else when a scan in progress lists it. */
    void selectEntry(const juce::File& entry);

    /** Selects a row (-1: none) without any callback. */
    void selectRowQuietly(int row);

    /** The menu of an entry, for a right click on its row: "Copy Path" and "Show in File
        Manager". */
    static juce::PopupMenu entryMenu(const juce::File& entry);

    /** Shows the menu of a right-clicked entry at the mouse; a test sees here what would be
        shown. */
    std::function<void(juce::PopupMenu menu, const juce::File& entry)> showMenu;

    std::function<void(int audition)> onSelect;
    std::function<void()> onChange;
    std::function<void()> onUserChoice;
    std::function<void()> onContentsChanged;

    /** The text that describes a drag of rows of a file list. */
    static inline const juce::String dragDescription{"wav file"};

    static constexpr int rowHeight = 15;
    /** The width of a folder row's arrow that opens it, at the row's right end. */
    static constexpr int openArrowWidth = 16;

    void resized() override;

    juce::ListBox listBox;

private:
    // ListBoxModel
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                          bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int lastRowSelected) override;
    juce::String getNameForRow(int row) override;
    juce::String getTooltipForRow(int row) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rows) override;

    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    /** Brings the list box up to date with the scan, without callbacks. */
    void syncRows();
    /** The folder's entries in the order sortEntries gives: position -> index in contents,
        and back. Empty in name order. */
    void rebuildOrder();
    int contentsIndex(int position) const;
    int positionOf(int index) const;
    std::vector<int> order, positions;
    /** Puts the selection back on its entry after the rows changed. */
    void followSelectedEntry();
    void startScan();
    void notifySelection(int audition);
    /** True while the mouse button pressed is the one that opens menus. */
    static bool isMenuClick();
    /** A click or the return key on a row: the user wants to hear it. */
    void chosenByUser();

    const Entries entries;
    /** Lists folders and the files with a sample extension (SampleFormats), in any case. */
    struct SampleFileFilter : juce::FileFilter
    {
        SampleFileFilter();
        bool isFileSuitable(const juce::File& file) const override;
        bool isDirectorySuitable(const juce::File& folder) const override;
    };

    SampleFileFilter fileFilter;
    juce::DirectoryContentsList contents;
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Font rowFont;

    juce::File folder;
    juce::Array<juce::File> extras; // listed after the folder's own entries
    juce::StringArray extraTexts;   // what they show, when given
    juce::File upFolder;            // row 0 when set: the opened folder, the way up
    bool withFiles = true;
    int firstContentRow() const noexcept { return upFolder == juce::File() ? 0 : 1; }
    std::int64_t scannedFolderTicks = 0; // the folder's modification time when last scanned

    juce::File selectedEntry; // what the selection belongs to
    juce::File wantedEntry;   // to be selected, with callbacks, once a scan lists it

    bool quiet = false;             // list box changes made here call no callback
    bool selectingFromCode = false; // selection changes made by selectRow are not the user's

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DirectoryView)
};
