// The preset bar in the real window: the list and its texts, stepping, choosing a preset (its
// samples found by the browsers and heard), and the mode switch. No window of its own opens
// here, so these run with or without a display.

#include "PresetBarTestSupport.h"
#include "tests/support/HitPeak.h"

using namespace EditorTest;

namespace
{
using PresetBar = PresetBarFixture;
} // namespace

TEST_F(PresetBar, ItsChildrenLieInTheirPlacesTheDeleteButtonAPixelHigher)
{
    open();
    auto& header = bar();
    EXPECT_EQ(header.getBounds(), juce::Rectangle<int>(253, 19, 740, 25));

    using R = juce::Rectangle<int>;
    const std::pair<juce::Component*, R> places[] = {
        {&header.saveButton, R(0, 0, 51, 25)},       {&header.deleteButton, R(55, 0, 51, 24)},
        {&header.previousButton, R(385, 0, 25, 25)}, {&header.nextButton, R(413, 0, 25, 25)},
        {&modeSwitch(), R(480, 0, 100, 25)},         {&header.presetList, R(118, 0, 258, 25)},
        {&header.modeLabel, R(442, 1, 50, 25)},
    };
    ASSERT_EQ(header.getNumChildComponents(), static_cast<int>(std::size(places)));
    for (int i = 0; i < header.getNumChildComponents(); ++i)
    {
        const auto& [component, bounds] = places[i];
        EXPECT_EQ(header.getChildComponent(i), component) << "child " << i;
        EXPECT_EQ(component->getBounds(), bounds) << "child " << i;
        EXPECT_TRUE(component->isVisible()) << "child " << i;
    }
    EXPECT_EQ(header.modeLabel.getText(), "MODE");
    EXPECT_EQ(header.presetList.getJustificationType().getFlags(), juce::Justification::centred);
}

TEST_F(PresetBar, TheListShowsThePresetsOrItsTwoEmptyTexts)
{
    open();
    EXPECT_EQ(list().getNumItems(), 0);
    EXPECT_EQ(list().getTextWhenNoChoicesAvailable(), "No presets found");
    EXPECT_EQ(list().getTextWhenNothingSelected(), "No presets found")
        << "an empty folder says so in the closed list too";
    EXPECT_EQ(list().getText(), "");

    writePreset("Kick");
    writePreset("Default");
    editor.reset();
    open();
    EXPECT_EQ(items(), juce::StringArray({"Default", "Kick"}));
    EXPECT_EQ(list().getItemId(0), 1) << "item identifiers count from 1";
    EXPECT_EQ(list().getSelectedItemIndex(), -1);
    EXPECT_EQ(list().getTextWhenNothingSelected(), "No preset selected");

    // A reopened window shows the current preset (exactly that name) as chosen.
    processor.presetManager.setCurrentPreset("Kick");
    editor.reset();
    open();
    EXPECT_EQ(list().getText(), "Kick");
    processor.presetManager.setCurrentPreset("kick");
    editor.reset();
    open();
    EXPECT_EQ(list().getSelectedItemIndex(), -1);
}

TEST_F(PresetBar, PreviousAndNextStepWithWrapAroundAndLoadThePresetSteppedTo)
{
    writePreset("A");
    writePreset("B");
    writePreset("C");
    open();
    const auto names = items();
    ASSERT_EQ(names.size(), 3);

    struct Case
    {
        int from; // -1: nothing selected
        int direction;
        int to;
    };
    const Case cases[] = {
        {-1, +1, 0}, {-1, -1, 2}, {0, -1, 2}, {2, +1, 0}, {0, +1, 1}, {2, -1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << ", step " << c.direction);
        list().setSelectedItemIndex(c.from, juce::dontSendNotification);
        processor.presetManager.setCurrentPreset({});
        clickBar(c.direction > 0 ? bar().nextButton : bar().previousButton);
        EXPECT_EQ(list().getSelectedItemIndex(), c.to);
        EXPECT_EQ(processor.presetManager.getCurrentPreset(), names[c.to]) << "and loaded";
    }
}

