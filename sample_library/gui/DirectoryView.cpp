/*
 * Shows one folder's scanned entries as rows of a JUCE list box, with an optional up row first and
 * extra entries after the folder's own. The DirectoryContentsList scans on the shared thread and
 * broadcasts as it goes; each broadcast re-syncs the rows and moves the list box selection back
 * onto selectedEntry. A timer rescans when the folder's modification ticks change. The rows follow
 * sortEntries through the order/positions maps, or name order when those are empty. The quiet flag
 * silences callbacks during internal updates, and the selectingFromCode flag separates code
 * selections from user ones.
 */
#include "DirectoryView.h"

#include "../FileStamp.h"
#include "../SampleFormats.h"
#include "../SampleRoot.h"

#include <unordered_map>

namespace
{
const juce::Colour rowBackground{juce::Colours::black};
// Colours both scroll bars' thumbs.
const juce::Colour accent{2, 92, 195};
// Every text at a contrast of 4.5:1 or more against its row, a locked list's too, and the
// selected row's highlight at 3:1 against the others (a locked list's, dimmed, less).
const juce::Colour selectedBackground{26, 92, 164};
const juce::Colour selectedText{juce::Colours::white};
// These three colours are used instead of the selected and normal ones while the component is
// disabled.
const juce::Colour lockedSelectedBackground{40, 46, 56};
const juce::Colour lockedSelectedText{160, 166, 174};
const juce::Colour lockedText{140, 140, 140};

// How often the shown folder is checked for added or removed entries.
constexpr int watchIntervalMs = 1000;

// Cuts at the last dot: "Kick.wav" gives "Kick", "a.b.wav" gives "a.b", and a name without a dot
// comes back unchanged.
juce::String withoutExtension(const juce::String& name)
{
    return name.containsChar('.') ? name.upToLastOccurrenceOf(".", false, false) : name;
}
} // namespace

DirectoryView::SampleFileFilter::SampleFileFilter()
    : juce::FileFilter("Sample files")
{
}

bool DirectoryView::SampleFileFilter::isFileSuitable(const juce::File& file) const
{
    return SampleFormats::hasSampleExtension(file.getFileName());
}

// Lets every folder through the filter; whether folders are listed at all is decided by the flags
// startScan passes to setDirectory.
bool DirectoryView::SampleFileFilter::isDirectorySuitable(const juce::File&) const
{
    return true;
}

DirectoryView::DirectoryView(juce::TimeSliceThread& scanThread, Entries shownEntries)
    : entries(shownEntries)
    , contents(&fileFilter, scanThread)
    , rowFont(typefaces->list != nullptr ? juce::Font(typefaces->list) : juce::Font())
{
    // Sets the font to 0.8 × 15 = 12 units high, so the text leaves a margin in each row.
    rowFont.setHeight(0.8f * static_cast<float>(rowHeight));

    listBox.setModel(this);
    listBox.setTitle(entries == Entries::foldersAndFiles ? "Folders" : "Samples");
    listBox.setRowHeight(rowHeight);
    listBox.setRowSelectedOnMouseDown(true);
    listBox.setColour(juce::ListBox::backgroundColourId, rowBackground);
    listBox.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, accent);
    listBox.getHorizontalScrollBar().setColour(juce::ScrollBar::thumbColourId, accent);
    addAndMakeVisible(listBox);

    contents.addChangeListener(this);
    startTimer(watchIntervalMs);

    // Default menu presenter: shows the menu asynchronously at the mouse, anchored to the list
    // box; it can be replaced so a caller sees the menu instead.
    showMenu = [this](juce::PopupMenu menu, const juce::File&)
    {
        menu.showMenuAsync(
            juce::PopupMenu::Options().withTargetComponent(&listBox).withMousePosition());
    };
}

// Stops the timer, change broadcasts and list box model callbacks before the members they would
// touch are destroyed.
DirectoryView::~DirectoryView()
{
    stopTimer();
    contents.removeChangeListener(this);
    listBox.setModel(nullptr);
}

void DirectoryView::resized()
{
    listBox.setBounds(getLocalBounds());
}

