#include "processor/DataLocations.h"
#include "processor/PluginProcessor.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/SamplePlace.h"
#include "sample_library/SampleRoot.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "tools/common/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>

namespace
{
/** Runs the message loop until the condition holds, for at most two seconds. */
template <typename Condition>
bool pumpUntil(Condition&& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        MessageLoop::runFor(10);
    return condition();
}

void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

float renderNote(AudioPluginAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    processor.processBlock(buffer, midi);
    return buffer.getMagnitude(0, 512);
}

/** Plays a note and renders until the hit has ended (at most ten seconds). */
void playHit(AudioPluginAudioProcessor& processor)
{
    renderNote(processor);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer none;
    for (int block = 0; block < 1000 && processor.engine.isPlaying(); ++block)
        processor.processBlock(buffer, none);
}

/** A state that names the three layers' sample files. */
juce::MemoryBlock stateNaming(const std::array<juce::String, 3>& names)
{
    AudioPluginAudioProcessor source;
    for (int n = 0; n < 3; ++n)
        source.setSelectedFileName(n, names[static_cast<std::size_t>(n)]);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    return state;
}

/** A sample root inside the test's own home folder, where the processor looks by default. */
struct SampleRootFixture : testing::Test
{
    juce::File root = DataLocations::sampleRoot();

    void SetUp() override { root.deleteRecursively(); }
    void TearDown() override { root.deleteRecursively(); }

    juce::File sample(const juce::String& path, int frames = 8000, double rate = 44100.0)
    {
        const auto file = root.getChildFile(path);
        writeMonoFile(file, decayingTone(frames, 0.01), rate);
        return file;
    }
};
} // namespace

TEST_F(SampleRootFixture, ListsFoldersAndSamplesInTheBrowsersOrder)
{
    sample("snares/b.wav");
    sample("Kicks 10/a.wav");
    sample("Kicks 9/a.wav");
    sample(".hidden/a.wav");
    sample("Kicks 9/c.aif");
    sample("Kicks 9/d.aiff");
    sample("Kicks 9/e.WAV");
    root.getChildFile("Kicks 9/notes.txt").replaceWithText("x");

    juce::StringArray names;
    for (const auto& folder : SampleRoot::folders(root))
        names.add(folder.getFileName());
    EXPECT_EQ(names, juce::StringArray({"Kicks 9", "Kicks 10", "snares"}));

    names.clear();
    for (const auto& file : SampleRoot::samplesIn(root.getChildFile("Kicks 9")))
        names.add(file.getFileName());
    EXPECT_EQ(names, juce::StringArray({"a.wav", "c.aif", "d.aiff", "e.WAV"}));
}

TEST_F(SampleRootFixture, FindsANameInTheFirstFolderThatHoldsIt)
{
    sample("B Snares/Hit.wav");
    sample("A Kicks/Hit.wav");
    sample("A Kicks/Only.wav");
    EXPECT_EQ(SampleRoot::find(root, "Hit.wav"), root.getChildFile("A Kicks/Hit.wav"));
    EXPECT_EQ(SampleRoot::find(root, "Only.wav"), root.getChildFile("A Kicks/Only.wav"));

    // The extension's case does not matter, as in the browser's filter; the name must match.
    sample("B Snares/Loud.WAV");
    sample("B Snares/Tom.Aif");
    EXPECT_EQ(SampleRoot::find(root, "Loud.WAV"), root.getChildFile("B Snares/Loud.WAV"));
    EXPECT_EQ(SampleRoot::find(root, "Tom.Aif"), root.getChildFile("B Snares/Tom.Aif"));
    for (const auto* name :
         {"", "Missing.wav", "..", "../A Kicks/Hit.wav", "A Kicks/Hit.wav", "~", "hit.wav"})
        EXPECT_EQ(SampleRoot::find(root, name), juce::File()) << name;
}

