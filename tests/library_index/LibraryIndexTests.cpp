// The library index over real nested folders: what a scan finds, how it follows files that
// are added, removed, renamed and changed, searching, a database kept on disk and rebuilt
// when damaged, link loops, and one index shared by every instance of a process.

#include "library_index/IndexStore.h"
#include "library_index/LibraryIndex.h"
#include "sample_library/SampleFormats.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::File operator/(const juce::File& folder, const juce::String& path)
{
    return folder.getChildFile(path);
}

bool isSample(const char* name)
{
    return SampleFormats::hasSampleExtension(juce::String::fromUTF8(name));
}

/** A file of a few bytes: the index looks at names, sizes and times only. */
juce::File touch(const juce::File& file, const juce::String& content = "x")
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(content);
    return file;
}

juce::StringArray sorted(juce::StringArray paths)
{
    paths.sort(false);
    return paths;
}

juce::StringArray names(const std::vector<IndexStore::IndexedFile>& files)
{
    juce::StringArray list;
    for (const auto& entry : files)
        list.add(entry.file.getFileName());
    return list;
}

struct IndexFixture : testing::Test
{
    ScopedFolder home;
    juce::File library = home / "Drums";
    juce::File database = home / "cache/library-index.sqlite";
    std::atomic<bool> stop{false};

    IndexStore::Changes scan(IndexStore& store) { return store.scan({library}, stop); }
};
} // namespace

TEST_F(IndexFixture, ScansNestedFoldersAndFollowsAddedRemovedRenamedAndChangedFiles)
{
    const auto kick = touch(library / "Vendor/Pack 1/Kicks/bd_01.flac");
    touch(library / "Vendor/Pack 1/Kicks/BD_03.aiff");
    touch(library / "Vendor/Pack 2/Hats/Closed/VP Hat 1 Cl.flac");
    touch(library / "Loose Snare.WAV");
    touch(library / "Vendor/readme.txt");
    touch(library / "Vendor/.hidden/secret.wav");
    const auto unicode =
        touch(library / juce::CharPointer_UTF8(
                            "Kl\xc3\xa4nge/\xe5\xa4\xaa\xe9\xbc\x93 \xf0\x9f\xa5\x81.ogg"));

    IndexStore store(database, isSample);
    ASSERT_EQ(store.getProblem(), "");
    auto changes = scan(store);
    EXPECT_EQ(changes.added.size(), 5) << changes.added.joinIntoString("\n");
    EXPECT_TRUE(changes.removed.isEmpty() && changes.changed.isEmpty());
    EXPECT_EQ(store.countFiles(), 5);
    EXPECT_TRUE(changes.added.contains(unicode.getFullPathName()));

    // A second scan of an unchanged library changes nothing.
    changes = scan(store);
    EXPECT_TRUE(changes.added.isEmpty() && changes.removed.isEmpty() && changes.changed.isEmpty());

    // Added, removed, renamed, changed.
    const auto added = touch(library / "Vendor/Pack 2/Hats/Open/VP Hat 2 Op.wav");
    ASSERT_TRUE((library / "Loose Snare.WAV").deleteFile());
    const auto renamed = library / "Vendor/Pack 1/Kicks/bd_01 tight.flac";
    ASSERT_TRUE(kick.moveFileTo(renamed));
    touch(library / "Vendor/Pack 1/Kicks/BD_03.aiff", "longer content now");

    changes = scan(store);
    EXPECT_EQ(sorted(changes.added),
              sorted(juce::StringArray(added.getFullPathName(), renamed.getFullPathName())));
    EXPECT_EQ(sorted(changes.removed),
              sorted(juce::StringArray((library / "Loose Snare.WAV").getFullPathName(),
                                       kick.getFullPathName())));
    EXPECT_EQ(changes.changed,
              juce::StringArray({(library / "Vendor/Pack 1/Kicks/BD_03.aiff").getFullPathName()}));
    EXPECT_EQ(store.countFiles(), 5);

    // Every indexed file with its library, size and time, for readers that join the index.
    int visited = 0;
    store.forEachFile(
        [&](const IndexStore::IndexedFile& entry)
        {
            ++visited;
            EXPECT_EQ(entry.library, library);
            EXPECT_TRUE(entry.file.isAChildOf(library));
            EXPECT_EQ(entry.size, entry.file.getSize());
            // In milliseconds (the framework's own file times are whole seconds here).
            EXPECT_NEAR(static_cast<double>(entry.modified),
                        static_cast<double>(entry.file.getLastModificationTime().toMilliseconds()),
                        1000.0);
        });
    EXPECT_EQ(visited, 5);
}