void DirectoryView::showFolder(const juce::File& newFolder)
{
    // Showing the same folder again keeps the selection and does not rescan.
    if (newFolder == folder)
        return;

    folder = newFolder;
    selectedEntry = juce::File();
    wantedEntry = juce::File();
    {
        // Clears the selection without firing callbacks, as the header promises for a change of
        // folder.
        const juce::ScopedValueSetter<bool> silently(quiet, true);
        listBox.deselectAllRows();
    }
    startScan();
}

void DirectoryView::refresh()
{
    startScan();
}

void DirectoryView::setExtraFolders(const juce::Array<juce::File>& extraFolders,
                                    const juce::StringArray& texts)
{
    // Identical extras and texts change nothing, so no sync and no onContentsChanged follow.
    if (extraFolders == extras && texts == extraTexts)
        return;
    extras = extraFolders;
    extraTexts = texts;
    // The row count and extra indexes change, so the rows are rebuilt before the selection is
    // followed to its entry's new row.
    syncRows();
    followSelectedEntry();
    listBox.repaint();
    if (onContentsChanged)
        onContentsChanged();
}

void DirectoryView::setListsFiles(bool listsFiles)
{
    withFiles = listsFiles;
}

void DirectoryView::setUpRow(const juce::File& openedFolder)
{
    if (openedFolder == upFolder)
        return;
    // Adding or removing the up row shifts every other row by one, so the list box must update its
    // row count.
    upFolder = openedFolder;
    syncRows();
    listBox.repaint();
}

void DirectoryView::startScan()
{
    // Records the ticks before scanning, so a change made during the scan still differs at the
    // next timer check and triggers another scan.
    scannedFolderTicks = FileStamp::modificationTicks(folder);
    const bool withFolders = entries == Entries::foldersAndFiles;
    // Files are always listed in a files-only list; in a folder list they appear only when
    // setListsFiles(true) was given.
    const bool files = withFiles || !withFolders;
    if (folder.isDirectory())
    {
        // The same directory is refreshed in place; setDirectory is called only for a different
        // one.
        if (contents.getDirectory() == folder)
            contents.refresh();
        else
            contents.setDirectory(folder, withFolders, files);
    }
    else
    {
        // A missing folder or a plain file gives an empty list instead of a stale one.
        contents.setDirectory({}, withFolders, files);
    }
    syncRows();
}

bool DirectoryView::isScanning() const
{
    return contents.isStillLoading();
}

int DirectoryView::getNumRows()
{
    return getNumEntries();
}

int DirectoryView::getNumEntries() const
{
    // Rows are the up row (0 or 1), then the scanned entries, then the extras; with an up row, 5
    // files and 2 extras there are 8 rows: 0 up, 1–5 files, 6–7 extras.
    return firstContentRow() + contents.getNumFiles() + extras.size();
}

bool DirectoryView::isFolder(int row) const
{
    if (upFolder != juce::File() && row == 0)
        return true;
    const int index = row - firstContentRow();
    if (index >= contents.getNumFiles())
    {
        const auto extra = extras[index - contents.getNumFiles()];
        // An extra counts as a folder when its name lacks a sample extension; the disk is not
        // checked.
        return extra != juce::File() && !SampleFormats::hasSampleExtension(extra.getFileName());
    }
    juce::DirectoryContentsList::FileInfo info;
    // A shown position is mapped to its contents index, because sortEntries may reorder the rows.
    return contents.getFileInfo(contentsIndex(index), info) && info.isDirectory;
}

juce::File DirectoryView::getFile(int row) const
{
    // Handles -1, which the list box reports when nothing is selected.
    if (row < 0)
        return {};
    if (upFolder != juce::File() && row == 0)
        return upFolder;
    const int index = row - firstContentRow();
    if (index >= contents.getNumFiles())
        return extras[index - contents.getNumFiles()];
    juce::DirectoryContentsList::FileInfo info;
    if (!contents.getFileInfo(contentsIndex(index), info))
        return {};
    return SampleRoot::child(contents.getDirectory(), info.filename);
}