TEST_F(SampleRootFixture, ARestoredStateIsHeardWithoutAnEditor)
{
    sample("Kicks/Kick 1.wav");
    sample("Snares/Snare.wav");
    const auto state = stateNaming({"Kick 1.wav", "Snare.wav", "Nowhere.wav"});
    const auto messageThread = std::this_thread::get_id();

    // On the message thread the restore returns with the files loaded, and the first note
    // plays them.
    {
        AudioPluginAudioProcessor processor;
        processor.prepareToPlay(44100.0, 512);
        std::vector<int> restored;
        processor.sampleLayers.onFileRestored = [&](int layer, const juce::File&)
        { restored.push_back(layer); };
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));

        EXPECT_EQ(restored, (std::vector<int>{0, 1}));
        EXPECT_EQ(processor.sampleLayers.getLayer(0).getFile(),
                  root.getChildFile("Kicks/Kick 1.wav"));
        EXPECT_TRUE(processor.sampleLayers.getLayer(1).hasFile());
        EXPECT_FALSE(processor.sampleLayers.getLayer(2).hasFile());
        EXPECT_EQ(processor.getSelectedFileName(2), "Nowhere.wav")
            << "kept and saved again as it was";
        EXPECT_GT(renderNote(processor), 0.01f);
    }

    // From a host's thread the loading goes to the message thread, whose callbacks follow.
    {
        AudioPluginAudioProcessor processor;
        std::vector<std::thread::id> callbackThreads;
        processor.sampleLayers.onFileRestored = [&](int, const juce::File&)
        { callbackThreads.push_back(std::this_thread::get_id()); };
        std::thread host(
            [&]
            { processor.setStateInformation(state.getData(), static_cast<int>(state.getSize())); });
        host.join();
        EXPECT_FALSE(processor.sampleLayers.getLayer(0).hasFile()) << "not on the host's thread";

        ASSERT_TRUE(pumpUntil([&] { return callbackThreads.size() == 2; }));
        EXPECT_TRUE(processor.sampleLayers.getLayer(0).hasFile());
        EXPECT_TRUE(processor.sampleLayers.getLayer(1).hasFile());
        for (const auto& id : callbackThreads)
            EXPECT_EQ(id, messageThread);
        EXPECT_GT(renderNote(processor), 0.01f);
    }
}