TEST_F(IndexFixture, SearchMatchesEveryWordInAnyOrderAndCaseAndNamesTheFolder)
{
    touch(library / "Vendor/Kicks/bd_01.flac");
    touch(library / "Vendor/Kicks/BD_03.aiff");
    touch(library / "Vendor/Hats/VP Hat 1 Cl.flac");
    touch(library / "Vendor/Hats/VP Hat 2 Op.flac");
    touch(library / juce::CharPointer_UTF8("Vendor/\xc3\x84rger/Gro\xc3\x9f Kick.wav"));
    IndexStore store(database, isSample);
    scan(store);

    struct Case
    {
        juce::String text;
        juce::StringArray found;
    };
    const auto utf8 = [](const char* text) { return juce::String::fromUTF8(text); };
    const Case cases[] = {
        {"bd", {"bd_01.flac", "BD_03.aiff"}},
        {"CL hat", {"VP Hat 1 Cl.flac"}},
        {"hat vp", {"VP Hat 1 Cl.flac", "VP Hat 2 Op.flac"}},
        {"kicks 03", {"BD_03.aiff"}}, // a folder's name is a word of the path
        {utf8("\xc3\xa4rger GRO\xc3\x9f"), juce::StringArray(utf8("Gro\xc3\x9f Kick.wav"))},
        {"snare", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(store.search(c.text, 100, {library})), c.found) << c.text;

    EXPECT_EQ(store.search("flac", 2, {library}).size(), 2u) << "at most the limit";
    EXPECT_TRUE(store.search("bd", 100, {home / "Elsewhere"}).empty())
        << "only the libraries asked for";
}

TEST_F(IndexFixture, IsKeptOnDiskAndAMissingLibraryKeepsItsEntriesUntilItIsTakenOffTheList)
{
    touch(library / "Kicks/Kick.wav");
    const auto other = home / "Other";
    touch(other / "Snares/Snare.wav");
    {
        IndexStore store(database, isSample);
        store.scan({library, other}, stop);
    }
    ASSERT_TRUE(database.existsAsFile());

    // A new process finds the index at once, before any scan.
    IndexStore store(database, isSample);
    EXPECT_EQ(names(store.search("kick", 10, {library})), juce::StringArray({"Kick.wav"}));

    // An unplugged drive: its entries stay, and come back to use when it does.
    const auto unplugged = home / "Other (unplugged)";
    ASSERT_TRUE(other.moveFileTo(unplugged));
    auto changes = store.scan({library, other}, stop);
    EXPECT_EQ(changes.missingLibraries, juce::StringArray({other.getFullPathName()}));
    EXPECT_TRUE(changes.removed.isEmpty());
    EXPECT_EQ(store.countFiles(), 2);

    // A library taken off the list loses its entries.
    changes = store.scan({library}, stop);
    EXPECT_EQ(changes.removed,
              juce::StringArray({other.getChildFile("Snares/Snare.wav").getFullPathName()}));
    EXPECT_EQ(store.countFiles(), 1);
}

TEST_F(IndexFixture, ADamagedOrForeignDatabaseIsRebuiltFromTheFiles)
{
    touch(library / "Kicks/Kick.wav");
    for (const char* damage : {"garbage", "truncated", "other schema"})
    {
        {
            IndexStore store(database, isSample);
            scan(store);
        }
        const juce::String what(damage);
        if (what == "garbage")
            database.replaceWithText(juce::String::repeatedString("not a database ", 500));
        else if (what == "truncated")
        {
            juce::MemoryBlock bytes;
            database.loadFileAsData(bytes);
            bytes.setSize(bytes.getSize() / 2 + 7);
            // Damage the header as well, where SQLite looks first.
            static_cast<char*>(bytes.getData())[5] ^= 0x5a;
            database.replaceWithData(bytes.getData(), bytes.getSize());
        }
        else
        {
            Sqlite::Connection foreign(database);
            foreign.exec("PRAGMA user_version = 99");
        }

        IndexStore store(database, isSample);
        EXPECT_EQ(store.getProblem(), "") << damage;
        const auto changes = scan(store);
        EXPECT_EQ(changes.problem, "") << damage;
        EXPECT_EQ(names(store.search("kick", 10, {library})), juce::StringArray({"Kick.wav"}))
            << damage;
    }
}

TEST_F(IndexFixture, LinkLoopsEndAndVanishingOrUnreadableEntriesAreSkipped)
{
    touch(library / "Kits/A/Kick.wav");
    ASSERT_EQ(symlink("..", (library / "Kits/A/Up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(symlink((library / "Kits").getFullPathName().toRawUTF8(),
                      (library / "Kits/A/Again").getFullPathName().toRawUTF8()),
              0);
    ASSERT_EQ(
        symlink("nowhere.wav", (library / "Kits/A/Dangling.wav").getFullPathName().toRawUTF8()), 0);
    // A folder of 50,000 names, a few of them samples.
    const auto crowded = library / "Crowded";
    crowded.createDirectory();
    for (int i = 0; i < 50000; ++i)
    {
        const auto path =
            crowded.getFullPathName() + "/n" + juce::String(i) + (i % 1000 == 0 ? ".wav" : ".txt");
        close(open(path.toRawUTF8(), O_CREAT | O_WRONLY, 0644));
    }

    IndexStore store(database, isSample);
    const auto changes = scan(store);
    EXPECT_FALSE(changes.cancelled);
    EXPECT_EQ(store.countFiles(), 1 + 50) << "each file once, through any number of links";

    // A scan asked to stop ends early and keeps what it wrote.
    std::atomic<bool> stopNow{true};
    EXPECT_TRUE(store.scan({library}, stopNow).cancelled);
    EXPECT_EQ(store.countFiles(), 51);
}

TEST(SharedLibraryIndex, EveryInstanceOfAProcessSharesOneIndexAndOneScan)
{
    ScopedFolder home;
    touch(home / "Drums/Kicks/Kick.wav");
    LibraryIndex::Config config;
    config.database = home / "index.sqlite";
    config.libraries = [&] { return juce::Array<juce::File>{home / "Drums"}; };
    config.isSample = isSample;

    std::vector<std::shared_ptr<LibraryIndex>> instances;
    for (int i = 0; i < 16; ++i)
        instances.push_back(LibraryIndex::shared(config));
    for (const auto& instance : instances)
        EXPECT_EQ(instance.get(), instances.front().get());

    for (int i = 0; i < 500 && instances.front()->getScansDone() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(instances.front()->getScansDone(), 1) << "sixteen instances, one scan";
    EXPECT_EQ(names(instances.front()->search("kick", 10)), juce::StringArray({"Kick.wav"}));

    // A scan on request sees a new file.
    touch(home / "Drums/Kicks/Kick 2.wav");
    instances.front()->requestScan();
    for (int i = 0; i < 500 && instances.front()->getScansDone() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(instances.front()->getLastChanges().added.size(), 1);
    EXPECT_EQ(instances.front()->search("kick", 10).size(), 2u);
}

TEST(LibraryIndexThreads, SearchesAndFolderListingsNeverReadTheSettingsNorTheDisk)
{
    // The libraries as the settings file gives them, counted per thread: a search and a
    // listing of the files below a folder come from memory, however often they are made.
    ScopedFolder home;
    for (const auto* path :
         {"Drums/Kits/Rock/bd_01.wav", "Drums/Kits/Rock/Deep/sd.flac", "Drums/Kitsch/x.wav"})
        touch(home / path);
    std::atomic<int> readsElsewhere{0}, readsHere{0};
    const auto caller = std::this_thread::get_id();
    LibraryIndex::Config config;
    config.database = home / "index.sqlite";
    config.libraries = [&]
    {
        ++(std::this_thread::get_id() == caller ? readsHere : readsElsewhere);
        return juce::Array<juce::File>{home / "Drums", home / "Unplugged"};
    };
    config.isSample = isSample;
    LibraryIndex index(config);
    for (int i = 0; i < 500 && (index.getScansDone() == 0 || !index.isSearchReady()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(index.getScansDone(), 1);

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(names(index.search("rock", 10)), juce::StringArray({"bd_01.wav", "sd.flac"}));
    EXPECT_EQ(readsHere.load(), 0) << "the index's thread knows which libraries are there";
    EXPECT_GT(readsElsewhere.load(), 0);
    EXPECT_EQ(index.presentLibraries(), juce::Array<juce::File>{home / "Drums"})
        << "a library that is not there is not searched";

    const auto below = index.filesBelow(home / "Drums/Kits", 100);
    EXPECT_EQ(sorted(names(below)), juce::StringArray({"bd_01.wav", "sd.flac"}))
        << "at any depth, never a sibling sharing the name's start (Kitsch)";
    EXPECT_EQ(index.filesBelow(home / "Drums/Kits", 1).size(), 1u);
    EXPECT_TRUE(index.filesBelow(home / "Elsewhere", 100).empty());
    // Drawn at random (the spin over subfolders of a vast folder): each file below can come,
    // never one beside the folder.
    juce::Random random(7);
    std::set<juce::String> drawn;
    for (int i = 0; i < 64; ++i)
        for (const auto& file : index.filesBelow(home / "Drums/Kits", 1, &random))
            drawn.insert(file.file.getFileName());
    EXPECT_EQ(drawn, (std::set<juce::String>{"bd_01.wav", "sd.flac"}));
    EXPECT_EQ(index.filesBelow(home / "Drums/Kits", 5, &random).size(), 2u);

    // After a request (the library folders changed), the next search looks once itself.
    index.requestScan();
    index.search("rock", 10);
    EXPECT_LE(readsHere.load(), 1);
}

TEST(LibraryIndexThreads, AFolderIsListedFromMemoryAsItsFilesListIt)
{
    // The library view's listing, counted in the index's memory: the files directly in the
    // folder, each subfolder with the samples at any depth below it, never a sibling sharing
    // the name's start, and a file held by two nested libraries counted once. It must agree
    // with the listing made from the files themselves, which is what the index answers with
    // before its names are in memory.
    ScopedFolder home;
    for (const auto* path :
         {"Drums/top.wav", "Drums/Kits/hh.wav", "Drums/Kits/Rock/bd_01.wav",
          "Drums/Kits/Rock/Deep/sd.flac", "Drums/Kits/Jazz/ride.aiff", "Drums/Kitsch/x.wav"})
        touch(home / path);
    LibraryIndex::Config config;
    config.database = home / "index.sqlite";
    config.libraries = [&] { return juce::Array<juce::File>{home / "Drums", home / "Drums/Kits"}; };
    config.isSample = isSample;
    LibraryIndex index(config);
    for (int i = 0; i < 500 && (index.getScansDone() == 0 || !index.isSearchReady()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(index.isSearchReady());

    using Counts = std::map<juce::String, int>;
    const auto subfolders = [](const FolderListing& listing)
    {
        Counts counts;
        for (const auto& subfolder : listing.subfolders)
            counts[subfolder.name] += subfolder.samples;
        return counts;
    };
    struct Case
    {
        const char* folder;
        int samples;
        juce::StringArray files;
        Counts subfolders;
    };
    const Case cases[] = {
        {"Drums", 6, {"top.wav"}, {{"Kits", 4}, {"Kitsch", 1}}},
        {"Drums/Kits", 4, {"hh.wav"}, {{"Jazz", 1}, {"Rock", 2}}},
        {"Drums/Kits/Rock", 2, {"bd_01.wav"}, {{"Deep", 1}}},
        {"Drums/Kits/Rock/Deep", 1, {"sd.flac"}, {}},
        {"Drums/Kit", 0, {}, {}},
        {"Elsewhere", 0, {}, {}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.folder);
        const auto folder = home / test.folder;
        const auto listing = index.listFolder(folder, 100);
        EXPECT_EQ(listing.samples, test.samples);
        EXPECT_EQ(sorted(names(listing.files)), test.files);
        EXPECT_EQ(subfolders(listing), test.subfolders);
        EXPECT_EQ(index.listFolder(folder, 0).samples, test.samples);
        EXPECT_TRUE(index.listFolder(folder, 0).files.empty());

        const auto fromFiles = FolderListing::fromFiles(folder, index.filesBelow(folder, 100), 100);
        EXPECT_EQ(fromFiles.samples, listing.samples);
        EXPECT_EQ(sorted(names(fromFiles.files)), sorted(names(listing.files)));
        EXPECT_EQ(subfolders(fromFiles), subfolders(listing));
    }
}