int DirectoryView::findRow(const juce::File& entry) const
{
    if (entry == juce::File())
        return -1;
    if (upFolder != juce::File() && entry == upFolder)
        return 0;
    // Extras are searched before the folder's own entries, so an entry found in both resolves to
    // its extra row.
    if (const int extra = extras.indexOf(entry); extra >= 0)
        return firstContentRow() + contents.getNumFiles() + extra;
    // Only a direct child of the scanned directory can be among the contents rows.
    if (entry.getParentDirectory() != contents.getDirectory())
        return -1;
    return findRow(entry.getFileName());
}

int DirectoryView::findRow(const juce::String& fileName) const
{
    juce::DirectoryContentsList::FileInfo info;
    // Walks the contents in scan order, then converts the found index into its shown row.
    for (int row = 0; contents.getFileInfo(row, info); ++row)
        if (info.filename == fileName)
            return firstContentRow() + positionOf(row);
    return -1;
}

int DirectoryView::contentsIndex(int position) const
{
    // With no sort order, or an index outside it, positions map to themselves, which is name
    // order.
    return position >= 0 && position < static_cast<int>(order.size())
               ? order[static_cast<size_t>(position)]
               : position;
}

int DirectoryView::positionOf(int index) const
{
    return index >= 0 && index < static_cast<int>(positions.size())
               ? positions[static_cast<size_t>(index)]
               : index;
}

void DirectoryView::rebuildOrder()
{
    order.clear();
    positions.clear();
    // Without a sorter both maps stay empty, and contentsIndex and positionOf fall back to
    // identity.
    if (sortEntries == nullptr)
        return;
    const int count = contents.getNumFiles();
    juce::Array<juce::File> files;
    std::unordered_map<juce::String, int> indexOf;
    juce::DirectoryContentsList::FileInfo info;
    // Entries are keyed by full path so that each sorted File can be traced back to its contents
    // index.
    for (int index = 0; index < count && contents.getFileInfo(index, info); ++index)
    {
        const auto file = SampleRoot::child(contents.getDirectory(), info.filename);
        files.add(file);
        indexOf.emplace(file.getFullPathName(), index);
    }
    sortEntries(files);
    if (files.size() != count)
        return; // a sorter that lost or added entries is not followed
    order.reserve(static_cast<size_t>(count));
    // positions is filled by index as the sorted files are walked: if the sorter returns [c, a, b]
    // for indexes 0–2, order becomes [2, 0, 1] and positions becomes [1, 2, 0].
    positions.assign(static_cast<size_t>(count), 0);
    for (const auto& file : files)
    {
        const auto found = indexOf.find(file.getFullPathName());
        // A sorted file that was not among the scanned ones discards the order, and the rows fall
        // back to name order.
        if (found == indexOf.end())
        {
            order.clear();
            positions.clear();
            return;
        }
        positions[static_cast<size_t>(found->second)] = static_cast<int>(order.size());
        order.push_back(found->second);
    }
}

void DirectoryView::resort()
{
    syncRows();
    followSelectedEntry();
    listBox.repaint();
}

int DirectoryView::getSelectedRow() const
{
    return listBox.getSelectedRow();
}

juce::File DirectoryView::getSelectedFile() const
{
    return selectedEntry;
}

bool DirectoryView::selectRow(int row)
{
    // Syncs first so that the bounds check and the list box see the current row count.
    syncRows();
    wantedEntry = juce::File();
    const auto before = getSelectedFile();
    {
        // The list box's selection change reaches selectedRowsChanged, which updates selectedEntry
        // and calls onSelect(0) and onChange without onUserChoice.
        const juce::ScopedValueSetter<bool> fromCode(selectingFromCode, true);
        if (row >= 0 && row < getNumEntries())
            listBox.selectRow(row);
        else
            listBox.deselectAllRows();
    }
    // Compares entries, not rows, so a selection that stays on the same file reports no change.
    return getSelectedFile() != before;
}

void DirectoryView::choose(int row, bool audition)
{
    const bool changed = selectRow(row);
    // Audition on a changed row gives onSelect(0) and then onSelect(1); no audition on an
    // unchanged row gives one onSelect(0); no audition on a changed row has already been notified.
    if (audition || !changed)
        notifySelection(audition ? 1 : 0);
}

