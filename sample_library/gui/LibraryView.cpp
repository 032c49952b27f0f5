/*
 * Shows the whole sample library for one layer as a shaded overlay, in rows of name, folder,
 * length and format: the library roots at the top, a folder's subfolders then files, or search
 * results. Listings and sample counts come from the shared index, while lengths and formats are
 * looked up per row from facts. A change from facts repaints the view, and a change from the index
 * relists it. A chosen file goes to onChoose, and the status line reports the outcome. Focus is
 * remembered on open and handed back on close, and keys pass between the search field and the
 * list.
 */
#include "LibraryView.h"

#include "DirectoryView.h"

#include <algorithm>

namespace
{
const juce::Colour shade{0xb0000000};
const juce::Colour panelColour{20, 20, 20};
const juce::Colour rowColour{12, 12, 12};
const juce::Colour stripeColour{24, 24, 26};
const juce::Colour accent{2, 92, 195};
const juce::Colour selectedRow{0xff14325a};
const juce::Colour heldText{0xff5fa8ff};
const juce::Colour quietText{0xff8a8f98};
const juce::Colour lineColour{0xff2a2d33};

constexpr int margin = 12;
constexpr int topBarHeight = 26;
constexpr int pathBarHeight = 24;
constexpr int headerHeight = 20;
constexpr int statusHeight = 22;
constexpr int titleWidth = 170;
constexpr int closeWidth = 64;
constexpr int upWidth = 64;
constexpr int textInset = 8;

// Two decimals under 10 s, one under 100, whole seconds beyond: 3.456 gives "3.46 s", 42.31 gives
// "42.3 s", 125.6 gives "126 s".
juce::String secondsText(double seconds)
{
    if (seconds < 10.0)
        return juce::String(seconds, 2) + " s";
    if (seconds < 100.0)
        return juce::String(seconds, 1) + " s";
    return juce::String(juce::roundToInt(seconds)) + " s";
}

// Drops the decimal for a whole number of kilohertz, within 1 Hz: 48000 gives "48 kHz", 44100
// gives "44.1 kHz".
juce::String rateText(double rate)
{
    const auto kHz = rate / 1000.0;
    const bool whole = std::abs(kHz - std::round(kHz)) < 0.001;
    return juce::String(kHz, whole ? 0 : 1) + " kHz";
}

juce::String channelsText(int channels)
{
    if (channels == 1)
        return "mono";
    if (channels == 2)
        return "stereo";
    return juce::String(channels) + " ch";
}

juce::String samplesText(int count)
{
    return juce::String(count) + (count == 1 ? " sample" : " samples");
}
} // namespace

