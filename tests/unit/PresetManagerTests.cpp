/*
 * Tests PresetManager against preset files on disk, driven through a live
 * AudioPluginAudioProcessor, covering how presets are listed, saved, loaded and deleted. The
 * fixture makes a ScopedFolder root, a preset folder inside it, and a manager bound to the
 * processor's parameter tree and that folder. Each test writes files with the helpers, calls the
 * manager, and then checks both the folder and the parameter values. Plain tests also cover the
 * static ordering of names and where DataLocations puts its folders.
 */
#include "processor/DataLocations.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIdentifiers.h"
#include "tests/support/FileModes.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>

namespace
{
class PresetManagerTest : public testing::Test
{
protected:
    ScopedFolder root;
    // The test never creates this folder itself; the first test shows that constructing the
    // manager makes it.
    juce::File presets = root / "Pellinax";
    AudioPluginAudioProcessor processor;
    // Must stay declared after processor and presets, because members are built in declaration
    // order and the manager takes both at construction.
    PresetManager manager{processor.parameters, presets};

    // Writes a minimal file with an op root element and creates any missing parent folder, so
    // Sub/Nested.preset lands one level below the preset folder.
    void touch(const juce::String& relativePath) const
    {
        auto file = presets.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText("<op/>");
    }

    // Returns the plain-unit value that set takes, so tests compare the two directly.
    float value(const juce::String& id) const
    {
        return processor.parameters.getRawParameterValue(id)->load();
    }

    // Converts the plain value into the parameter's 0..1 range and notifies the host, as a host
    // automation change would.
    void set(const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }
};
} // namespace

TEST_F(PresetManagerTest, CreatesItsFolderAndListsNothingWhenEmpty)
{
    EXPECT_TRUE(presets.isDirectory());
    // An empty folder lists no names.
    EXPECT_TRUE(manager.getAllPresets().isEmpty());
}

TEST(PresetListing, DefaultIsRotatedToTheFrontKeepingTheOthersInOrder)
{
    struct Case
    {
        juce::StringArray found, listed;
    };
    // Each case pairs the order names arrive in with the order expected afterwards. Only the first
    // exact "Default" moves to the front, and the others keep their relative order. Lowercase
    // "default" is not matched, and a second "Default" stays where it was, so
    // B,A,Default,C,Default becomes Default,B,A,C,Default.
    const Case cases[] = {
        {{"Kick", "Default", "Snare"}, {"Default", "Kick", "Snare"}},
        {{"Kick", "Snare", "Default"}, {"Default", "Kick", "Snare"}},
        {{"Default", "Kick"}, {"Default", "Kick"}},
        {{"Kick", "Snare"}, {"Kick", "Snare"}},
        {{"Kick", "default", "Snare"}, {"Kick", "default", "Snare"}},
        {{"B", "A", "Default", "C", "Default"}, {"Default", "B", "A", "C", "Default"}},
    };
    for (const auto& c : cases)
    {
        // A copy, because moveDefaultToFront rearranges the array it is given.
        auto names = c.found;
        PresetManager::moveDefaultToFront(names);
        // Streaming the input order names the failing case.
        EXPECT_EQ(names, c.listed) << c.found.joinIntoString(",");
    }
}

// Only regular files directly in the folder whose extension is exactly lowercase ".preset" are
// listed, with just that last extension removed.
TEST_F(PresetManagerTest, ListsOnlyPresetFilesDirectlyInTheFolder)
{
    touch("Kick.preset");
    touch("Default.preset");
    touch("Kick.old.preset");
    touch(".hidden.preset");
    touch("default.preset");
    touch("notes.txt");
    touch("Snare.preset.bak");
    touch("Loud.PRESET");
    touch("Sub/Nested.preset");
    presets.getChildFile("Folder.preset").createDirectory();

    const auto listed = manager.getAllPresets();
    // Only the first entry's place is fixed. The rest are sorted case-sensitively before
    // comparing, so the test does not depend on the order the folder returns them in.
    EXPECT_EQ(listed[0], "Default");

    auto sorted = listed;
    sorted.sort(false);
    // Hidden files are listed, and Kick.old keeps its inner dot. Loud.PRESET (wrong case), the
    // nested file, the Folder.preset directory, .bak and .txt are all left out.
    EXPECT_EQ(sorted, juce::StringArray({".hidden", "Default", "Kick", "Kick.old", "default"}));
    // isDefaultPreset compares with case, matching the rotation above.
    EXPECT_FALSE(manager.isDefaultPreset("default"));
    EXPECT_TRUE(manager.isDefaultPreset("Default"));
}