// A library folder (the starter kit used where it is installed) is read in place: a restore
// finds a name there after the sample root's folders, and the list survives in the settings.
TEST_F(SampleRootFixture, ARestoreFindsSamplesInTheLibraryFoldersAfterTheSampleRoot)
{
    const auto library = root.getSiblingFile("Read Only Kit");
    library.deleteRecursively();
    const auto settings = LibraryFolders::settingsFile();
    settings.deleteFile();
    writeMonoFile(library.getChildFile("Kicks/Kick Kit.wav"), decayingTone(8000, 0.01), 44100.0);
    writeMonoFile(library.getChildFile("Kicks/Both.wav"), decayingTone(8000, 0.02), 44100.0);
    sample("Mine/Both.wav");
    library.getChildFile("Kicks").setReadOnly(true, true);

    EXPECT_TRUE(LibraryFolders::list().isEmpty());
    const auto before = stateNaming({"Kick Kit.wav", "Both.wav", {}});
    {
        AudioPluginAudioProcessor processor;
        processor.setStateInformation(before.getData(), static_cast<int>(before.getSize()));
        EXPECT_FALSE(processor.sampleLayers.getLayer(0).hasFile()) << "no library folder yet";
    }

    ASSERT_EQ(LibraryFolders::add(library), "");
    ASSERT_EQ(LibraryFolders::add(library), "") << "added once";
    EXPECT_EQ(LibraryFolders::list(), juce::Array<juce::File>({library}));
    EXPECT_TRUE(settings.getFullPathName().startsWith(
        juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", "") + "/Pellinax/"));

    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(44100.0, 512);
    processor.setStateInformation(before.getData(), static_cast<int>(before.getSize()));
    EXPECT_EQ(processor.sampleLayers.getLayer(0).getFile(),
              library.getChildFile("Kicks/Kick Kit.wav"));
    EXPECT_EQ(processor.sampleLayers.getLayer(1).getFile(), root.getChildFile("Mine/Both.wav"))
        << "the sample root comes first";
    EXPECT_GT(renderNote(processor), 0.01f);

    // A damaged settings file reads as no library folders, never as a crash.
    settings.replaceWithText("<LibraryFolders><Folder path=");
    EXPECT_TRUE(LibraryFolders::list().isEmpty());
    settings.deleteFile();
    library.getChildFile("Kicks").setReadOnly(false, true);
    library.deleteRecursively();
}

// A name held by two library folders: the state keeps the name as before and adds where the
// chosen file lies, so the chosen one comes back; without that file, the name finds the first.
TEST_F(SampleRootFixture, ANameInTwoLibraryFoldersRestoresTheFileThatWasChosen)
{
    const auto library = root.getSiblingFile("Vendor Library");
    library.deleteRecursively();
    LibraryFolders::settingsFile().deleteFile();
    ASSERT_EQ(LibraryFolders::add(library), "");
    const auto first = sample("Kicks/Both.wav", 8000);
    const auto chosen = library.getChildFile("Pack/Deep/Kicks/Both.wav");
    writeMonoFile(chosen, decayingTone(16000, 0.03), 44100.0);

    juce::MemoryBlock state;
    {
        AudioPluginAudioProcessor processor;
        processor.prepareToPlay(44100.0, 512);
        ASSERT_EQ(processor.loadSample(0, chosen, false), "");
        processor.getStateInformation(state);
    }
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("selectedFile1"), "Both.wav") << "the name as before";
    EXPECT_EQ(xml->getStringAttribute("samplePath1"), "Pack/Deep/Kicks/Both.wav");
    EXPECT_EQ(xml->getStringAttribute("sampleLibrary1"), library.getFullPathName());
    EXPECT_FALSE(xml->hasAttribute("samplePath2")) << "an empty layer adds nothing";

    {
        AudioPluginAudioProcessor processor;
        processor.prepareToPlay(44100.0, 512);
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_EQ(processor.getLoadedFile(0), chosen);
        juce::MemoryBlock again;
        processor.getStateInformation(again);
        EXPECT_EQ(again, state) << "saved again unchanged";
    }

    // The library moved elsewhere (another disk): the same path below any library is found.
    const auto moved = root.getSiblingFile("Moved Library");
    moved.deleteRecursively();
    ASSERT_TRUE(library.moveFileTo(moved));
    ASSERT_EQ(LibraryFolders::remove(library), "");
    ASSERT_EQ(LibraryFolders::add(moved), "");
    {
        AudioPluginAudioProcessor processor;
        processor.prepareToPlay(44100.0, 512);
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_EQ(processor.getLoadedFile(0), moved.getChildFile("Pack/Deep/Kicks/Both.wav"));
    }

    // The chosen file gone: the name finds the first file of that name, as it always did.
    ASSERT_TRUE(moved.getChildFile("Pack/Deep/Kicks/Both.wav").deleteFile());
    {
        AudioPluginAudioProcessor processor;
        processor.prepareToPlay(44100.0, 512);
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_EQ(processor.getLoadedFile(0), first);
    }

    // A place that would lead outside its library is never followed.
    for (const auto* path : {"../Samples/Kicks/Both.wav", "/etc/passwd", "Kicks/../../x.wav"})
        EXPECT_EQ(SamplePlaces::find({path, moved.getFullPathName()}, "Both.wav", root),
                  juce::File())
            << path;

    LibraryFolders::settingsFile().deleteFile();
    moved.deleteRecursively();
}

// The list of library folders in its settings file: missing, empty, damaged, added to and
// removed from; a damaged list is kept aside when a new one is written.
TEST(LibraryFolderSettings, MissingEmptyOrDamagedFilesReadAsNoFoldersAndNothingIsLost)
{
    ScopedFolder folders;
    const auto settings = LibraryFolders::settingsFile();
    settings.deleteFile();
    const auto a = folders / "A", b = folders / "B";

    EXPECT_TRUE(LibraryFolders::list().isEmpty());
    EXPECT_EQ(LibraryFolders::read().problem, "") << "missing: not a problem";
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    ASSERT_TRUE(settings.replaceWithText(""));
    EXPECT_TRUE(LibraryFolders::list().isEmpty());
    EXPECT_EQ(LibraryFolders::read().problem, "") << "empty: not a problem";

    ASSERT_EQ(LibraryFolders::add(a), "");
    ASSERT_EQ(LibraryFolders::add(b), "");
    EXPECT_EQ(LibraryFolders::list(), juce::Array<juce::File>({a, b}))
        << "missing folders stay listed";
    ASSERT_EQ(LibraryFolders::remove(a), "");
    ASSERT_EQ(LibraryFolders::remove(a), "") << "removing twice is no error";
    EXPECT_EQ(LibraryFolders::list(), juce::Array<juce::File>({b}));

    for (const char* damaged : {"<LibraryFolders><Folder path=", "not xml at all", "<Other/>"})
    {
        ASSERT_TRUE(settings.replaceWithText(damaged));
        const auto read = LibraryFolders::read();
        EXPECT_TRUE(read.folders.isEmpty()) << damaged;
        EXPECT_TRUE(read.problem.contains("damaged")) << read.problem;
        ASSERT_EQ(LibraryFolders::add(a), "");
        EXPECT_EQ(LibraryFolders::list(), juce::Array<juce::File>({a}));
        EXPECT_EQ(settings.getSiblingFile("library-folders.xml.damaged").loadFileAsString(),
                  damaged)
            << "the damaged list is kept for the user";
    }
    settings.deleteFile();
}

TEST(InstalledStarterKit, IsFoundUnderThePrefixOfTheProgramOrPlugIn)
{
    ScopedFolder prefix;
    const auto kit = prefix.get().getChildFile("usr/share/pellinax/Starter Kit");
    ASSERT_TRUE(kit.createDirectory());
    const auto usr = prefix.get().getChildFile("usr");
    for (const auto* module : {"lib/vst3/Pellinax.vst3/Contents/x86_64-linux/Pellinax.so",
                               "lib/lv2/Pellinax.lv2/Pellinax.so", "bin/pellinax"})
        EXPECT_EQ(LibraryFolders::installedStarterKitFor(usr.getChildFile(module)), kit) << module;

    const auto elsewhere = LibraryFolders::installedStarterKitFor(
        prefix.get().getChildFile("build/Pellinax_artefacts/VST3/Pellinax.so"));
    EXPECT_TRUE(elsewhere == juce::File() ||
                elsewhere == juce::File("/usr/share/pellinax/Starter Kit"))
        << "a build outside a prefix offers only a kit installed system-wide";
}

// A host that restores and prepares on a thread of its own and bounces at once, while the
// message thread cannot help (here it waits for that very thread): the bounce has every
// restored layer, built for the bounce's rate, in either order.
TEST_F(SampleRootFixture, AnOfflineBounceFromAHostThreadNeedsNoMessageThread)
{
    sample("Kicks/Kick.wav", 12000, 48000.0);
    sample("Snares/Snare.wav", 9000, 44100.0);
    sample("Claps/Clap.wav", 15000, 48000.0);
    const auto state = stateNaming({"Kick.wav", "Snare.wav", "Clap.wav"});

    for (const bool restoreFirst : {true, false})
    {
        for (const double rate : {48000.0, 44100.0})
        {
            SCOPED_TRACE((restoreFirst ? "restore, prepare at " : "prepare, restore at ") +
                         juce::String(rate).toStdString());
            AudioPluginAudioProcessor processor;
            processor.prepareToPlay(rate == 48000.0 ? 44100.0 : 48000.0, 512);
            float level = 0.0f;
            std::thread host(
                [&]
                {
                    processor.setNonRealtime(true);
                    const auto restore = [&] {
                        processor.setStateInformation(state.getData(),
                                                      static_cast<int>(state.getSize()));
                    };
                    if (restoreFirst)
                        restore();
                    processor.prepareToPlay(rate, 512);
                    if (!restoreFirst)
                        restore();
                    level = renderNote(processor);
                });
            host.join();

            EXPECT_GT(level, 0.01f);
            for (int n = 0; n < 3; ++n)
            {
                const auto& layer = processor.sampleLayers.getLayer(n);
                ASSERT_TRUE(layer.hasFile()) << "layer " << n + 1;
                EXPECT_EQ(layer.getTargetSampleRate(), rate);
                EXPECT_EQ(processor.engine.layers[static_cast<std::size_t>(n)].currentLength(),
                          layer.buildPlaybackChannel(0).size())
                    << "layer " << n + 1 << " plays the data built for the bounce's rate";
            }
        }
    }
}

// Cut lengths changed just before a load, on the message thread or the host's, shape the
// data of that load: nothing is built with the lengths from before.
TEST_F(SampleRootFixture, DataAreBuiltWithTheCutLengthsOfTheMomentWhicheverThreadSetThem)
{
    const auto file = sample("Kicks/Long.wav", 44100);
    for (const bool fromHostThread : {false, true})
    {
        AudioPluginAudioProcessor processor;
        setParameter(processor, "Cut", 1.0f);
        const auto change = [&]
        {
            setParameter(processor, "Compress", 2.0f); // 62.5 ms
            setParameter(processor, "Reverb", 3.0f);   // 125 ms
        };
        if (fromHostThread)
            std::thread(change).join();
        else
            change();

        for (int n = 0; n < 3; ++n)
            ASSERT_EQ(processor.loadSample(n, file, false), "");
        playHit(processor); // each layer takes its data when its segment begins

        const auto& layer3 = processor.sampleLayers.getLayer(2);
        const std::size_t expected[] = {2756, 8268 - 2756, layer3.getResampledLeft().size() - 8268};
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_EQ(processor.engine.layers[n].currentLength(), expected[n])
                << "layer " << n + 1 << (fromHostThread ? ", host thread" : "");
    }
}

TEST_F(SampleRootFixture, AHostThreadCutLengthChangeIsHandedOffOnTheMessageThread)
{
    const auto file = sample("Kicks/Long.wav", 44100);
    AudioPluginAudioProcessor processor;
    ASSERT_EQ(processor.loadSample(1, file, false), "");
    setParameter(processor, "Cut", 1.0f);
    processor.sampleLayers.handlePendingWork();

    std::vector<std::thread::id> handOffThreads;
    processor.sampleLayers.onLayerHandedOff = [&](int)
    { handOffThreads.push_back(std::this_thread::get_id()); };
    std::thread host([&] { setParameter(processor, "Compress", 3.0f); });
    host.join();
    EXPECT_TRUE(handOffThreads.empty()) << "nothing is built on the host's thread";

    ASSERT_TRUE(pumpUntil([&] { return !handOffThreads.empty(); }));
    for (const auto& id : handOffThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(processor.sampleLayers.getLayer(1).getFirstCutMs(), 125.0);
    // Layer 2's segment now starts at 125 ms.
    EXPECT_EQ(processor.sampleLayers.getLayer(1).buildPlaybackChannel(0).size(), 689u);
}

TEST_F(SampleRootFixture, SwitchingPhaseInvertOrReverseTwiceReturnsTheExactData)
{
    const auto file = sample("Kicks/Kick.wav", 20000);
    AudioPluginAudioProcessor processor;
    ASSERT_EQ(processor.loadSample(1, file, false), "");
    const auto& layer = processor.sampleLayers.getLayer(1);
    const auto original = layer.buildPlaybackChannel(0);
    int handOffs = 0;
    processor.sampleLayers.onLayerHandedOff = [&](int n) { handOffs += n == 1 ? 1 : 0; };

    for (const char* id : {"Phase Invert 2", "Reverse 2"})
    {
        setParameter(processor, id, 1.0f);
        // The change reaches the layer twice (as a button's action and a listener might).
        processor.sampleLayers.handlePendingWork();
        ASSERT_TRUE(pumpUntil([&] { return handOffs > 0; }));
        processor.sampleLayers.handlePendingWork();
        const auto changed = layer.buildPlaybackChannel(0);
        EXPECT_NE(changed, original) << id;
        if (juce::String(id).startsWith("Phase"))
        {
            // Inverted data are normalised by their own peak: the loudest frame flips its sign
            // and keeps its size within the two peaks' difference.
            const auto loudest = static_cast<std::size_t>(
                std::max_element(original.begin(), original.end(),
                                 [](float a, float b) { return std::abs(a) < std::abs(b); }) -
                original.begin());
            EXPECT_NEAR(changed[loudest], -original[loudest], 0.05f * std::abs(original[loudest]))
                << "inverted once, not twice";
        }
        else
            EXPECT_EQ(changed.front(), original.back()) << "reversed once, not twice";

        setParameter(processor, id, 0.0f);
        processor.sampleLayers.handlePendingWork();
        EXPECT_EQ(layer.buildPlaybackChannel(0), original) << id;
        handOffs = 0;
    }
}

TEST_F(SampleRootFixture, ANewHostRateReloadsTheLayersAtThatRate)
{
    const auto file = sample("Kicks/Kick.wav", 48000, 48000.0);
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(44100.0, 512);
    ASSERT_EQ(processor.loadSample(0, file, false), "");
    const auto at44 = processor.sampleLayers.getLayer(0).getResampledLeft().size();

    // prepareToPlay returns with the layer rebuilt, on the message thread or a host's.
    processor.prepareToPlay(96000.0, 512);
    EXPECT_EQ(processor.sampleLayers.getLayer(0).getTargetSampleRate(), 96000.0);
    const auto at96 = processor.sampleLayers.getLayer(0).getResampledLeft().size();
    EXPECT_NEAR(static_cast<double>(at96) / static_cast<double>(at44), 96000.0 / 44100.0, 0.01);

    std::thread([&] { processor.prepareToPlay(48000.0, 512); }).join();
    EXPECT_EQ(processor.sampleLayers.getLayer(0).getTargetSampleRate(), 48000.0);
    renderNote(processor);
    EXPECT_EQ(processor.engine.layers[0].currentLength(),
              processor.sampleLayers.getLayer(0).getResampledLeft().size());
}

TEST_F(SampleRootFixture, AFailedLoadKeepsTheLayerAndItsName)
{
    const auto good = sample("Kicks/Kick.wav");
    AudioPluginAudioProcessor processor;
    ASSERT_EQ(processor.loadSample(0, good, false), "");
    const auto error = processor.loadSample(0, root.getChildFile("Kicks/Missing.wav"), true);
    EXPECT_TRUE(error.contains("does not exist")) << error;
    EXPECT_EQ(processor.getSelectedFileName(0), "Kick.wav");
    EXPECT_EQ(processor.sampleLayers.getLayer(0).getFile(), good);
}

// A host thread restoring states and preparing at changing rates, an offline audio thread
// bouncing (and so finishing due work itself) and the message thread loading files, all at
// once: nothing is lost or torn, and once they stop every layer plays exactly the data last
// built for it.
TEST_F(SampleRootFixture, HostThreadsAnOfflineBlockAndTheMessageThreadShareTheLayers)
{
    const juce::File files[] = {sample("Kicks/Kick.wav", 6000, 48000.0),
                                sample("Snares/Snare.wav", 9000),
                                sample("Claps/Clap.wav", 4000, 48000.0)};
    const juce::MemoryBlock states[] = {stateNaming({"Kick.wav", "Snare.wav", "Clap.wav"}),
                                        stateNaming({"Clap.wav", "Kick.wav", "Snare.wav"})};

    AudioPluginAudioProcessor processor;
    processor.setNonRealtime(true);
    std::atomic<bool> stop{false};
    std::thread host(
        [&]
        {
            for (int round = 0; !stop; ++round)
            {
                const auto& state = states[round % 2];
                processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                processor.prepareToPlay(round % 3 == 0 ? 48000.0 : 44100.0, 512);
                setParameter(processor, "Compress", static_cast<float>(round % 5));
                setParameter(processor, "Cut", static_cast<float>(round % 4 == 0));
            }
        });
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer none, noteOn;
            noteOn.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 10);
            for (int block = 0; !stop; ++block)
                processor.processBlock(buffer, block % 20 == 0 ? noteOn : none);
        });

    for (int round = 0; round < 300; ++round)
    {
        ASSERT_EQ(processor.loadSample(round % 3, files[round % 3], round % 2 == 0), "");
        setParameter(processor, "Phase Invert " + juce::String(round % 3 + 1),
                     static_cast<float>(round % 2));
        MessageLoop::runFor(1);
    }
    stop = true;
    host.join();
    audio.join();

    setParameter(processor, "Cut", 0.0f);
    processor.prepareToPlay(44100.0, 512); // everything still due is done before it returns
    renderNote(processor);
    for (int n = 0; n < 3; ++n)
    {
        const auto& layer = processor.sampleLayers.getLayer(n);
        EXPECT_EQ(layer.getTargetSampleRate(), 44100.0);
        EXPECT_EQ(processor.engine.layers[static_cast<std::size_t>(n)].currentLength(),
                  layer.buildPlaybackChannel(0).size())
            << "layer " << n + 1;
    }
}