LibraryView::LibraryView(std::shared_ptr<LibraryIndex> libraryIndex,
                         std::function<juce::Array<juce::File>()> libraryFolders)
    : index(std::move(libraryIndex))
    , libraries(std::move(libraryFolders))
    , rowFont(typefaces->list != nullptr ? juce::Font(typefaces->list) : juce::Font())
{
    rowFont.setHeight(14.0f);
    setTitle("Library");
    setDescription("The whole sample library, with full names, folders, lengths and formats");
    setWantsKeyboardFocus(false);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);

    searchField.setTextToShowWhenEmpty("Search the whole library: words of a name or folder",
                                       quietText);
    searchField.setFont(juce::Font(14.0f));
    searchField.setIndents(6, 4);
    searchField.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    searchField.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    searchField.setColour(juce::TextEditor::outlineColourId, lineColour);
    searchField.setColour(juce::TextEditor::focusedOutlineColourId, accent);
    searchField.setTitle("Search the library");
    searchField.onTextChange = [this] { search(searchField.getText()); };
    searchField.onReturnKey = [this]
    {
        // With nothing selected, Return activates the first row; an empty list does nothing.
        const int row = juce::jmax(0, listBox.getSelectedRow());
        if (row < getNumRows())
            activate(row, true);
    };
    searchField.onEscapeKey = [this]
    {
        // Escape clears a search first, and closes the view only when the field is already empty.
        if (searchField.isEmpty())
            close();
        else
            searchField.clear(); // and the folder is listed again
        // search returns early when the trimmed text is unchanged, so this relists only when the
        // field and searchText disagreed.
        search(searchField.getText());
    };
    searchField.onDownKey = [this]
    {
        if (getNumRows() == 0)
            return false;
        listBox.grabKeyboardFocus();
        if (listBox.getSelectedRow() < 0)
            listBox.selectRow(0);
        return true;
    };
    searchField.setExplicitFocusOrder(1);
    addAndMakeVisible(searchField);

    upButton.setButtonText(juce::String::charToString(0x2039) + " Up");
    upButton.setTitle("Up a folder");
    upButton.setTooltip("Up a folder (Left or Backspace)");
    upButton.onClick = [this] { goUp(); };
    upButton.setExplicitFocusOrder(2);
    addAndMakeVisible(upButton);

    // The view is its own list model, so rows, painting, clicks, Return and Delete all come back
    // to its methods.
    listBox.setModel(this);
    // Left, Right and typing go to listKey before the list's own key handling.
    listBox.onKey = [this](const juce::KeyPress& key) { return listKey(key); };
    listBox.setRowHeight(rowHeight);
    listBox.setTitle("Library samples");
    listBox.setColour(juce::ListBox::backgroundColourId, rowColour);
    listBox.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, accent);
    listBox.setExplicitFocusOrder(3);
    addAndMakeVisible(listBox);

    closeButton.setTitle("Close the library");
    closeButton.setTooltip("Close the library (Escape)");
    closeButton.onClick = [this] { close(); };
    closeButton.setExplicitFocusOrder(4);
    addAndMakeVisible(closeButton);

    for (auto* button : {&upButton, &closeButton})
    {
        button->setColour(juce::TextButton::buttonColourId, juce::Colours::black);
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    }

    // Listening lasts the view's whole life; changeListenerCallback ignores both sources while the
    // view is hidden.
    facts->addChangeListener(this);
    index->addChangeListener(this);
}

LibraryView::~LibraryView()
{
    index->removeChangeListener(this);
    facts->removeChangeListener(this);
}

// --- Opening and closing ----------------------------------------------------------------

void LibraryView::open(int forLayer, const juce::File& startFolder)
{
    layer = forLayer;
    // Focus is remembered only when opening from hidden, so reopening while shown keeps the
    // component that was focused before the view.
    if (!isVisible())
        focusBefore = juce::Component::getCurrentlyFocusedComponent();
    // searchText is cleared directly, so showFolder lists startFolder rather than the last search.
    searchText = {};
    searchField.clear();
    status = {};
    showFolder(startFolder);
    setVisible(true);
    searchField.grabKeyboardFocus();
}

void LibraryView::close()
{
    // Repeated calls do nothing, so onClose runs once per showing.
    if (!isVisible())
        return;
    setVisible(false);
    facts->forgetRequests();
    // Focus goes back only to a component that still exists and is showing.
    if (auto* before = focusBefore.getComponent(); before != nullptr && before->isShowing())
        before->grabKeyboardFocus();
    focusBefore = nullptr;
    if (onClose)
        onClose();
}

// --- Listing ----------------------------------------------------------------------------

void LibraryView::showFolder(const juce::File& shown)
{
    folder = shown;
    relist();
    repaint();
}

void LibraryView::search(const juce::String& text)
{
    const auto trimmed = text.trim();
    // Text equal to the current search after trimming is ignored, so spaces added at either end do
    // not relist.
    if (trimmed == searchText)
        return;
    searchText = trimmed;
    relist();
    repaint();
}

