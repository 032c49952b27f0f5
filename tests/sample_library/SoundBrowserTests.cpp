// The browsers finding samples by sound, over the starter kit's kicks, snares and hats written
// into a real sample root and measured by the process's one analysis: the type tag, "type:"
// in the search and the type menu, the spin from a type across the library, the orders of a
// folder and "more like this".

#include "BrowserTestSupport.h"

#include "StarterKit.h"
#include "sample_library/gui/SampleSpin.h"
#include "sample_library/gui/SoundTypeTags.h"

#include <algorithm>
#include <set>

using namespace EditorTest;

namespace
{

struct SoundBrowser : BrowserFixture
{
    /** The kit's kicks in two packs, its snares and hats in folders of their own. */
    void writeKit()
    {
        int kicks = 0;
        for (const auto& sample : StarterKit::samples())
        {
            juce::String folder = sample.folder;
            if (folder == "Kicks")
                folder = (kicks++ % 2 == 0) ? "Pack A" : "Pack B";
            else if (folder != "Snares" && folder != "Hats")
                continue;
            const auto place = root / folder;
            place.createDirectory();
            ASSERT_EQ(StarterKit::write(sample, place.getChildFile(sample.fileName)), "");
        }
    }

    /** Waits until the index has scanned and the analysis has measured what it found. */
    static bool measured(DirectoryFileView& browser)
    {
        if (!pumpUntil(
                [&] {
                    return browser.getIndex().getScansDone() > 0 &&
                           !browser.getIndex().isScanning();
                },
                20000))
            return false;
        const bool done = browser.getAnalysis().waitUntilCurrent(60000);
        pump(600); // the browser looks at the analysis twice a second
        return done;
    }

    static std::optional<SoundType> typeOf(DirectoryFileView& browser, const juce::File& file)
    {
        if (const auto sound = browser.getAnalysis().find(file))
            return sound->type;
        return std::nullopt;
    }

    static juce::Array<juce::File> files(const DirectoryView& list)
    {
        juce::Array<juce::File> all;
        for (int row = 0; row < list.getNumEntries(); ++row)
            all.add(list.getFile(row));
        return all;
    }

    static void type(DirectoryFileView& browser, const juce::String& text)
    {
        browser.searchField.setText(text, true);
        pump(); // the field reports typing asynchronously
    }
};
} // namespace

TEST_F(SoundBrowser, RowsShowTheirTypeAndTheSearchTakesATypeAloneOrWithWords)
{
    writeKit();
    auto browser = makeBrowser();
    ASSERT_TRUE(settle(*browser));
    ASSERT_TRUE(measured(*browser));

    // Every measured file's row carries its type as a tag.
    openFolder(*browser, "Snares");
    ASSERT_EQ(browser->fileList.getNumEntries(), 8);
    int snareTags = 0;
    for (const auto& file : files(browser->fileList))
    {
        const auto tag = browser->fileList.tagOf(file);
        const auto type = typeOf(*browser, file);
        ASSERT_TRUE(type.has_value()) << file.getFileName();
        EXPECT_EQ(tag.text, SoundTypeTags::shortName(*type));
        snareTags += tag.text == "snare" ? 1 : 0;
    }
    EXPECT_GE(snareTags, 6);
    EXPECT_TRUE(browser->fileList.tagOf(root / "elsewhere.wav").text.isEmpty());

    // "type:kick" alone: every kick of the library, from both packs, and nothing else.
    type(*browser, "type:kick");
    const auto kicks = files(browser->fileList);
    EXPECT_EQ(kicks.size(),
              static_cast<int>(browser->getAnalysis().filesOfType(SoundType::kick).size()));
    std::set<juce::String> packs;
    for (const auto& file : kicks)
    {
        EXPECT_EQ(typeOf(*browser, file), SoundType::kick) << file.getFileName();
        packs.insert(file.getParentDirectory().getFileName());
    }
    EXPECT_TRUE(packs.count("Pack A") == 1 && packs.count("Pack B") == 1);
    EXPECT_EQ(browser->typeButton.getButtonText(), "kick");

    // With words: only the files of that type whose names hold them, any case.
    type(*browser, "Tight TYPE:Snare");
    for (const auto& file : files(browser->fileList))
    {
        EXPECT_TRUE(file.getFileName().containsIgnoreCase("tight"));
        EXPECT_EQ(typeOf(*browser, file), SoundType::snare);
    }
    EXPECT_EQ(browser->fileList.getNumEntries(),
              typeOf(*browser, root / "Snares/Snare Tight.wav") == SoundType::snare ? 1 : 0);

    // A type that does not exist says which do.
    type(*browser, "type:cowbell");
    EXPECT_EQ(browser->fileList.getNumEntries(), 0);
    EXPECT_TRUE(browser->getNotice().contains("kick, snare")) << browser->getNotice();

    // The type menu counts each type and sets the search's type, keeping its words.
    type(*browser, "soft");
    juce::StringArray items;
    const auto menu = browser->typeMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.add(it.getItem().text);
    EXPECT_TRUE(items.contains(
        "Kicks  (" + juce::String(browser->getAnalysis().filesOfType(SoundType::kick).size()) +
        ")"))
        << items.joinIntoString(" | ");
    browser->searchType(SoundType::hat);
    EXPECT_EQ(browser->searchField.getText(), "type:hat soft");
    browser->searchType(std::nullopt);
    EXPECT_EQ(browser->searchField.getText(), "soft");
    EXPECT_EQ(browser->typeButton.getButtonText(), "type");
}

