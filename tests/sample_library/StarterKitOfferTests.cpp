// The starter kit installed with the package, offered by an empty browser: used where it lies
// as a library folder (read, never written, remembered in the settings), or copied into the
// sample root (never over a file).

#include "BrowserTestSupport.h"

#include "sample_library/LibraryFolders.h"

using namespace EditorTest;

namespace
{
// Each test gets a fake installed folder holding a three-file kit in two folders. The settings
// file is deleted both before and after each test, so a kit remembered by one test cannot appear
// in another.
struct StarterKitOffer : BrowserFixture
{
    ScopedFolder installed; // stands for /usr/share/pellinax
    // Built from `installed`, which is declared above and therefore constructed first; swapping
    // the two declarations would read it before it exists.
    juce::File kit = installed / "Starter Kit";

    void SetUp() override
    {
        BrowserFixture::SetUp();
        LibraryFolders::settingsFile().deleteFile();
        for (const auto* path : {"Kicks/Kick Deep.wav", "Kicks/Kick Punch.wav", "Snares/Snare.wav"})
            writeMonoFile(kit.getChildFile(path), decayingTone(2000, 0.01), 44100.0);
    }

    void TearDown() override
    {
        LibraryFolders::settingsFile().deleteFile();
        BrowserFixture::TearDown();
    }

    // The kit is set before the browser settles, so the first settle already sees the offer.
    std::unique_ptr<DirectoryFileView> browserOfferingTheKit()
    {
        auto browser = makeBrowser();
        browser->setStarterKit(kit);
        return browser;
    }

    static void click(juce::Button& button)
    {
        // Asserting visibility first makes a test fail if the offer was never shown.
        ASSERT_TRUE(button.isVisible()) << button.getButtonText();
        button.triggerClick();
        // triggerClick delivers the click through the message queue, so it has no effect until the
        // loop is pumped.
        pump(40);
    }
};
} // namespace

TEST_F(StarterKitOffer, AnEmptyBrowserOffersTheInstalledKitUntilItHoldsSomething)
{
    auto browser = browserOfferingTheKit();
    ASSERT_TRUE(settle(*browser));
    EXPECT_TRUE(browser->isOfferingStarterKit());
    EXPECT_TRUE(browser->getEmptyRootHint().contains("starter kit")) << browser->getEmptyRootHint();
    EXPECT_TRUE(browser->useKitButton.isVisible());
    EXPECT_TRUE(browser->copyKitButton.isVisible());
    EXPECT_TRUE(browser->getLocalBounds().contains(browser->copyKitButton.getBounds()));
    EXPECT_FALSE(browser->useKitButton.getBounds().intersects(browser->copyKitButton.getBounds()));

    // No kit installed: the hint only says where samples go.
    browser->setStarterKit({});
    EXPECT_FALSE(browser->isOfferingStarterKit());
    EXPECT_FALSE(browser->useKitButton.isVisible());
    EXPECT_FALSE(browser->getEmptyRootHint().contains("starter kit"));

    // A root with samples of its own needs no offer.
    browser->setStarterKit(kit);
    sample("Mine/Hit.wav");
    // The refresh is needed for the browser to see the sample just written.
    browser->folderList.refresh();
    ASSERT_TRUE(settle(*browser));
    EXPECT_FALSE(browser->isOfferingStarterKit());
    EXPECT_FALSE(browser->copyKitButton.isVisible());
}

TEST_F(StarterKitOffer, UsedInPlaceItIsListedInEveryBrowserAndRememberedButNeverWritten)
{
    auto first = browserOfferingTheKit();
    auto second = browserOfferingTheKit();
    ASSERT_TRUE(settle(*first));
    ASSERT_TRUE(settle(*second));
    // A snapshot of the kit's files, compared after the drop to show that nothing was added.
    const auto kitListing = installed.listing();

    click(first->useKitButton);
    EXPECT_EQ(LibraryFolders::list(), juce::Array<juce::File>({kit}));
    // The second browser learns of the new library folder later, from the shared settings; two
    // entries are the kit's Kicks and Snares.
    ASSERT_TRUE(pumpUntil([&] { return second->folderList.getNumEntries() == 2; }))
        << "every browser follows";
    for (auto* browser : {first.get(), second.get()})
    {
        EXPECT_EQ(rows(browser->folderList),
                  juce::StringArray({"Kicks (Starter Kit)", "Snares (Starter Kit)"}));
        EXPECT_FALSE(browser->isOfferingStarterKit());
        EXPECT_FALSE(browser->useKitButton.isVisible());
        EXPECT_EQ(browser->getEmptyRootHint(), "");
    }
    EXPECT_TRUE(root.listing().isEmpty()) << "nothing copied";

    // A remembered name is found in the kit, and its folder's files are listed.
    std::vector<Selection> selections;
    first->fileList.onSelect = [&](int audition) {
        selections.push_back({audition, first->fileList.getSelectedFile()});
    };
    // Given only a file name, restore finds it inside the kit folder and lists that folder.
    first->restore("Kick Punch.wav");
    ASSERT_TRUE(pumpUntil([&] { return !selections.empty(); }));
    EXPECT_EQ(selections.back().file, kit.getChildFile("Kicks/Kick Punch.wav"));
    EXPECT_EQ(rows(first->fileList), juce::StringArray({"Kick Deep", "Kick Punch"}));

    // Samples dropped on a kit folder are not copied into it.
    ScopedFolder outside;
    const auto dropped = outside / "Clap.wav";
    writeMonoFile(dropped, decayingTone(2000, 0.05), 44100.0);
    // A drop onto a kit folder starts no copy and explains itself with a notice.
    first->filesDropped({dropped.getFullPathName()}, 10, 10);
    EXPECT_FALSE(first->isCopying());
    EXPECT_TRUE(first->getNotice().contains("only read")) << first->getNotice();
    EXPECT_EQ(installed.listing(), kitListing);

    // A browser opened later lists the kit from the settings.
    auto later = makeBrowser();
    ASSERT_TRUE(settle(*later));
    EXPECT_EQ(rows(later->folderList),
              juce::StringArray({"Kicks (Starter Kit)", "Snares (Starter Kit)"}));
}

TEST_F(StarterKitOffer, CopiedItFillsTheSampleRootAndTheKitStaysAsItWas)
{
    auto browser = browserOfferingTheKit();
    ASSERT_TRUE(settle(*browser));
    const auto kitListing = installed.listing();

    click(browser->copyKitButton);
    // The offer is withdrawn as soon as the copy starts, so a second click cannot start another
    // copy.
    EXPECT_FALSE(browser->isOfferingStarterKit()) << "no second offer while copying";
    // Two folder entries show that the copy has finished and the browser has refreshed.
    ASSERT_TRUE(pumpUntil([&] { return browser->folderList.getNumEntries() == 2; }));
    EXPECT_EQ(root.listing(),
              juce::StringArray({"Kicks", "Kicks/Kick Deep.wav", "Kicks/Kick Punch.wav", "Snares",
                                 "Snares/Snare.wav"}));
    EXPECT_TRUE((root / "Kicks/Kick Punch.wav")
                    .hasIdenticalContentTo(kit.getChildFile("Kicks/Kick Punch.wav")));
    EXPECT_EQ(rows(browser->folderList), juce::StringArray({"Kicks", "Snares"}));
    // Copied files belong to the sample root, so no library folder is remembered.
    EXPECT_TRUE(LibraryFolders::list().isEmpty()) << "a copy is no library folder";
    EXPECT_EQ(installed.listing(), kitListing);
    EXPECT_FALSE(browser->isOfferingStarterKit());
}