void LibraryView::goUp()
{
    // With a search active, Up just ends the search and lists the folder again.
    if (searchText.isNotEmpty())
    {
        searchField.clear();
        search({});
        return;
    }
    if (folder == juce::File())
        return;
    const auto from = folder;
    const auto all = libraries ? libraries() : juce::Array<juce::File>();
    // A library root goes up to the top list (the empty folder); any other folder goes to its
    // parent.
    folder = all.contains(folder) ? juce::File() : folder.getParentDirectory();
    relist();
    // The folder come from stays selected, so Left then Right goes back.
    for (int row = 0; row < getNumRows(); ++row)
        if (rows[static_cast<std::size_t>(row)].file == from)
        {
            listBox.selectRow(row);
            break;
        }
    repaint();
}

void LibraryView::relist()
{
    facts->forgetRequests();
    // Up is usable whenever there is something to leave: a search or a folder.
    upButton.setEnabled(searchText.isNotEmpty() || folder != juce::File());
    // A search outranks the folder; the empty folder stands for the top list of libraries.
    if (searchText.isNotEmpty())
        listResults();
    else if (folder == juce::File())
        listTop();
    else
        listFolder(folder);
}

void LibraryView::listTop()
{
    std::vector<Row> top;
    const auto all = libraries ? libraries() : juce::Array<juce::File>();
    int total = 0;
    for (const auto& library : all)
    {
        Row row;
        row.file = library;
        row.library = library;
        row.isFolder = true;
        // A library whose folder is gone stays listed, marked missing, and counts no samples.
        row.missing = !library.isDirectory();
        if (!row.missing)
            row.samples = index->listFolder(library, 0).samples;
        total += row.samples;
        top.push_back(row);
    }
    // e.g. "2 libraries, 340 samples".
    status = juce::String(all.size()) + (all.size() == 1 ? " library, " : " libraries, ") +
             samplesText(total);
    showRows(std::move(top), {});
}

void LibraryView::listFolder(const juce::File& shown)
{
    // Counted in the index's memory: only the files directly in the folder become files.
    const auto listing = index->listFolder(shown, maxFilesListed);

    std::vector<Row> listed, files;
    for (const auto& subfolder : listing.subfolders)
        listed.push_back({shown.getChildFile(subfolder.name), subfolder.library, true,
                          subfolder.samples, 0, false});
    for (const auto& file : listing.files)
        files.push_back({file.file, file.library, false, 0, file.modified, false});
    const auto naturally = [](const Row& a, const Row& b)
    { return a.file.getFileName().compareNatural(b.file.getFileName()) < 0; };
    // Natural order puts "Kick 2" before "Kick 10". Folders and files are sorted apart, and the
    // folders go first when the two are joined.
    std::sort(listed.begin(), listed.end(), naturally);
    std::sort(files.begin(), files.end(), naturally);

    // "3 samples", or "2 folders, 1 sample here, 5 in all".
    status = samplesText(static_cast<int>(files.size()));
    if (!listed.empty())
        status = juce::String(static_cast<int>(listed.size())) +
                 (listed.size() == 1 ? " folder, " : " folders, ") + status + " here, " +
                 juce::String(listing.samples) + " in all";
    // A folder gone from disk with nothing indexed reports that instead of a count.
    if (listing.samples == 0 && !shown.isDirectory())
        status = shown.getFullPathName() + " is not there now";
    listed.insert(listed.end(), files.begin(), files.end());
    showRows(std::move(listed), {});
}

void LibraryView::listResults()
{
    std::vector<Row> results;
    for (const auto& file : index->search(searchText, maxResults))
        results.push_back({file.file, file.library, false, 0, file.modified, false});
    if (results.empty())
        status = "No sample's name or folder holds every word of \"" + searchText + "\"";
    else
        status = juce::String(static_cast<int>(results.size())) +
                 (results.size() == 1 ? " sample found" : " samples found") +
                 (static_cast<int>(results.size()) >= maxResults
                      ? " (the first " + juce::String(maxResults) + ")"
                      : juce::String());
    showRows(std::move(results), {});
}