TEST_F(SoundBrowser, TheSpinDrawsALayerFromATypeAcrossTheWholeLibrary)
{
    writeKit();
    std::array<std::unique_ptr<DirectoryFileView>, 3> browsers;
    std::array<juce::ToggleButton, 3> holds;
    for (auto& browser : browsers)
    {
        browser = makeBrowser();
        ASSERT_TRUE(settle(*browser));
    }
    ASSERT_TRUE(measured(*browsers[0]));
    EXPECT_EQ(&browsers[0]->getAnalysis(), &browsers[2]->getAnalysis()) << "one per process";

    browsers[0]->searchType(SoundType::kick);
    holds[1].setToggleState(true, juce::dontSendNotification);
    holds[2].setToggleState(true, juce::dontSendNotification);
    int hits = 0;
    juce::Random random(3);
    SampleSpin spin(
        {{{*browsers[0], holds[0]}, {*browsers[1], holds[1]}, {*browsers[2], holds[2]}}}, nullptr,
        [&] { ++hits; }, random);

    std::set<juce::String> packs;
    for (int n = 0; n < 12; ++n)
    {
        spin.spin();
        const auto drawn = browsers[0]->fileList.getSelectedFile();
        ASSERT_NE(drawn, juce::File());
        EXPECT_EQ(typeOf(*browsers[0], drawn), SoundType::kick) << drawn.getFileName();
        packs.insert(drawn.getParentDirectory().getFileName());
    }
    EXPECT_EQ(hits, 12);
    EXPECT_EQ(packs.size(), 2u) << "kicks from anywhere in the library";
    EXPECT_TRUE(browsers[0]->isSearching()) << "the type stays for the next spin";
}