TEST_F(PresetManagerTest, PresetsAreListedByNameIgnoringCaseWithNumbersInNaturalOrder)
{
    // Written in an order the folder will not give back sorted; "Default" stays first.
    for (const auto* name : {"Second", "zeta", "Kick 10", "Alpha", "My Kick 1", "Default", "kick 2",
                             "Kick 2", "beta", "Kick 1"})
        touch(juce::String(name) + ".preset");

    // Default comes first, then names ignoring case (Alpha before beta), with digits compared as
    // numbers (Kick 2 before Kick 10). The two spellings of "Kick 2" come out with the capital
    // first, although "kick 2" was written first.
    EXPECT_EQ(manager.getAllPresets(),
              juce::StringArray({"Default", "Alpha", "beta", "Kick 1", "Kick 2", "kick 2",
                                 "Kick 10", "My Kick 1", "Second", "zeta"}));
}

TEST_F(PresetManagerTest, EveryListedNameCanBeLoadedAndDeleted)
{
    // Names the safe-name rule refuses, and a pipe named like a preset, are not listed.
    touch("Good.preset");
    // A backslash inside the name.
    touch("a\\b.preset");
    // ".preset" would give an empty name, and "...preset" would give "..", since only the final
    // ".preset" is cut off.
    touch(".preset");
    touch("...preset");
    // mkfifo returns 0 once it has made a named pipe; the pipe is not a regular file, so it must
    // not be listed.
    ASSERT_EQ(mkfifo(presets.getChildFile("Pipe.preset").getFullPathName().toRawUTF8(), 0644), 0);

    const auto listed = manager.getAllPresets();
    EXPECT_EQ(listed, juce::StringArray({"Good"}));
    // Any listed name must load and delete, so the listing never offers a name the other calls
    // refuse.
    for (const auto& name : listed)
    {
        EXPECT_TRUE(manager.loadPreset(name)) << name;
        manager.deletePreset(name);
        EXPECT_FALSE(manager.getPresetFile(name).exists()) << name;
    }
}

TEST_F(PresetManagerTest, SaveAndLoadRoundTripParametersAndFileNames)
{
    set("Attack 2", 0.25f);
    set("Pitch 4", -7.5f);
    set("Cut", 1.0f);
    set("Compress", 3.0f);
    auto& state = processor.parameters.state;
    // The chosen sample file names live as properties on the tree's root, beside the parameters.
    // The empty third one must come back empty, not missing.
    state.setProperty(StateIdentifiers::selectedFile[0], "Kick 1.wav", nullptr);
    state.setProperty(StateIdentifiers::selectedFile[1], "Snare.aif", nullptr);
    state.setProperty(StateIdentifiers::selectedFile[2], "", nullptr);

    manager.savePreset("Punchy");
    EXPECT_EQ(manager.getCurrentPreset(), "Punchy");
    EXPECT_TRUE(presets.getChildFile("Punchy.preset").existsAsFile());
    // Counts only files directly in the folder; exactly one means the save left nothing beside the
    // preset.
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, false).size(), 1)
        << "no temporary file is left behind";

    set("Attack 2", 0.0f);
    set("Pitch 4", 0.0f);
    set("Cut", 0.0f);
    set("Compress", 0.0f);
    state.setProperty(StateIdentifiers::selectedFile[0], "Other.wav", nullptr);
    // Changing the current name first makes it visible that loading sets it back.
    manager.setCurrentPreset("Other");

    ASSERT_TRUE(manager.loadPreset("Punchy"));
    EXPECT_EQ(manager.getCurrentPreset(), "Punchy");
    EXPECT_FLOAT_EQ(value("Attack 2"), 0.25f);
    EXPECT_FLOAT_EQ(value("Pitch 4"), -7.5f);
    EXPECT_FLOAT_EQ(value("Cut"), 1.0f);
    EXPECT_FLOAT_EQ(value("Compress"), 3.0f);
    const auto& loaded = processor.parameters.state;
    EXPECT_EQ(loaded[StateIdentifiers::selectedFile[0]].toString(), "Kick 1.wav");
    EXPECT_EQ(loaded[StateIdentifiers::selectedFile[1]].toString(), "Snare.aif");
    EXPECT_EQ(loaded[StateIdentifiers::selectedFile[2]].toString(), "");
}