void LibraryView::showRows(std::vector<Row> newRows, const juce::File& select)
{
    // The row to keep is select when given, else the file in the current selection. It is read
    // from the old rows, so it must come before the move below.
    const auto selectedBefore =
        select != juce::File() ? select
        : listBox.getSelectedRow() >= 0 && listBox.getSelectedRow() < getNumRows()
            ? rows[static_cast<std::size_t>(listBox.getSelectedRow())].file
            : juce::File();
    rows = std::move(newRows);
    listBox.updateContent();
    int row = 0;
    // Matching by file keeps the selection on the same sample across a relist. With no match row 0
    // is selected, and with duplicates the later row wins.
    for (int i = 0; i < getNumRows(); ++i)
        if (rows[static_cast<std::size_t>(i)].file == selectedBefore)
            row = i;
    if (getNumRows() > 0)
        listBox.selectRow(row);
    else
        listBox.deselectAllRows();
    listBox.repaint();
}

void LibraryView::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (!isVisible())
        return;
    // Only facts and the index are listened to, so any other source is the index. A change from
    // facts alters only cell text, so a repaint suffices.
    if (source == &facts.get())
    {
        listBox.repaint(); // lengths and formats came in
        return;
    }
    // The index found files added, removed or renamed.
    relist();
    repaint();
}

// --- Rows -------------------------------------------------------------------------------

int LibraryView::getNumRows()
{
    return static_cast<int>(rows.size());
}

juce::String LibraryView::folderText(const Row& row) const
{
    // In the top list a library row shows where the library lives. Otherwise the column shows the
    // path within its library, e.g. "Kicks" for Drums/Kicks/Kick 1.wav in library Drums, or just
    // the library's name for a file at its root or outside it.
    if (folder == juce::File() && searchText.isEmpty() && row.isFolder)
        return row.file.getParentDirectory().getFullPathName();
    const auto parent = row.file.getParentDirectory();
    if (parent == row.library || !parent.isAChildOf(row.library))
        return row.library.getFileName();
    return parent.getRelativePathFrom(row.library);
}

juce::String LibraryView::lengthText(const Row& row) const
{
    if (row.isFolder)
        return row.missing ? juce::String() : samplesText(row.samples);
    // No entry yet leaves the cell blank until facts reports and repaints; an entry without facts
    // means the file is unreadable and shows "?".
    const auto known = facts->lookUp(row.file, row.modified);
    if (!known)
        return {};
    return known->facts ? secondsText(known->facts->seconds()) : juce::String("?");
}

juce::String LibraryView::formatText(const Row& row) const
{
    if (row.isFolder)
        return row.missing ? "missing" : folder == juce::File() ? "library" : "folder";
    const auto known = facts->lookUp(row.file, row.modified);
    if (!known)
        return {};
    if (!known->facts)
        return "cannot be read";
    const auto& f = *known->facts;
    // Kind, rate and channels are joined by a separator; describeRow keeps only the part before
    // the first separator, which is the kind.
    return SampleFormats::nameOf(f.kind) + juce::String::fromUTF8(" \xc2\xb7 ") +
           rateText(f.sampleRate) + juce::String::fromUTF8(" \xc2\xb7 ") + channelsText(f.channels);
}

juce::StringArray LibraryView::rowColumns(int row) const
{
    // Out of range gives an empty array, which describeRow takes as no row.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    const auto& r = rows[static_cast<std::size_t>(row)];
    return {r.file.getFileName(), folderText(r), lengthText(r), formatText(r)};
}