TEST_F(SoundBrowser, AFoldersFilesAreSortedByNameLengthBrightnessOrLoudness)
{
    // name, frequency, level, length: each order puts them differently.
    writeMonoFile(root / "Tones/1 mid.wav", decayingSine48k(1000.0, 0.1f, 0.6), 48000.0);
    writeMonoFile(root / "Tones/2 dark.wav", decayingSine48k(150.0, 0.8f, 0.3), 48000.0);
    writeMonoFile(root / "Tones/10 bright.wav", decayingSine48k(6000.0, 0.3f, 0.9), 48000.0);
    auto browser = makeBrowser();
    ASSERT_TRUE(settle(*browser));
    ASSERT_TRUE(measured(*browser));
    openFolder(*browser, "Tones");
    browser->fileList.selectRowQuietly(browser->fileList.findRow("2 dark.wav"));

    const struct
    {
        LibraryAnalysis::Order order;
        juce::StringArray rows;
        const char* button;
    } cases[]{
        {LibraryAnalysis::Order::length, {"2 dark", "1 mid", "10 bright"}, "len"},
        {LibraryAnalysis::Order::brightness, {"2 dark", "1 mid", "10 bright"}, "bright"},
        {LibraryAnalysis::Order::loudness, {"1 mid", "10 bright", "2 dark"}, "loud"},
        {LibraryAnalysis::Order::name, {"1 mid", "2 dark", "10 bright"}, "A-Z"},
    };
    int changes = 0;
    browser->onOrderChanged = [&] { ++changes; };
    for (const auto& c : cases)
    {
        // Chosen from the order menu, as a user does.
        const auto index = static_cast<int>(c.order);
        int item = 0;
        const auto menu = browser->orderMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next(); ++item)
            if (item == index)
                it.getItem().action();
        EXPECT_EQ(browser->getOrder(), c.order);
        EXPECT_EQ(rows(browser->fileList), c.rows) << LibraryAnalysis::orderName(c.order);
        EXPECT_EQ(browser->orderButton.getButtonText(), c.button);
        EXPECT_EQ(browser->fileList.getSelectedFile(), root / "Tones/2 dark.wav")
            << "the selection stays on its file";
    }
    EXPECT_EQ(changes, 4);

    // A file added to the folder takes its place once measured, unmeasured ones last.
    browser->setOrder(LibraryAnalysis::Order::length);
    writeMonoFile(root / "Tones/0 short.wav", decayingSine48k(500.0, 0.5f, 0.1), 48000.0);
    browser->fileList.refresh();
    settle(*browser);
    EXPECT_EQ(rows(browser->fileList).indexOf("0 short"), 3) << "not measured yet: last";
    browser->getIndex().requestScan();
    ASSERT_TRUE(pumpUntil(
        [&] { return browser->getAnalysis().find(root / "Tones/0 short.wav").has_value(); },
        20000));
    pump(700);
    EXPECT_EQ(rows(browser->fileList),
              juce::StringArray("0 short", "2 dark", "1 mid", "10 bright"));
}

TEST_F(SoundBrowser, MoreLikeThisListsTheNearestSamplesAndAClickLoadsOne)
{
    writeKit();
    std::vector<Selection> selections;
    auto browser = makeBrowser(&selections);
    ASSERT_TRUE(settle(*browser));
    ASSERT_TRUE(measured(*browser));

    auto kicks = (root / "Pack A").findChildFiles(juce::File::findFiles, false);
    kicks.sort();
    ASSERT_FALSE(kicks.isEmpty());
    const auto kick = kicks[0];
    browser->showSimilar(kick);
    EXPECT_TRUE(browser->isShowingSimilar());
    EXPECT_TRUE(browser->searchField.getText().contains(kick.getFileNameWithoutExtension()));
    const auto near = files(browser->fileList);
    ASSERT_EQ(near.size(), DirectoryFileView::numSimilar);
    EXPECT_FALSE(near.contains(kick));
    int kicksFirst = 0;
    for (int n = 0; n < 5; ++n)
        kicksFirst += typeOf(*browser, near[n]) == SoundType::kick ? 1 : 0;
    EXPECT_GE(kicksFirst, 4) << "a kick's nearest are kicks";

    clickRow(browser->fileList.listBox, 2);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back(), (Selection{1, near[2]})) << "heard and loaded as in a list";

    // Typing ends it; a file outside the library is not measured and says so.
    type(*browser, "snare");
    EXPECT_FALSE(browser->isShowingSimilar());
    ScopedFolder elsewhere;
    const auto outside = elsewhere / "outside.wav";
    writeMonoFile(outside, decayingSine48k(200.0, 0.5f, 0.2), 48000.0);
    browser->showSimilar(outside);
    EXPECT_FALSE(browser->isShowingSimilar());
    EXPECT_TRUE(browser->getNotice().contains("outside.wav")) << browser->getNotice();
}