namespace
{
/** Plays a note from rest, as the message thread's timer leaves the layers (their pending
    work done), and returns every sample of both channels until the hit has ended. */
std::vector<float> hitFromRest(AudioPluginAudioProcessor& processor)
{
    processor.sampleLayers.finishPendingWork();
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, 512);
    for (int block = 0; block < 1000; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 37);
        processor.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            out.insert(out.end(), buffer.getReadPointer(channel),
                       buffer.getReadPointer(channel) + 512);
        if (block > 0 && !processor.engine.isPlaying())
            break;
    }
    return out;
}

std::vector<float> drawnChannel(AudioPluginAudioProcessor& processor, int layer)
{
    return processor.sampleLayers.readLayer(layer, [](const LayerSamplePipeline& p)
                                            { return p.buildPlaybackChannel(0); });
}

/** Empty when the two are equal; otherwise where and by how much they first differ. */
std::string differenceOf(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    float largest = 0.0f;
    std::size_t first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
        {
            first = std::min(first, i);
            largest = std::max(largest, std::abs(a[i] - b[i]));
        }
    if (first == a.size())
        return {};
    return "first at " + std::to_string(first) + ", up to " + std::to_string(largest);
}

/** An asymmetric decaying tone, so that its polarity changes how it is normalised. */
std::vector<float> lopsidedTone(int frames, double cyclesPerFrame)
{
    auto tone = decayingTone(frames, cyclesPerFrame);
    for (auto& s : tone)
        s = s > 0.0f ? s : s * 0.7f;
    return tone;
}
} // namespace