juce::String LibraryView::describeRow(int row) const
{
    // Spoken name for the row: "Kicks, folder, 12 samples" for a folder, or name, folder, length
    // and kind for a file, skipping unknown parts.
    const auto columns = rowColumns(row);
    if (columns.isEmpty())
        return {};
    const auto& r = rows[static_cast<std::size_t>(row)];
    juce::StringArray said{columns[0]};
    if (r.isFolder)
    {
        said.add(r.missing ? "missing library folder" : "folder");
        if (!r.missing)
            said.add(samplesText(r.samples));
        return said.joinIntoString(", ");
    }
    said.add(columns[1]);
    if (columns[2].isNotEmpty())
        said.add(columns[2]);
    if (columns[3].isNotEmpty())
        said.add(
            columns[3].upToFirstOccurrenceOf(juce::String::fromUTF8(" \xc2\xb7"), false, false));
    return said.joinIntoString(", ");
}

juce::String LibraryView::getNameForRow(int row)
{
    return describeRow(row);
}

juce::String LibraryView::getTooltipForRow(int row)
{
    if (row < 0 || row >= getNumRows())
        return {};
    const auto& r = rows[static_cast<std::size_t>(row)];
    // A file that could not be read gets the reason on a second line.
    if (!r.isFolder)
        if (const auto known = facts->lookUp(r.file, r.modified); known && !known->facts)
            return r.file.getFullPathName() + "\n" + known->problem;
    return r.file.getFullPathName();
}

std::array<int, 5> LibraryView::columnEdges(int width)
{
    // Name, folder, length, format; the name gets what the others leave.
    const int format = 190, length = 80;
    // At width 800 the folder gets max(120, 530*2/5) = 212, giving edges 0, 318, 530, 610, 800;
    // the folder column is never narrower than 120.
    const int folderWidth = juce::jmax(120, (width - format - length) * 2 / 5);
    const int end = width;
    return {0, end - format - length - folderWidth, end - format - length, end - format, end};
}

void LibraryView::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto& r = rows[static_cast<std::size_t>(row)];
    // Even rows use rowColour and odd rows stripeColour, unless selected.
    g.fillAll(selected ? selectedRow : (row % 2 == 0 ? rowColour : stripeColour));

    const auto held = heldFile ? heldFile(layer) : juce::File();
    const auto columns = rowColumns(row);
    const auto edges = columnEdges(width);
    g.setFont(rowFont);
    for (int c = 0; c < 4; ++c)
    {
        const int x = edges[static_cast<std::size_t>(c)] + textInset;
        const int w = edges[static_cast<std::size_t>(c + 1)] - x - textInset;
        auto text = columns[c];
        auto colour = c == 0 ? juce::Colours::white : quietText;
        if (c == 0 && r.isFolder)
        {
            // A folder opens: a chevron before its name.
            g.setColour(quietText);
            g.drawText(juce::String::charToString(0x25b8), x, 0, 12, height,
                       juce::Justification::centredLeft, false);
            text = text + (r.missing ? " (missing)" : "");
            colour = r.missing ? quietText : juce::Colours::white;
        }
        // The sample the layer now plays stands out by colour; folders never do.
        if (c == 0 && !r.isFolder && r.file == held)
            colour = heldText;
        // Folder names start 14 in, past the 12-wide chevron.
        const int indent = (c == 0 && r.isFolder) ? 14 : 0;
        g.setColour(colour);
        g.drawText(DirectoryView::fitInMiddle(text, rowFont, w - indent), x + indent, 0,
                   w - indent + 2, height,
                   c == 2 ? juce::Justification::centredRight : juce::Justification::centredLeft,
                   false);
    }
}

void LibraryView::activate(int row, bool audition)
{
    if (row < 0 || row >= getNumRows())
        return;
    // Held by value rather than as a reference into rows, which relist replaces.
    const auto r = rows[static_cast<std::size_t>(row)];
    if (r.isFolder)
    {
        // A missing library is reported in the status line instead of being opened.
        if (r.missing)
        {
            status = r.file.getFullPathName() + " is not there now (an unplugged drive?)";
            repaint();
            return;
        }
        if (searchText.isNotEmpty())
            searchField.clear();
        searchText = {};
        folder = r.file;
        relist();
        // The new listing starts at its first row.
        listBox.selectRow(0);
        repaint();
        return;
    }

    // onChoose returns an error text, or empty on success; success shows e.g. "Layer 2: Kick.wav",
    // since layer counts from 0.
    const auto error = onChoose ? onChoose(r.file, audition) : juce::String();
    status =
        error.isEmpty() ? "Layer " + juce::String(layer + 1) + ": " + r.file.getFileName() : error;
    listBox.repaint();
    repaint();
}

