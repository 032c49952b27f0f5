// Undo and redo in the real window over the real processor and real sample files: every kind of
// change is one step that undo takes back exactly and redo brings again; spins (with their
// shaping amounts) draw distinct, fresh files; the keep button saves a new preset.

#include "EditorTestSupport.h"
#include "processor/DataLocations.h"
#include "processor/ParameterIds.h"
#include "tests/support/HitPeak.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;
namespace ids = ParameterIds;

/** Everything a project keeps of the sound: every parameter's value and the three layers'
    file names, with the files the layers hold. */
struct Sound
{
    std::vector<float> values;
    std::array<juce::String, 3> names;
    std::array<juce::File, 3> files;

    bool operator==(const Sound& other) const
    {
        return values == other.values && names == other.names && files == other.files;
    }
    bool operator!=(const Sound& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& out, const Sound& sound)
{
    for (const auto& name : sound.names)
        out << "[" << name << "] ";
    return out << sound.values.size() << " values";
}

/** A drag of a knob as the mouse makes it; the value bubble needs a screen, so it is off. */
void dragKnob(juce::Slider& knob, juce::Point<float> distance)
{
    knob.setPopupDisplayEnabled(false, false, nullptr);
    drag(knob, distance);
}

/** Records the gestures the processor reports to its host. */
struct GestureLog : juce::AudioProcessorListener
{
    std::vector<std::pair<int, bool>> gestures; // parameter index, true for a begin
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        gestures.emplace_back(index, true);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        gestures.emplace_back(index, false);
    }
};

struct History : testing::Test
{
    juce::File root = DataLocations::sampleRoot();
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        root.deleteRecursively();
        for (int n = 1; n <= 8; ++n)
            sample("Kicks/K" + juce::String(n) + ".wav", n);
        for (int n = 1; n <= 3; ++n)
            sample("Snares/S" + juce::String(n) + ".wav", 10 + n);
        processor.prepareToPlay(48000.0, 512);
        open();
        // A sound to start from: a file in every layer.
        clickFile(0, "K1.wav");
        clickFile(1, "K2.wav");
        clickFile(2, "K3.wav");
        settle();
        processor.history.clear();
    }

    void TearDown() override
    {
        editor.reset();
        root.deleteRecursively();
        for (const auto& preset : processor.presetManager.getAllPresets())
            if (preset != "Default")
                processor.presetManager.deletePreset(preset);
    }

    juce::File sample(const juce::String& path, int tone)
    {
        const auto file = root.getChildFile(path);
        writeMonoFile(file, decayingTone(4800, 0.004 * tone), 48000.0);
        return file;
    }

    void open()
    {
        editor.reset(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        settle();
    }

    void settle() { settleBrowsers(*editor); }

    Sound sound() const
    {
        Sound s;
        for (auto* parameter : processor.getParameters())
            s.values.push_back(parameter->getValue());
        for (int n = 0; n < 3; ++n)
        {
            s.names[static_cast<std::size_t>(n)] = processor.getSelectedFileName(n);
            s.files[static_cast<std::size_t>(n)] = processor.getLoadedFile(n);
        }
        return s;
    }

    DirectoryFileView& browser(int layer)
    {
        return *childrenOfType<DirectoryFileView>(*editor).at(static_cast<std::size_t>(layer));
    }
    ADSRSliders& knobs(int slot)
    {
        return *childrenOfType<ADSRSliders>(*editor).at(static_cast<std::size_t>(slot - 1));
    }
    Screen& screen(int layer)
    {
        return *childrenOfType<Screen>(*editor).at(static_cast<std::size_t>(layer));
    }
    Folders& folderPanel(int layer)
    {
        return *childrenOfType<Folders>(*editor).at(static_cast<std::size_t>(layer));
    }
    Header& header() { return *childrenOfType<Header>(*editor).at(0); }
    HistoryButtons& historyButtons() { return *childrenOfType<HistoryButtons>(*editor).at(0); }
    SpinAmountsPanel& amounts() { return *childrenOfType<SpinAmountsPanel>(*editor).at(0); }
    juce::Button& spinButton() { return childrenOfType<SpinButton>(*editor).at(0)->button; }
    juce::Button& modeSwitch() { return *childrenOfType<CustomButton>(header()).at(0); }
    juce::Button& qualitySwitch() { return childrenOfType<QualitySwitch>(*editor).at(0)->button; }

    void clickFile(int layer, const juce::String& name)
    {
        auto& list = browser(layer).fileList;
        // On a busy machine the list may show its rows a moment after its scan.
        const auto shown = [&]
        {
            const int row = list.findRow(name);
            if (row < 0)
                return false;
            auto* item =
                list.listBox.getComponentAt(list.listBox.getRowPosition(row, true).getCentre());
            return item != nullptr && item != &list.listBox;
        };
        ASSERT_TRUE(pumpUntil(shown)) << name;
        clickRow(list.listBox, list.findRow(name));
    }

    void spin()
    {
        click(spinButton());
        settle();
    }

    void undo()
    {
        click(historyButtons().undoButton);
        settle();
    }
    void redo()
    {
        click(historyButtons().redoButton);
        settle();
    }

    int steps() { return processor.history.getNumUndoSteps(); }

    float value(const juce::String& id) { return parameterValue(processor, id); }
    float normalised(const juce::String& id)
    {
        return processor.parameters.getParameter(id)->getValue();
    }
    std::size_t indexOf(const juce::String& id)
    {
        return static_cast<std::size_t>(processor.parameters.getParameter(id)->getParameterIndex());
    }

    /** The peak of a hit played once whatever played before has ended. */
    float hitPeak()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 2000 && processor.engine.isPlaying(); ++block)
            processor.processBlock(buffer, midi);
        return peakOfNextBlocks(processor, 8, true);
    }

    /** A host's change: no gesture, as automation arrives. */
    void hostSets(const juce::String& id, float newValue)
    {
        auto* parameter = processor.parameters.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(newValue));
    }
};
} // namespace