void DirectoryView::selectEntry(const juce::File& entry)
{
    syncRows();
    int row = findRow(entry);
    // An entry not in this list is handed to navigateTo, which may show another folder; the rows
    // are then synced and searched again.
    if (row < 0 && entry != juce::File() && navigateTo != nullptr && navigateTo(entry))
    {
        syncRows();
        row = findRow(entry);
    }
    // A found row, an empty entry (which deselects) or a finished scan settles it now; otherwise
    // the entry waits in wantedEntry for followSelectedEntry.
    if (row >= 0 || entry == juce::File() || !isScanning())
    {
        selectRow(row);
        return;
    }
    wantedEntry = entry;
}

void DirectoryView::selectRowQuietly(int row)
{
    syncRows();
    wantedEntry = juce::File();
    const juce::ScopedValueSetter<bool> silently(quiet, true);
    if (row >= 0 && row < getNumEntries())
    {
        listBox.selectRow(row);
        // selectedEntry is set here by hand, because the quiet flag makes selectedRowsChanged
        // return early.
        selectedEntry = getFile(row);
    }
    else
    {
        listBox.deselectAllRows();
        selectedEntry = juce::File();
    }
}

void DirectoryView::syncRows()
{
    // rebuildOrder and updateContent can move the list box selection; quiet keeps those moves from
    // reaching the callbacks.
    const juce::ScopedValueSetter<bool> silently(quiet, true);
    rebuildOrder();
    listBox.updateContent();
}

void DirectoryView::followSelectedEntry()
{
    // A pending wanted entry takes precedence; it is selected with callbacks once listed, or
    // deselected once the scan ends without it.
    if (wantedEntry != juce::File())
    {
        const int row = findRow(wantedEntry);
        if (row >= 0 || !isScanning())
            selectRow(row); // clears wantedEntry
        return;
    }

    if (selectedEntry == juce::File())
        return;

    // Rows move while a scan inserts entries in order; the selection stays with its entry.
    const int row = findRow(selectedEntry);
    const juce::ScopedValueSetter<bool> silently(quiet, true);
    if (row >= 0)
    {
        if (listBox.getSelectedRow() != row)
            listBox.selectRow(row, true);
    }
    else if (!isScanning())
    {
        selectedEntry = juce::File(); // the entry is gone from the folder
        listBox.deselectAllRows();
    }
    else if (listBox.getSelectedRow() >= 0)
    {
        listBox.deselectAllRows(); // not listed again yet
    }
}

// Runs on each broadcast of the contents list during and at the end of a scan.
void DirectoryView::changeListenerCallback(juce::ChangeBroadcaster*)
{
    syncRows();
    followSelectedEntry();
    listBox.repaint();
    if (onContentsChanged)
        onContentsChanged();
}

void DirectoryView::timerCallback()
{
    // One file-system query a second: a folder whose entries changed is scanned again.
    if (isScanning() || !folder.isDirectory())
        return;
    if (FileStamp::modificationTicks(folder) != scannedFolderTicks)
        refresh();
}

void DirectoryView::notifySelection(int audition)
{
    if (onSelect)
        onSelect(audition);
    if (onChange)
        onChange();
}

// The up row reads a marker glyph, then the parent folder's name and the opened folder's name.
juce::String DirectoryView::rowText(int row) const
{
    if (upFolder != juce::File() && row == 0)
        return juce::String::charToString(0x2039) + " " +
               upFolder.getParentDirectory().getFileName() + " / " + upFolder.getFileName();

    const int index = row - firstContentRow();
    if (index >= contents.getNumFiles())
    {
        const int extra = index - contents.getNumFiles();
        // A given text wins; otherwise an extra shows its name with its parent folder's name in
        // brackets.
        if (extraTexts[extra].isNotEmpty())
            return extraTexts[extra];
        const auto file = getFile(row);
        return file == juce::File()
                   ? juce::String()
                   : file.getFileName() + " (" + file.getParentDirectory().getFileName() + ")";
    }
    juce::DirectoryContentsList::FileInfo info;
    const int listed = contentsIndex(index);
    if (!contents.getFileInfo(listed, info))
        return {};
    // Folder names are shown whole: "Drums.Vol.2" is a name, not a file with an extension.
    if (info.isDirectory || !info.filename.containsChar('.'))
        return info.filename;

    // The list is in name order, so names that differ only by their extension lie close
    // together ("Kick.aif", "Kick.wav"): those keep their extensions.
    const auto shown = withoutExtension(info.filename);
    juce::DirectoryContentsList::FileInfo neighbour;
    // The neighbour check uses contents indexes, which are always name order whatever sortEntries
    // does; the window runs up to three entries either side and stops at the list's start.
    for (int other = juce::jmax(0, listed - 3); other <= listed + 3; ++other)
        if (other != listed && contents.getFileInfo(other, neighbour) && !neighbour.isDirectory &&
            withoutExtension(neighbour.filename).equalsIgnoreCase(shown))
            return info.filename;
    return shown;
}