void LibraryView::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    // A popup-menu click (e.g. a right-click) chooses nothing.
    if (event.mods.isPopupMenu())
        return;
    activate(row, true);
}

void LibraryView::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    // Double-clicking a folder row leaves the view open.
    if (row >= 0 && row < getNumRows() && !rows[static_cast<std::size_t>(row)].isFolder)
        close(); // the click before it loaded the sample
}

void LibraryView::returnKeyPressed(int lastRowSelected)
{
    activate(lastRowSelected, true);
}

// --- Keys -------------------------------------------------------------------------------

bool LibraryView::SearchField::keyPressed(const juce::KeyPress& key)
{
    // Down leaves the field only when onDownKey takes it; otherwise the editor handles it.
    if (key.isKeyCode(juce::KeyPress::downKey) && onDownKey && onDownKey())
        return true;
    return juce::TextEditor::keyPressed(key);
}

void LibraryView::deleteKeyPressed(int)
{
    goUp(); // Backspace in the list
}

bool LibraryView::RowList::keyPressed(const juce::KeyPress& key)
{
    // onKey gets the key first; any key it declines goes to ListBox's own handling.
    if (onKey && onKey(key))
        return true;
    return juce::ListBox::keyPressed(key);
}

bool LibraryView::listKey(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::leftKey))
    {
        goUp();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::rightKey))
    {
        const int row = listBox.getSelectedRow();
        // Right opens only a folder; on a file it is still consumed and does nothing.
        if (row >= 0 && row < getNumRows() && rows[static_cast<std::size_t>(row)].isFolder)
            activate(row, false);
        return true;
    }
    // Typing in the list searches.
    const auto typed = key.getTextCharacter();
    // Printable characters without Command or Alt move focus to the search field and are appended
    // there. Space, control keys and shortcuts are left to the list.
    if (typed > ' ' && !key.getModifiers().isCommandDown() && !key.getModifiers().isAltDown())
    {
        searchField.grabKeyboardFocus();
        searchField.moveCaretToEnd();
        searchField.insertTextAtCaret(juce::String::charToString(typed));
        return true;
    }
    return false;
}

bool LibraryView::keyPressed(const juce::KeyPress& key)
{
    // An Escape not taken by a child closes the view.
    if (key.isKeyCode(juce::KeyPress::escapeKey))
    {
        close();
        return true;
    }
    return false;
}

void LibraryView::mouseDown(const juce::MouseEvent& event)
{
    // A click on the shaded window around the panel closes the view.
    if (!panelIn(getLocalBounds()).contains(event.getPosition()))
        close();
}

// --- Drawing ----------------------------------------------------------------------------

juce::Rectangle<int> LibraryView::panelIn(juce::Rectangle<int> area)
{
    // 36 in from the sides, 30 from the bottom and 40 from the top. paint, resized and mouseDown
    // all use it, so the drawn panel, the layout and the click-outside test agree.
    return area.reduced(36, 30).withTrimmedTop(10);
}

juce::String LibraryView::pathText() const
{
    if (searchText.isNotEmpty())
        return "Search results";
    if (folder == juce::File())
        return "Libraries";
    // A folder in a library reads e.g. "Drums / Kicks / Deep", with either separator turned into "
    // / "; a folder in no listed library shows its full path.
    const auto all = libraries ? libraries() : juce::Array<juce::File>();
    for (const auto& library : all)
        if (folder == library || folder.isAChildOf(library))
        {
            auto path = library.getFileName();
            if (folder != library)
                path << " / "
                     << folder.getRelativePathFrom(library).replaceCharacter('\\', '/').replace(
                            "/", " / ");
            return path;
        }
    return folder.getFullPathName();
}