TEST_F(History, EveryKindOfChangeIsOneStepThatUndoTakesBackAndRedoBringsAgain)
{
    // A preset to load, unlike the sound the test starts from.
    setParameter(processor, "Pitch 2", 5.0f);
    for (const auto& [property, name] : {std::pair{"selectedFile1", "K1.wav"},
                                         {"selectedFile2", "K2.wav"},
                                         {"selectedFile3", "S2.wav"}})
        processor.parameters.state.setProperty(property, name, nullptr);
    ASSERT_TRUE(processor.presetManager.savePreset("Other").wasOk());
    setParameter(processor, "Pitch 2", 0.0f);
    processor.history.clear();
    header().showSavedPreset({}); // lists "Other", chooses nothing
    const int other = header().presetList.getNumItems() - 1;
    ASSERT_EQ(header().presetList.getItemText(other), "Other");

    struct Action
    {
        const char* what;
        std::function<void()> act;
    };
    const Action actions[] = {
        {"a knob dragged",
         [&] {
             dragKnob(knobs(1).getKnob(ADSRSliders::pitch), {0.0f, -60.0f});
         }},
        {"a knob of the hit dragged",
         [&] {
             dragKnob(knobs(4).getKnob(ADSRSliders::decay), {0.0f, -40.0f});
         }},
        {"a knob double-clicked to its default",
         [&]
         {
             auto& knob = knobs(1).getKnob(ADSRSliders::pitch);
             knob.setPopupDisplayEnabled(false, false, nullptr);
             doubleClick(knob);
         }},
        {"a switch clicked", [&] { click(screen(1).phaseInvertButton); }},
        {"the mode switched", [&] { click(modeSwitch()); }},
        {"the quality switched", [&] { click(qualitySwitch()); }},
        {"a sample chosen", [&] { clickFile(0, "K5.wav"); }},
        {"a sample nudged", [&] { click(folderPanel(2).nudgeButton); }},
        {"a spin", [&] { click(spinButton()); }},
        {"a preset loaded",
         [&] { header().presetList.setSelectedItemIndex(other, juce::sendNotificationSync); }},
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE(action.what);
        const auto before = sound();
        const int stepsBefore = steps();
        action.act();
        settle();
        const auto after = sound();
        ASSERT_NE(after, before) << "the action changed nothing";
        EXPECT_EQ(steps(), stepsBefore + 1) << "one step per action";

        undo();
        EXPECT_EQ(sound(), before) << "undo";
        EXPECT_EQ(steps(), stepsBefore);
        redo();
        EXPECT_EQ(sound(), after) << "redo";
        EXPECT_EQ(steps(), stepsBefore + 1) << "redo records nothing new";
    }

    // Undo goes back through all of them, to the start.
    const int total = steps();
    for (int n = 0; n < total; ++n)
        editor->stepHistory(true);
    settle();
    EXPECT_EQ(processor.getSelectedFileName(2), "K3.wav");
    EXPECT_FLOAT_EQ(value("Pitch 1"), 0.0f);
    EXPECT_FALSE(historyButtons().undoButton.isEnabled());
    EXPECT_TRUE(historyButtons().redoButton.isEnabled());
}