TEST_F(PresetManagerTest, PresetFileIsTheTreesXmlWithHeaderCrLfAndTwoSpaceIndent)
{
    processor.parameters.state.setProperty(StateIdentifiers::selectedFile[0],
                                           "A Rather Long Kick Sample Name.wav", nullptr);
    processor.parameters.state.setProperty(StateIdentifiers::selectedFile[1], "Snare.wav", nullptr);
    processor.parameters.state.setProperty(StateIdentifiers::selectedFile[2], "Hat.wav", nullptr);
    manager.savePreset("Format");
    const auto text = presets.getChildFile("Format.preset").loadFileAsString();

    // An XML declaration, then a blank line, then the op root.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<op "));
    EXPECT_TRUE(text.endsWith("</op>\r\n"));
    // Removing every CR LF pair must leave no bare LF.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line ends in CR LF";
    EXPECT_TRUE(text.contains("\r\n  <PARAM id=\"Attack 1\" value=\"0.0\"/>\r\n"));
    // Cut immediately followed by Quality pins the order of adjacent parameters.
    EXPECT_TRUE(text.contains("\r\n  <PARAM id=\"Cut\" value=\"0.0\"/>\r\n  <PARAM "
                              "id=\"Quality\" value=\"1.0\"/>\r\n"));
    EXPECT_TRUE(text.contains("\r\n  <PARAM id=\"Overlap\" value=\"0.0\"/>\r\n</op>"));

    // The root's attributes are wrapped once the line passes 60 columns.
    const auto rootLine = text.fromFirstOccurrenceOf("\r\n\r\n", false, false)
                              .upToFirstOccurrenceOf("\r\n", false, false);
    // The root line starts with sampleShaping and the first file. The long first file name pushes
    // the line past 60 columns, so the third file attribute moves to a later line.
    EXPECT_TRUE(rootLine.startsWith(
        "<op sampleShaping=\"2\" selectedFile1=\"A Rather Long Kick Sample Name.wav\""))
        << rootLine;
    EXPECT_FALSE(rootLine.contains("selectedFile3"));

    // Parameters follow the host's order.
    EXPECT_LT(text.indexOf("\"Attack 4\""), text.indexOf("\"Decay 1\""));
    // Parameters are written in the host's order.
    EXPECT_LT(text.indexOf("\"Lock 3\""), text.indexOf("\"Compress\""));
}

TEST_F(PresetManagerTest, SavingReplacesAnExistingFileAndDeletingEmptiesTheCurrentName)
{
    manager.savePreset("Kick");
    set("Gain 1", -6.0f);
    // Saving under an existing name replaces the file; the reload reads -6, not the first save's
    // value.
    manager.savePreset("Kick");
    set("Gain 1", 0.0f);
    ASSERT_TRUE(manager.loadPreset("Kick"));
    EXPECT_FLOAT_EQ(value("Gain 1"), -6.0f);

    manager.deletePreset("Kick");
    EXPECT_FALSE(presets.getChildFile("Kick.preset").exists());
    // Deleting the current preset empties the current name.
    EXPECT_EQ(manager.getCurrentPreset(), "");

    touch("Snare.preset");
    manager.setCurrentPreset("Snare");
    // Deleting any name, even one with no file, also empties the current name while Snare stays on
    // disk.
    manager.deletePreset("Missing");
    EXPECT_EQ(manager.getCurrentPreset(), "");
    EXPECT_EQ(manager.getAllPresets(), juce::StringArray({"Snare"}));
}

TEST_F(PresetManagerTest, LoadingAMissingUnreadableOrForeignFileChangesNothing)
{
    set("Gain 3", 4.0f);
    manager.setCurrentPreset("Current");
    // Cut off mid-attribute, so it does not parse.
    presets.getChildFile("Broken.preset").replaceWithText("<op><PARAM id=");
    // Well-formed, but its root is not op, so it is refused even though it holds a matching PARAM.
    presets.getChildFile("Foreign.preset")
        .replaceWithText("<other><PARAM id=\"Gain 3\" value=\"-9\"/></other>");

    for (const auto* name : {"Missing", "Broken", "Foreign"})
    {
        EXPECT_FALSE(manager.loadPreset(name)) << name;
        EXPECT_FLOAT_EQ(value("Gain 3"), 4.0f) << name;
        EXPECT_EQ(manager.getCurrentPreset(), "Current") << name;
        // The state tree keeps its op root, so a foreign document never replaces it.
        EXPECT_EQ(processor.parameters.state.getType().toString(), "op") << name;
    }
}