void LibraryView::paint(juce::Graphics& g)
{
    g.fillAll(shade);
    const auto panel = panelIn(getLocalBounds());
    g.setColour(panelColour);
    g.fillRect(panel);
    g.setColour(accent.withAlpha(0.8f));
    g.drawRect(panel, 1);

    auto inside = panel.reduced(margin);
    auto top = inside.removeFromTop(topBarHeight);
    g.setColour(juce::Colours::white);
    g.setFont(typefaces->labelFont(20.0f));
    // The title cell of titleWidth 170 splits into 95 for "Library" and 75 for the layer, matching
    // the space resized leaves before the search field.
    g.drawText("Library", top.removeFromLeft(titleWidth / 2 + 10), juce::Justification::centredLeft,
               false);
    g.setColour(quietText);
    g.setFont(rowFont);
    g.drawText("for layer " + juce::String(layer + 1), top.removeFromLeft(titleWidth / 2 - 10),
               juce::Justification::centredLeft, false);

    inside.removeFromTop(8);
    auto pathBar = inside.removeFromTop(pathBarHeight);
    // Skips the spot where resized places the Up button.
    pathBar.removeFromLeft(upWidth + 8);
    g.setColour(juce::Colours::white);
    g.setFont(rowFont);
    g.drawText(DirectoryView::fitInMiddle(pathText(), rowFont, pathBar.getWidth()), pathBar,
               juce::Justification::centredLeft, false);

    inside.removeFromTop(6);
    auto header = inside.removeFromTop(headerHeight);
    // Measured from the list's visible row width, which leaves out the scrollbar, so the headers
    // line up with the cells drawn in paintListBoxItem.
    const auto edges = columnEdges(listBox.getVisibleRowWidth());
    g.setColour(quietText);
    g.setFont(rowFont.withHeight(12.0f));
    const juce::StringArray titles{"NAME", "FOLDER", "LENGTH", "FORMAT"};
    for (int c = 0; c < 4; ++c)
    {
        const int x = header.getX() + edges[static_cast<std::size_t>(c)] + textInset;
        const int w = edges[static_cast<std::size_t>(c + 1)] - edges[static_cast<std::size_t>(c)] -
                      2 * textInset;
        g.drawText(titles[c], x, header.getY(), w, header.getHeight(),
                   c == 2 ? juce::Justification::centredRight : juce::Justification::centredLeft,
                   false);
    }
    g.setColour(lineColour);
    g.drawHorizontalLine(header.getBottom() - 1, static_cast<float>(header.getX()),
                         static_cast<float>(header.getRight()));

    // The strip resized keeps free below the list.
    auto statusArea = panel.reduced(margin).removeFromBottom(statusHeight);
    g.setColour(quietText);
    g.setFont(rowFont.withHeight(13.0f));
    g.drawText(DirectoryView::fitInMiddle(status, rowFont.withHeight(13.0f), statusArea.getWidth()),
               statusArea, juce::Justification::centredLeft, false);
}

void LibraryView::resized()
{
    auto inside = panelIn(getLocalBounds()).reduced(margin);
    auto top = inside.removeFromTop(topBarHeight);
    top.removeFromLeft(titleWidth);
    closeButton.setBounds(top.removeFromRight(closeWidth));
    top.removeFromRight(8);
    searchField.setBounds(top);

    inside.removeFromTop(8);
    upButton.setBounds(inside.removeFromTop(pathBarHeight).removeFromLeft(upWidth));
    // Leaves room for the header strip paint draws, with the same 8 and 6 gaps.
    inside.removeFromTop(6 + headerHeight);
    // The status strip plus a 4-unit gap.
    inside.removeFromBottom(statusHeight + 4);
    listBox.setBounds(inside);
}