TEST_F(History, KeysUndoAndRedoWhenTheWindowHasFocus)
{
    const auto before = sound();
    click(screen(2).reverseButton);
    settle();
    const auto after = sound();
    ASSERT_NE(after, before);

    const auto command = juce::ModifierKeys::commandModifier;
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress('z', command, 0)));
    settle();
    EXPECT_EQ(sound(), before);
    EXPECT_TRUE(
        editor->keyPressed(juce::KeyPress('z', command | juce::ModifierKeys::shiftModifier, 0)));
    settle();
    EXPECT_EQ(sound(), after);
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress('z', command, 0)));
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress('y', command, 0)));
    settle();
    EXPECT_EQ(sound(), after);
    EXPECT_FALSE(editor->keyPressed(juce::KeyPress('z')));
}

TEST_F(History, UndoneSpinReloadsItsVeryFilesAndSoundsAsBefore)
{
    const auto before = sound();
    const float peakBefore = hitPeak();

    spin();
    ASSERT_NE(sound().files, before.files);

    // The earlier files changed on disk since they were loaded (same content, newer time):
    // undo reads them again rather than trusting anything kept in memory.
    for (const auto& file : before.files)
        ASSERT_TRUE(file.setLastModificationTime(juce::Time::getCurrentTime() +
                                                 juce::RelativeTime::seconds(5)));
    undo();
    EXPECT_EQ(sound(), before);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(browser(n).fileList.getSelectedFile(), before.files[static_cast<std::size_t>(n)])
            << "the browser shows the layer's file again";
    // The engine's filters may still hold a trace of the spun hit's tail.
    EXPECT_NEAR(hitPeak(), peakBefore, 1e-3f);

    // A file moved to another folder since is found again by its name. (A spin may draw layer
    // 1's file again while it changes the others: spun until layer 1 holds another.)
    for (int attempt = 0; attempt < 20 && processor.getLoadedFile(0) == before.files[0]; ++attempt)
    {
        if (attempt > 0)
            undo();
        spin();
    }
    ASSERT_NE(processor.getLoadedFile(0), before.files[0]);
    const auto moved = root.getChildFile("Snares").getChildFile(before.files[0].getFileName());
    ASSERT_TRUE(before.files[0].moveFileTo(moved));
    undo();
    EXPECT_EQ(processor.getLoadedFile(0), moved);
    EXPECT_EQ(processor.getSelectedFileName(0), before.names[0]);
}

/** The window over a new instance whose layers hold no sample yet. */
struct HistoryFromEmptyLayers : History
{
    void SetUp() override
    {
        root.deleteRecursively();
        for (int n = 1; n <= 3; ++n)
            sample("Kicks/K" + juce::String(n) + ".wav", n);
        processor.prepareToPlay(48000.0, 512);
        open();
        processor.history.clear();
    }
};

TEST_F(HistoryFromEmptyLayers, UndoBackToAnEmptyLayerSilencesIt)
{
    ASSERT_EQ(hitPeak(), 0.0f) << "no layer holds a sample";

    clickFile(1, "K2.wav");
    settle();
    const float onlyLayer2 = hitPeak();
    ASSERT_GT(onlyLayer2, 0.0f);
    clickFile(0, "K1.wav");
    settle();
    const float twoLayers = hitPeak();

    // Back to layer 2 alone: layer 1 is empty again, in name, in file and in sound.
    undo();
    EXPECT_EQ(processor.getSelectedFileName(0), "");
    EXPECT_EQ(processor.getLoadedFile(0), juce::File());
    EXPECT_FLOAT_EQ(hitPeak(), onlyLayer2);

    // Back to nothing at all, then forward again.
    undo();
    EXPECT_EQ(hitPeak(), 0.0f);
    redo();
    redo();
    EXPECT_EQ(processor.getLoadedFile(0).getFileName(), "K1.wav");
    EXPECT_FLOAT_EQ(hitPeak(), twoLayers);
}

TEST_F(History, UndoDuringASpinStillWaitingDropsTheSpinAndUndoesTheStepBefore)
{
    // A folder large enough that reading it takes a while; the layers show it (layers 2 and 3
    // follow layer 1's folder) while keeping their samples.
    editor.reset();
    const auto many = root.getChildFile("Many");
    many.createDirectory();
    for (int n = 0; n < 1000; ++n)
        many.getChildFile("M" + juce::String(n) + ".wav").create();
    open();
    clickRow(browser(0).folderList.listBox, browser(0).folderList.findRow("Many"));
    settle();
    processor.history.clear();

    const auto start = sound();
    click(screen(0).reverseButton);
    settle();
    ASSERT_EQ(steps(), 1);

    // The folder is being read again: the spin waits for it.
    browser(0).fileList.refresh();
    ASSERT_TRUE(browser(0).fileList.isScanning());
    click(spinButton());
    EXPECT_EQ(sound().files, start.files) << "nothing drawn yet";

    EXPECT_TRUE(editor->stepHistory(true));
    settle();
    pump(200);
    EXPECT_EQ(sound(), start) << "the spin never lands on the undone sound";
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(processor.history.getNumRedoSteps(), 1);
}