juce::String DirectoryView::fitInMiddle(const juce::String& text, const juce::Font& font, int width)
{
    const auto available = static_cast<float>(width);
    if (font.getStringWidthFloat(text) <= available)
        return text;

    const juce::String ellipsis = juce::String::charToString(0x2026);
    // The longest middle cut that fits, keeping a little more of the end than of the start.
    const int length = text.length();
    // Binary search over how many characters are kept; each candidate keeps the ceiling half from
    // the end: keep 7 of "abcdefghij" gives "abc", the ellipsis, then "ghij".
    int low = 0, high = length;
    while (low < high)
    {
        const int keep = (low + high + 1) / 2;
        const int tail = (keep + 1) / 2;
        const auto candidate =
            text.substring(0, keep - tail) + ellipsis + text.substring(length - tail);
        if (font.getStringWidthFloat(candidate) <= available)
            low = keep;
        else
            high = keep - 1;
    }
    // With low at 0 the result is the ellipsis alone.
    const int tail = (low + 1) / 2;
    return text.substring(0, low - tail) + ellipsis + text.substring(length - tail);
}

void DirectoryView::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                     bool selected)
{
    const auto text = rowText(row);
    // An empty text, which an out-of-range row gives, leaves the row unpainted.
    if (text.isEmpty())
        return;

    // A locked list shows in grey that it follows another.
    const bool locked = !isEnabled();
    g.fillAll(rowBackground);
    if (selected)
        g.fillAll(locked ? lockedSelectedBackground : selectedBackground);

    auto colour = selected ? (locked ? lockedSelectedText : selectedText)
                           : (locked ? lockedText : juce::Colours::white);
    const bool upRow = upFolder != juce::File() && row == 0;

    // A folder row ends with the arrow that opens it.
    int textWidth = width - 8;
    // The arrow is drawn only for folder rows that exist on disk, and never on the up row.
    if (entries == Entries::foldersAndFiles && !upRow && isFolder(row) &&
        getFile(row).isDirectory())
    {
        g.setColour(colour.withMultipliedAlpha(0.6f));
        g.setFont(rowFont);
        g.drawText(juce::String::charToString(0x203a), width - openArrowWidth, 0, openArrowWidth,
                   height, juce::Justification::centred, false);
        textWidth -= openArrowWidth;
    }
    else if (tagOf != nullptr && !upRow && !isFolder(row))
    {
        if (const auto tag = tagOf(getFile(row)); tag.text.isNotEmpty())
        {
            // The tag box is 24 wide, starting 27 from the right edge, with 2.5 units of margin
            // above and below.
            const juce::Rectangle<float> box(static_cast<float>(width - tagWidth), 2.5f,
                                             static_cast<float>(tagWidth - 3),
                                             static_cast<float>(height) - 5.0f);
            g.setColour(tag.colour.withMultipliedAlpha(locked ? 0.12f : 0.22f));
            g.fillRoundedRectangle(box, 2.0f);
            g.setColour(tag.colour.withMultipliedAlpha(locked ? 0.5f : 1.0f));
            g.setFont(rowFont.withHeight(8.5f));
            g.drawText(tag.text, box, juce::Justification::centred, false);
            textWidth -= tagWidth;
        }
    }

    g.setColour(colour);
    g.setFont(rowFont);
    // Text starts 5 in from the left and is shortened in the middle to fit what the arrow or tag
    // leaves.
    g.drawText(fitInMiddle(text, rowFont, textWidth), 5, 0, textWidth + 3, height,
               juce::Justification::centredLeft, false);
}