TEST_F(PresetManagerTest, UnsafeNamesNeverTouchAFileOutsideTheFolder)
{
    // A file just outside the preset folder that a traversal would reach.
    const auto outside = root / "victim.preset";
    outside.replaceWithText("<op/>");
    // A snapshot of the whole root tree, compared after every attempt, shows nothing was created,
    // changed or removed.
    const auto before = root.listing();

    manager.setCurrentPreset("Current");
    for (const auto* name :
         {"", ".", "..", "../victim", "Sub/Name", "/tmp/absolute", "..\\victim", "../../escape"})
    {
        SCOPED_TRACE(std::string("name: '") + name + "'");
        // savePreset returns a juce::Result, and each of these names must fail.
        EXPECT_TRUE(manager.savePreset(name).failed());
        EXPECT_EQ(manager.getCurrentPreset(), "Current") << "a failed save changes nothing";
        EXPECT_EQ(root.listing(), before);
        EXPECT_FALSE(manager.loadPreset(name));
        manager.deletePreset(name);
        EXPECT_TRUE(outside.existsAsFile());
        // Restores the name, because deletePreset empties it even when it deletes nothing.
        manager.setCurrentPreset("Current");
    }
    // The absolute name must not produce a file at its own absolute location.
    EXPECT_FALSE(juce::File("/tmp/absolute.preset").exists());
}

TEST_F(PresetManagerTest, AFailedSaveSaysWhyAndLeavesTheFolderAndTheCurrentNameAsTheyWere)
{
    set("Gain 1", -6.0f);
    ASSERT_TRUE(manager.savePreset("Kick").wasOk());
    const auto kept = presets.getChildFile("Kick.preset").loadFileAsString();
    set("Gain 1", 3.0f);

    // A name longer than a file name can be (even the root user cannot write it).
    const auto tooLong = juce::String::repeatedString("Kick", 80);
    // 80 repeats of "Kick" makes 320 characters before ".preset".
    const auto tooLongResult = manager.savePreset(tooLong);
    EXPECT_TRUE(tooLongResult.failed());
    // The message starts with "cannot write" followed by the quoted path.
    EXPECT_TRUE(tooLongResult.getErrorMessage().startsWith("cannot write \""))
        << tooLongResult.getErrorMessage();
    EXPECT_EQ(manager.getCurrentPreset(), "Kick");
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, false).size(), 1)
        << "nothing was written, no temporary file is left";
    // The earlier Kick preset stays byte for byte as saved.
    EXPECT_EQ(presets.getChildFile("Kick.preset").loadFileAsString(), kept);

    // The folder has gone since the plug-in started.
    ASSERT_TRUE(presets.deleteRecursively());
    const auto noFolder = manager.savePreset("Kick");
    // With the folder gone, the save reports the full folder path. It does not recreate the
    // folder, as the last check shows, and the current name stays Kick.
    EXPECT_EQ(noFolder.getErrorMessage(),
              "the folder \"" + presets.getFullPathName() + "\" does not exist");
    EXPECT_EQ(manager.getCurrentPreset(), "Kick");
    EXPECT_FALSE(presets.exists());
}

TEST_F(PresetManagerTest, DeletingTellsWhetherTheFileIsGone)
{
    ASSERT_TRUE(manager.savePreset("Kick").wasOk());
    // deletePreset returns true whenever no such file remains afterwards: after deleting one, when
    // none existed, and when the name is refused.
    EXPECT_TRUE(manager.deletePreset("Kick"));
    EXPECT_TRUE(manager.deletePreset("Missing")) << "nothing of that name is left";
    EXPECT_TRUE(manager.deletePreset("../outside")) << "an unsafe name deletes nothing";
}