TEST_F(History, HostChangesAreNotRecordedAndUndoTouchesOnlyItsOwnParameters)
{
    GestureLog log;
    processor.addListener(&log);

    // The user's actions and the host's each come in messages of their own.
    dragKnob(knobs(1).getKnob(ADSRSliders::gain), {0.0f, -50.0f}); // step 1: Gain 1
    settle();
    const float gainAfterDrag = value("Gain 1");
    hostSets("Filter 2", 0.8f); // automation
    settle();
    click(screen(2).phaseInvertButton); // step 2: Phase Invert 3
    settle();
    hostSets("Gain 1", 7.0f); // automation on step 1's knob
    hostSets("Master Gain", 3.0f);
    settle();
    ASSERT_NE(gainAfterDrag, 0.0f);
    EXPECT_EQ(steps(), 2) << "automation is not a step";

    log.gestures.clear();
    undo();
    EXPECT_FLOAT_EQ(value("Phase Invert 3"), 0.0f);
    EXPECT_FLOAT_EQ(value("Filter 2"), 0.8f) << "the host's value stays";
    EXPECT_FLOAT_EQ(value("Gain 1"), 7.0f);
    EXPECT_FLOAT_EQ(value("Master Gain"), 3.0f);
    const int phase3 = processor.parameters.getParameter("Phase Invert 3")->getParameterIndex();
    EXPECT_EQ(log.gestures, (std::vector<std::pair<int, bool>>{{phase3, true}, {phase3, false}}))
        << "the host hears the undo as a user's edit";

    undo();
    EXPECT_FLOAT_EQ(value("Gain 1"), 0.0f) << "the step's own parameter goes back";
    EXPECT_FLOAT_EQ(value("Filter 2"), 0.8f);
    EXPECT_FLOAT_EQ(value("Master Gain"), 3.0f);
    redo();
    EXPECT_FLOAT_EQ(value("Gain 1"), gainAfterDrag);

    // A restored state is the host's: it starts a new history.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    settle();
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(processor.history.getNumRedoSteps(), 0);
    EXPECT_FALSE(historyButtons().undoButton.isEnabled());
    processor.removeListener(&log);
}

TEST_F(History, KeepsTheLatestStepsUpToItsBound)
{
    static_assert(EditHistory::capacity >= 200);
    const int clicks = static_cast<int>(EditHistory::capacity) + 50;
    std::vector<Sound> sounds{sound()};
    for (int n = 0; n < clicks; ++n)
    {
        click(screen(n % 3).reverseButton);
        processor.history.getNumUndoSteps(); // closes the step
        sounds.push_back(sound());
    }
    settle();
    EXPECT_EQ(steps(), static_cast<int>(EditHistory::capacity));

    while (processor.history.undo())
        ;
    settle();
    EXPECT_EQ(sound(), sounds[static_cast<std::size_t>(clicks) - EditHistory::capacity])
        << "the oldest steps are forgotten, the rest undone";
}