void DirectoryView::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    // A right click opens the entry's menu; it never chooses (nor loads) the entry.
    if (event.mods.isPopupMenu())
    {
        // A right click opens the menu only when the row has an entry and a menu presenter is set.
        if (const auto entry = getFile(row); entry != juce::File() && showMenu != nullptr)
            showMenu(entryMenu(entry), entry);
        return;
    }

    // Clicking the up row asks to go up instead of choosing it.
    if (upFolder != juce::File() && row == 0)
    {
        if (onGoUp)
            onGoUp();
        return;
    }
    // Only a click on the arrow area opens the folder; a click elsewhere on a folder row chooses
    // it.
    if (entries == Entries::foldersAndFiles && isFolder(row) &&
        event.x >= listBox.getVisibleRowWidth() - openArrowWidth && onOpenFolder != nullptr)
    {
        onOpenFolder(getFile(row));
        return;
    }
    chosenByUser();
}

void DirectoryView::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    // Double-clicking the up row does not open a folder.
    if (entries == Entries::foldersAndFiles && isFolder(row) && onOpenFolder != nullptr &&
        !(upFolder != juce::File() && row == 0))
        onOpenFolder(getFile(row));
}

bool DirectoryView::isMenuClick()
{
    // Reads the modifier keys at the moment of the call; with rows selected on mouse-down,
    // selectedRowsChanged runs while the button is still held.
    return juce::ModifierKeys::currentModifiers.isPopupMenu();
}

juce::PopupMenu DirectoryView::entryMenu(const juce::File& entry)
{
    juce::PopupMenu menu;
    // Each action holds its own copy of the entry, so the menu stays usable after the row changes.
    menu.addItem("Copy Path",
                 [entry] { juce::SystemClipboard::copyTextToClipboard(entry.getFullPathName()); });
    menu.addItem("Show in File Manager", [entry] { entry.revealToUser(); });
    return menu;
}

void DirectoryView::chosenByUser()
{
    if (onUserChoice)
        onUserChoice();
    notifySelection(1);
}

void DirectoryView::returnKeyPressed(int row)
{
    // The list box reports -1 when no row is selected, and that case chooses nothing.
    if (row >= 0)
        chosenByUser();
}

juce::String DirectoryView::getNameForRow(int row)
{
    return rowText(row); // what screen readers announce
}

juce::String DirectoryView::getTooltipForRow(int row)
{
    // The whole name, which the row may show shortened, and where it lies.
    const auto entry = getFile(row);
    if (entry == juce::File())
        return {};
    return entry.getFileName() + "\n" + entry.getParentDirectory().getFullPathName();
}

void DirectoryView::selectedRowsChanged(int)
{
    // Changes made by syncRows, followSelectedEntry, showFolder or selectRowQuietly stop here.
    if (quiet)
        return;

    // The list box selects a row under a right click: the selection goes back to its entry
    // before anyone hears of it, and the click opens the row's menu instead.
    if (!selectingFromCode && isMenuClick())
    {
        const juce::ScopedValueSetter<bool> silently(quiet, true);
        if (const int row = findRow(selectedEntry); row >= 0)
            listBox.selectRow(row, true);
        else
            listBox.deselectAllRows();
        return;
    }

    wantedEntry = juce::File();
    // A user's keyboard selection also sets the selected entry here and, unlike a code selection,
    // fires onUserChoice.
    selectedEntry = getFile(listBox.getSelectedRow());
    if (!selectingFromCode && onUserChoice)
        onUserChoice();
    notifySelection(0);
}

juce::var DirectoryView::getDragSourceDescription(const juce::SparseSet<int>&)
{
    // Only a files-only list describes a drag; a folder list returns an empty var, so its rows
    // cannot be dragged.
    if (entries == Entries::filesOnly)
        return dragDescription;
    return {};
}