TEST_F(PresetBar, ThePresetsAreListedAndSteppedThroughSortedByName)
{
    for (const auto* name : {"Second", "zeta", "Kick 10", "Alpha", "My Kick 1", "Kick 2"})
        writePreset(name);
    open();
    const juce::StringArray sorted{"Alpha", "Kick 2", "Kick 10", "My Kick 1", "Second", "zeta"};
    EXPECT_EQ(items(), sorted);

    // Next from no preset takes them in that order, and wraps around to the first.
    for (int step = 0; step <= sorted.size(); ++step)
    {
        clickBar(bar().nextButton);
        EXPECT_EQ(processor.presetManager.getCurrentPreset(), sorted[step % sorted.size()]);
    }
    // A preset saved later takes its place in the order.
    writePreset("Kick 3");
    editor.reset();
    open();
    EXPECT_EQ(items().indexOf("Kick 3"), 2);
}

TEST_F(PresetBar, WithNoPresetsTheStepButtonsDoNothing)
{
    open();
    clickBar(bar().nextButton);
    clickBar(bar().previousButton);
    EXPECT_EQ(list().getSelectedItemIndex(), -1);
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), "");
}

TEST_F(PresetBar, AChosenPresetsSamplesAreFoundByTheBrowsersAndHeardLoadedOnce)
{
    // The locks off, so each browser shows its own layer's folder; "Cut" as it is now, so
    // that only the new samples go to the engine.
    const std::map<juce::String, float> values{
        {"Lock 1", 0.0f}, {"Lock 2", 0.0f}, {"Gain 2", -3.0f}};
    writePreset("Kit", {"K2.wav", "S1.wav", "T1.wav"}, values);
    writePreset("Half", {"K2.wav", "S2.wav", "Nowhere.wav"}, values);
    setParameter(processor, "Lock 1", 0.0f);
    setParameter(processor, "Lock 2", 0.0f);
    open();
    renderBlock();

    std::array<int, 3> handOffs{};
    const auto editorsCallback = processor.sampleLayers.onLayerHandedOff;
    processor.sampleLayers.onLayerHandedOff = [&](int layer)
    {
        ++handOffs[static_cast<std::size_t>(layer)];
        editorsCallback(layer);
    };

    list().setSelectedItemIndex(items().indexOf("Kit"), juce::sendNotificationSync);
    settle();
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Kit");
    EXPECT_FLOAT_EQ(parameterValue(processor, "Gain 2"), -3.0f);
    const std::array<const char*, 3> kit{"Kicks/K2.wav", "Snares/S1.wav", "Toms/T1.wav"};
    for (int n = 0; n < 3; ++n)
    {
        const auto file = root.getChildFile(kit[static_cast<std::size_t>(n)]);
        EXPECT_EQ(held(n), file) << n;
        EXPECT_EQ(browser(n).fileList.getSelectedFile(), file) << n;
        EXPECT_EQ(handOffs[static_cast<std::size_t>(n)], 1) << "layer " << n << " loaded once";
    }

    // The kit is heard, from a note.
    EXPECT_GT(peakOfNextBlocks(processor, 6, true), 0.05f);

    // Another preset: only the layer whose sample changes reads a file; a sample found
    // nowhere leaves its layer as it was, and its browser keeps looking for it.
    handOffs = {};
    list().setSelectedItemIndex(items().indexOf("Half"), juce::sendNotificationSync);
    settle();
    EXPECT_EQ(handOffs, (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(held(1), root.getChildFile("Snares/S2.wav"));
    EXPECT_EQ(held(2), root.getChildFile("Toms/T1.wav"));
    EXPECT_EQ(processor.getSelectedFileName(2), "Nowhere.wav");
    EXPECT_EQ(browser(2).getPendingFileName(), "Nowhere.wav");

    // It turns up: the browser finds it and the layer takes it.
    writeMonoFile(root.getChildFile("Toms/Nowhere.wav"), decayingTone(4800, 0.02), 48000.0);
    EXPECT_TRUE(pumpUntil([&] { return held(2) == root.getChildFile("Toms/Nowhere.wav"); }, 5000));
    processor.sampleLayers.onLayerHandedOff = editorsCallback;
}

TEST_F(PresetBar, APresetSoundsTheSameWithTheWindowClosed)
{
    // Cut mode, with two different cut lengths although "Lock 3" is on.
    writePreset("Kit", {"K1.wav", "S2.wav", "T1.wav"},
                {{"Cut", 1.0f},
                 {"Lock 3", 1.0f},
                 {"Compress", 2.0f},
                 {"Reverb", 0.0f},
                 {"Pitch 1", 5.0f},
                 {"Reverse 3", 1.0f}});

    const auto renderHit = [](AudioPluginAudioProcessor& instance)
    {
        std::vector<float> out;
        for (int block = 0; block < 12; ++block)
        {
            juce::AudioBuffer<float> buffer(2, 512);
            juce::MidiBuffer midi;
            if (block == 1)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
            instance.processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        }
        return out;
    };

    open();
    list().setSelectedItemIndex(items().indexOf("Kit"), juce::sendNotificationSync);
    settle();
    const auto withWindow = renderHit(processor);

    AudioPluginAudioProcessor closed;
    closed.prepareToPlay(48000.0, 512);
    ASSERT_TRUE(closed.loadPreset("Kit"));
    const auto withoutWindow = renderHit(closed);

    EXPECT_GT(*std::max_element(withWindow.begin(), withWindow.end()), 0.05f);
    EXPECT_TRUE(withWindow == withoutWindow);

    // "Lock 3" is on: the window kept the preset's two different lengths all the same.
    pump(50);
    EXPECT_EQ(parameterValue(processor, "Lock 3"), 1.0f);
    EXPECT_EQ(parameterValue(processor, "Compress"), 2.0f);
    EXPECT_EQ(parameterValue(processor, "Reverb"), 0.0f);
}

TEST_F(PresetBar, TheModeSwitchFollowsCutAndRebuildsTheLayersWithoutRestartingThem)
{
    setParameter(processor, "Cut", 1.0f);
    ASSERT_EQ(processor.loadSample(0, root.getChildFile("Kicks/K1.wav"), false), juce::String());
    ASSERT_EQ(processor.loadSample(1, root.getChildFile("Snares/S1.wav"), false), juce::String());
    open();
    renderBlock();
    ASSERT_FALSE(anyPendingBuffers());

    // The knobs start enabled whatever the mode.
    auto& lengths = cutLengths();
    const auto lengthsEnabled = [&]
    {
        const bool knobs = lengths.compressKnob.isEnabled() && lengths.reverbKnob.isEnabled();
        const bool labels = lengths.compressLabel.isEnabled() && lengths.reverbLabel.isEnabled();
        EXPECT_EQ(knobs, labels);
        return knobs;
    };
    EXPECT_TRUE(modeSwitch().getToggleState());
    EXPECT_TRUE(lengthsEnabled());
    const auto cutFirstLayer = processor.sampleLayers.getLayer(0).buildPlaybackChannel(0).size();

    // A click: multi mode; the knobs follow, and every layer's data go to the engine again,
    // built for the new mode (layer 1 now plays its whole sample), without a restart.
    click(modeSwitch());
    EXPECT_EQ(parameterValue(processor, "Cut"), 0.0f);
    EXPECT_FALSE(lengthsEnabled());
    for (int n = 0; n < 2; ++n)
        EXPECT_TRUE(processor.engine.layers[static_cast<std::size_t>(n)].hasPendingBuffers()) << n;
    EXPECT_GT(processor.sampleLayers.getLayer(0).buildPlaybackChannel(0).size(), cutFirstLayer);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer noMidi;
    processor.processBlock(block, noMidi);
    EXPECT_FALSE(anyPendingBuffers()) << "the engine took the new data";
    EXPECT_EQ(block.getMagnitude(0, 512), 0.0f) << "and no layer was started";

    // The host, or a preset, switching "Cut" back runs the same action.
    setParameter(processor, "Cut", 1.0f);
    pump();
    EXPECT_TRUE(modeSwitch().getToggleState());
    EXPECT_TRUE(lengthsEnabled());
}