TEST_F(History, SpinAmountsAtZeroChangeNoParameterAndOtherwiseVaryAroundTheValues)
{
    processor.setSpinAmounts({});
    const auto values = sound().values;
    for (int n = 0; n < 10; ++n)
        spin();
    EXPECT_EQ(sound().values, values) << "amounts off: only samples change";

    // Amounts set in the window's panel: pitch of layer 1 by 2 semitones, decay and release
    // of the hit by 0.1, everything of layer 2, which is held.
    setParameter(processor, "Pitch 1", 4.0f);
    setParameter(processor, "Hold Folder 2", 1.0f);
    amounts().knob(SpinAmounts::pitch, 1).setValue(2.0, juce::sendNotificationSync);
    amounts().knob(SpinAmounts::decayRelease, 4).setValue(0.1, juce::sendNotificationSync);
    for (int f = 0; f < SpinAmounts::numFamilies; ++f)
        amounts().knob(f, 2).setValue(SpinAmounts::maximum(static_cast<SpinAmounts::Family>(f)),
                                      juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.getSpinAmounts().get(SpinAmounts::pitch, 1), 2.0f);
    settle();
    processor.history.clear();

    const auto held = sound();
    std::set<float> pitches;
    for (int n = 0; n < 12; ++n)
    {
        const auto before = sound();
        const float pitch = value("Pitch 1");
        spin();
        EXPECT_LE(std::abs(value("Pitch 1") - pitch), 2.0f + 1e-4f);
        EXPECT_GE(value("Decay 4"), 0.0f);
        // The times' 0 to 1 scale is their normalised value too.
        EXPECT_LE(value("Decay 4"), before.values[indexOf("Decay 4")] + 0.1f + 1e-4f);
        pitches.insert(value("Pitch 1"));
        EXPECT_EQ(processor.getSelectedFileName(1), held.names[1]) << "held: same sample";
        for (const char* family : {"Pitch", "Decay", "Release", "Filter", "Gain"})
            EXPECT_FLOAT_EQ(normalised(ids::slot(family, 2)),
                            held.values[indexOf(ids::slot(family, 2))])
                << family << " 2: a held layer keeps its shape";
    }
    EXPECT_GT(pitches.size(), 6u) << "the pitch was drawn";

    // A spin's shapes and samples are one step.
    const auto beforeSpin = sound();
    spin();
    undo();
    EXPECT_EQ(sound(), beforeSpin);

    // The amounts live in the project, not in the history; a state without them is off.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    AudioPluginAudioProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(restored.getSpinAmounts() == processor.getSpinAmounts());
    AudioPluginAudioProcessor fresh;
    juce::MemoryBlock plain;
    fresh.getStateInformation(plain);
    processor.setStateInformation(plain.getData(), static_cast<int>(plain.getSize()));
    EXPECT_TRUE(processor.getSpinAmounts().isOff());
    settle();
    EXPECT_DOUBLE_EQ(amounts().knob(SpinAmounts::pitch, 1).getValue(), 0.0) << "the panel follows";
}

TEST_F(History, SpinsGiveLayersOnOneFolderDistinctFilesAndNoRecentRepeat)
{
    // The three layers follow layer 1's folder of eight kicks (both locks on).
    std::deque<std::set<juce::String>> recent;
    const auto first = sound().names;
    recent.push_back({first.begin(), first.end()});
    for (int n = 0; n < 120; ++n)
    {
        spin();
        const auto names = sound().names;
        const std::set<juce::String> hit(names.begin(), names.end());
        ASSERT_EQ(hit.size(), 3u) << "spin " << n << ": " << sound();
        for (const auto& earlier : recent)
            EXPECT_NE(hit, earlier) << "spin " << n << " repeats one of the last 20";
        recent.push_back(hit);
        if (recent.size() > SpinPicker::windowMemory)
            recent.pop_front();
    }
}

TEST_F(History, KeepSavesTheHitAsANewPresetAndShowsItChosen)
{
    click(historyButtons().keepButton);
    const auto first = processor.presetManager.getCurrentPreset();
    EXPECT_EQ(first, "K1 + K2 + K3");
    EXPECT_EQ(header().presetList.getText(), first);
    EXPECT_TRUE(processor.presetManager.getPresetFile(first).existsAsFile());

    dragKnob(knobs(1).getKnob(ADSRSliders::pitch), {0.0f, -30.0f});
    settle();
    const auto kept = sound();
    click(historyButtons().keepButton);
    const auto second = processor.presetManager.getCurrentPreset();
    EXPECT_EQ(second, "K1 + K2 + K3 2") << "never overwriting";
    EXPECT_EQ(header().presetList.getText(), second);

    // The kept preset brings the hit back.
    dragKnob(knobs(1).getKnob(ADSRSliders::pitch), {0.0f, 40.0f});
    spin();
    ASSERT_TRUE(processor.loadPreset(second));
    settle();
    EXPECT_EQ(sound(), kept);
}

TEST_F(History, AProducerSpinsStepsBackNudgesUndoesAndKeeps)
{
    std::vector<Sound> spins;
    for (int n = 0; n < 10; ++n)
    {
        spin();
        spins.push_back(sound());
    }
    for (int n = 0; n < 7; ++n)
        undo();
    EXPECT_EQ(sound(), spins[2]) << "back at the third spin";

    dragKnob(knobs(4).getKnob(ADSRSliders::pitch), {0.0f, -30.0f});
    settle();
    EXPECT_NE(sound(), spins[2]);
    undo();
    EXPECT_EQ(sound(), spins[2]);

    click(historyButtons().keepButton);
    const auto name = processor.presetManager.getCurrentPreset();
    EXPECT_TRUE(processor.presetManager.getAllPresets().contains(name));
    EXPECT_EQ(header().presetList.getText(), name);
}