// A host that moved parameters between their steps (a switch at 0.3 reads "off") reads
// exactly the preset's values after a load, and is told of every change.
TEST_F(PresetManagerTest, LoadingSetsEveryParameterExactlyAndTellsTheHost)
{
    // Records the index of each parameter reported changed; the set ignores repeats.
    struct HostView : juce::AudioProcessorListener
    {
        std::set<int> changed;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
        {
            changed.insert(index);
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    } host;

    // A fixed seed makes both random passes the same on every run.
    juce::Random random(7);
    const auto setEveryParameterAtRandom = [&]
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost(random.nextFloat());
    };

    setEveryParameterAtRandom();
    ASSERT_TRUE(manager.savePreset("Random").wasOk());
    // The saved file is parsed separately so the expected values come from disk, not from the
    // manager.
    const auto preset = juce::XmlDocument::parse(presets.getChildFile("Random.preset"));
    ASSERT_NE(preset, nullptr);

    // A second random pass leaves most parameters away from the preset's values.
    setEveryParameterAtRandom();
    std::vector<float> before;
    for (auto* p : processor.getParameters())
        before.push_back(p->getValue());
    // The listener is attached only around the load, so it records just the changes the load
    // makes.
    processor.addListener(&host);
    ASSERT_TRUE(manager.loadPreset("Random"));
    processor.removeListener(&host);

    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(p, nullptr);
        const auto* child = preset->getChildByAttribute("id", p->getParameterID());
        ASSERT_NE(child, nullptr) << p->getParameterID();
        // The preset stores plain values. Converting each back to 0..1 and requiring exact
        // equality means loading must not shift a value by rounding.
        const float expected =
            p->convertTo0to1(static_cast<float>(child->getDoubleAttribute("value")));
        EXPECT_EQ(p->getValue(), expected) << p->getParameterID();
        // Only parameters whose value actually changed must have been reported.
        if (before[static_cast<std::size_t>(i)] != expected)
        {
            EXPECT_EQ(host.changed.count(i), 1u) << p->getParameterID() << " was not told";
        }
    }
}

TEST_F(PresetManagerTest, NamesWithUnusualCharactersStayInsideTheFolder)
{
    // A leading tilde, a colon and question mark, three dots, a leading dot and non-ASCII letters
    // are all accepted. "." and ".." are refused, as the unsafe-name test shows.
    for (const auto* utf8 : {"~home", "Kick: Tight?", "...", ".dot", "Ünïcödé"})
    {
        const auto name = juce::String::fromUTF8(utf8);
        SCOPED_TRACE(utf8);
        manager.savePreset(name);
        // The expected path is built by joining strings, so the name goes through no path handling
        // before the check.
        EXPECT_TRUE(juce::File(presets.getFullPathName() + "/" + name + ".preset").existsAsFile());
        EXPECT_TRUE(manager.loadPreset(name));
    }
    // Each of the five names is listed once.
    EXPECT_EQ(manager.getAllPresets().size(), 5);
}

TEST(DataLocations, PresetFolderAndSampleRootLiveInTheUsersDocuments)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // Documents must lie inside home, which here is a temporary one.
    EXPECT_TRUE(documents.isAChildOf(home)) << "tests run in a temporary home";
    EXPECT_EQ(DataLocations::pellinaxFolder(), documents.getChildFile("Pellinax"));
    EXPECT_EQ(DataLocations::sampleRoot(), documents.getChildFile("Pellinax/Samples"));

    AudioPluginAudioProcessor processor;
    // Constructing a processor alone makes the folder.
    EXPECT_EQ(processor.presetManager.getPresetDirectory(), DataLocations::pellinaxFolder());
    EXPECT_TRUE(DataLocations::pellinaxFolder().isDirectory());
}

TEST(DataLocations, FollowTheXdgDocumentsSetting)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto settings = home.getChildFile(".config/user-dirs.dirs");
    settings.getParentDirectory().createDirectory();
    // Points the XDG documents folder at $HOME/Papers.
    settings.replaceWithText("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    home.getChildFile("Papers").createDirectory();

    EXPECT_EQ(DataLocations::pellinaxFolder(), home.getChildFile("Papers/Pellinax"));
    // Removed after the check, and EXPECT does not abort, so later tests see the default documents
    // folder.
    settings.deleteFile();
}

TEST_F(PresetManagerTest, ASavedPresetKeepsTheModeOfTheFileItReplaces)
{
    // The FileModes helper checks that replacing an existing preset file keeps that file's
    // permission bits.
    expectReplacedFilesKeepTheirModes(
        {presets.getChildFile("Kick.preset")},
        [&] { EXPECT_TRUE(manager.savePreset("Kick").wasOk()); }, "a saved preset");
}