// The same settings draw and sound the same, whichever path led to them: a session of clicks
// with hits in between, or a state restored into an instance that played something else.
TEST_F(SampleRootFixture, CutModeDrawsAndSoundsTheSameLiveAsRestored)
{
    for (const auto& [name, tone] : {std::make_pair("Kicks/Kick.wav", lopsidedTone(30000, 0.004)),
                                     std::make_pair("Snares/Snare.wav", lopsidedTone(26000, 0.013)),
                                     std::make_pair("Toms/Tom.wav", lopsidedTone(40000, 0.007)),
                                     std::make_pair("Other/Other.wav", lopsidedTone(9000, 0.02))})
        writeMonoFile(root.getChildFile(name), tone, 44100.0);

    AudioPluginAudioProcessor live;
    live.prepareToPlay(44100.0, 512);
    const std::array<const char*, 3> files{"Kicks/Kick.wav", "Snares/Snare.wav", "Toms/Tom.wav"};
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(live.loadSample(n, root.getChildFile(files[static_cast<std::size_t>(n)]), false),
                  "");
    hitFromRest(live);

    // Loaded in parallel mode, then cut mode and the shortest cuts, with hits in between.
    setParameter(live, "Cut", 1.0f);
    setParameter(live, "Compress", 0.0f);
    setParameter(live, "Reverb", 1.0f);
    hitFromRest(live);
    setParameter(live, "Filter 2", 0.2f); // a low-pass that leaves its filter far from rest
    setParameter(live, "Phase Invert 2", 1.0f);
    hitFromRest(live);
    setParameter(live, "Filter 2", 0.85f);
    setParameter(live, "Gain 2", 6.0f);
    setParameter(live, "Filter 4", 0.3f);
    setParameter(live, "Master Gain", 7.0f);
    live.sampleLayers.finishPendingWork();

    juce::MemoryBlock state;
    live.getStateInformation(state);

    // A fresh instance, and one that had played another sample with other settings.
    AudioPluginAudioProcessor fresh, used;
    for (auto* restored : {&fresh, &used})
        restored->prepareToPlay(44100.0, 512);
    ASSERT_EQ(used.loadSample(1, root.getChildFile("Other/Other.wav"), false), "");
    setParameter(used, "Filter 2", 0.1f);
    setParameter(used, "Filter 4", 0.9f);
    hitFromRest(used);

    for (auto* restored : {&fresh, &used})
    {
        SCOPED_TRACE(restored == &fresh ? "fresh" : "used");
        restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_EQ(differenceOf(drawnChannel(*restored, layer), drawnChannel(live, layer)), "")
                << "layer " << layer + 1 << " is drawn the same";
        EXPECT_EQ(differenceOf(hitFromRest(*restored), hitFromRest(live)), "")
            << "and sounds the same";
    }
}
