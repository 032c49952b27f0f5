#pragma once

#include "../../library_index/LibraryIndex.h"
#include "../../resources/EmbeddedArt.h"
#include "../SampleFacts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The wider library view: the whole library over the window, with room for full names.

    It lists either a folder of the library (its subfolders, each with the number of samples
    below it, then its samples) or the results of a search over the whole library, in columns:
    the sample's full name, its folder below its library, its length and its format (with the
    sample rate and channels). The folders and results come from the library index, from
    memory; lengths and formats are read from the files' headers on a background thread
    (SampleFacts) and fill in as they come.

    Keys: typing goes to the search field; Down moves from it into the list; Up and Down,
    Page Up and Down, Home and End move in the list; Return or Right opens a folder or loads
    a sample; Left or Backspace goes up a folder; Escape clears the search, then closes the
    view; Tab goes round the search field, the up button, the list and the close button.
    A click opens a folder or loads a sample (and plays it), as a click in a browser's list
    does; a double click on a sample loads it and closes the view. Message thread. */
class LibraryView : public juce::Component, private juce::ListBoxModel, private juce::ChangeListener
{
public:
    /** libraries: the sample root first, then the library folders (read when the view opens
        and when it goes to the top). */
    LibraryView(std::shared_ptr<LibraryIndex> index,
                std::function<juce::Array<juce::File>()> libraries);
    ~LibraryView() override;

    /** Shows the view for a layer (0 to 2), at the folder given (none: the top), and gives
        the search field the keys. */
    void open(int layer, const juce::File& folder);
    /** Hides the view; onClose follows. */
    void close();
    int getLayer() const noexcept { return layer; }

    /** Loads a sample into the view's layer; returns an empty string or why it failed.
        audition: the user wants to hear it (a click, Return). */
    std::function<juce::String(const juce::File& file, bool audition)> onChoose;
    /** The file the view's layer holds (marked in the list). */
    std::function<juce::File(int layer)> heldFile;
    /** Called when the view has closed. */
    std::function<void()> onClose;

    /** Lists a folder (none: the top, the libraries themselves). */
    void showFolder(const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }
    /** Searches the whole library; an empty text lists the folder again. */
    void search(const juce::String& text);
    /** Up a folder (to the top from a library). */
    void goUp();

    struct Row
    {
        juce::File file;
        juce::File library;
        bool isFolder = false;
        int samples = 0;          // a folder's samples, at any depth
        juce::int64 modified = 0; // a sample's, as indexed
        bool missing = false;     // a library folder that is not there now
    };
    const std::vector<Row>& getRows() const noexcept { return rows; }
    int getNumRows() override;

    /** What a screen reader says for a row: "bd_01.flac, Kits/Rock, 0.42 s, FLAC". */
    juce::String describeRow(int row) const;
    /** A row's columns as shown: name, folder, length, format. */
    juce::StringArray rowColumns(int row) const;

    /** Opens the row's folder, or loads its sample (audition: play it too). */
    void activate(int row, bool audition);

    /** The line under the list: how many folders and samples are listed, or what happened. */
    juce::String getStatus() const { return status; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& event) override;

    /** The search field; Down in it moves into the list. */
    struct SearchField : juce::TextEditor
    {
        std::function<bool()> onDownKey;
        bool keyPressed(const juce::KeyPress& key) override;
    };
    SearchField searchField;
    juce::TextButton upButton;
    juce::TextButton closeButton{"Close"};
    /** The list; Left, Right and typed letters are the view's (see listKey). */
    struct RowList : juce::ListBox
    {
        std::function<bool(const juce::KeyPress&)> onKey;
        bool keyPressed(const juce::KeyPress& key) override;
    };
    RowList listBox;

    /** The panel inside the view, in the view's units (the view covers the window). */
    static juce::Rectangle<int> panelIn(juce::Rectangle<int> area);

    static constexpr int rowHeight = 20;
    static constexpr int maxResults = 2000;
    static constexpr int maxFilesListed = 200000;

private:
    // ListBoxModel
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                          bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int lastRowSelected) override;
    juce::String getNameForRow(int row) override;
    juce::String getTooltipForRow(int row) override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void deleteKeyPressed(int lastRowSelected) override;
    bool listKey(const juce::KeyPress& key);

    void relist();
    void listTop();
    void listFolder(const juce::File& shown);
    void listResults();
    void showRows(std::vector<Row> newRows, const juce::File& select);
    juce::String folderText(const Row& row) const;
    juce::String lengthText(const Row& row) const;
    juce::String formatText(const Row& row) const;
    /** Where the columns start, in a row of this width: name, folder, length, format. */
    static std::array<int, 5> columnEdges(int width);
    juce::String pathText() const;

    std::shared_ptr<LibraryIndex> index;
    std::function<juce::Array<juce::File>()> libraries;
    juce::SharedResourcePointer<SampleFacts> facts;
    juce::SharedResourcePointer<EmbeddedArt::Typefaces> typefaces;
    juce::Font rowFont;

    int layer = 0;
    juce::File folder;
    juce::String searchText;
    std::vector<Row> rows;
    juce::String status;
    juce::Component::SafePointer<juce::Component> focusBefore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibraryView)
};
