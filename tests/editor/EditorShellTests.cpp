// The whole window, built as a host builds it: size, places and stacking order of the panels,
// the play buttons' wiring, knobs that change the sound, and closing and reopening.

#include "EditorTestSupport.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

/** Renders one block of 512 frames, with a note-on at its start when asked. */
juce::AudioBuffer<float> block(AudioPluginAudioProcessor& processor, bool noteOn = false)
{
    // Two channels of 512 frames, the size given to prepareToPlay in SetUp.
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    if (noteOn)
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    // The returned buffer holds what the processor wrote, which peakOfNextBlocks measures.
    processor.processBlock(buffer, midi);
    return buffer;
}

/** A processor with a sample file in the given layers, taken in by the engine. */
struct Instance : testing::Test
{
    AudioPluginAudioProcessor processor;
    ScopedFolder samples; // of this process alone: CTest runs tests side by side
    // Taken from samples, so samples must be declared before it: members are initialised in
    // declaration order.
    juce::File folder = samples.get();

    void SetUp() override { processor.prepareToPlay(44100.0, 512); }

    void loadLayers(std::initializer_list<int> layers)
    {
        for (int layer : layers)
        {
            const auto file = folder.getChildFile("layer" + juce::String(layer) + ".wav");
            // 22050 frames at 44100 Hz is half a second. The second argument is 0.01 × (layer +
            // 1), e.g. 0.01 for layer 0 and 0.03 for layer 2, so each layer's file is written with
            // its own value.
            writeMonoFile(file, decayingTone(22050, 0.01 * (layer + 1)), 44100.0);
            // An empty string means the load succeeded. ASSERT_EQ returns from loadLayers at the
            // first failure, so later layers are then never written.
            ASSERT_EQ(processor.loadSample(layer, file, false), juce::String());
        }
        block(processor); // the engine takes the new data
    }

    float peakOfNextBlocks(int blocks = 4, bool noteOn = false)
    {
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
            peak = std::max(peak, block(processor, noteOn && i == 0).getMagnitude(0, 512));
        return peak;
    }
};

template <typename Panel>
Panel& child(Editor& editor, std::size_t index = 0)
{
    // Counts only children of Panel's type, in stacking order, so index 1 is the second such
    // child.
    const auto panels = childrenOfType<Panel>(editor);
    if (index >= panels.size())
        throw std::runtime_error("no such panel");
    return *panels[index];
}
} // namespace

TEST_F(Instance, TheWindowOpensAt1000By820WithTheBackgroundUnscaled)
{
    auto editor = openEditor(processor);
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 820);
    EXPECT_TRUE(editor->isResizable()) << "75 to 200 %, see WindowSizeTests";

    // The last argument clears the image to transparent, so pixels the window leaves alone keep
    // alpha 0, which transparent() checks.
    juce::Image painted(juce::Image::ARGB, 1000, 820, true);
    {
        juce::Graphics g(painted);
        // Only the editor's own paint runs, not its children's, so the image shows what the window
        // draws by itself.
        editor->paint(g);
    }
    const auto background =
        EmbeddedArt::image(PellinaxArt::background_png, PellinaxArt::background_pngSize);
    // The background lies everywhere but under the browsers, which paint every pixel of theirs
    // (they are opaque), so the window does not draw it there first.
    juce::RectangleList<int> shown(editor->getLocalBounds());
    int opaque = 0;
    for (auto* child : editor->getChildren())
        if (child->isVisible() && child->isOpaque())
        {
            ++opaque;
            EXPECT_NE(dynamic_cast<DirectoryFileView*>(child), nullptr);
            // What remains after every opaque child is subtracted is the area where the window
            // must show the background.
            shown.subtract(child->getBounds());
            EXPECT_TRUE(transparent(painted, child->getBounds()));
        }
    // One opaque browser per layer.
    EXPECT_EQ(opaque, 3);
    for (const auto& area : shown)
        EXPECT_TRUE(samePixels(painted, area, background, area)) << area.toString();
}

TEST_F(Instance, PanelsLieInTheirPlacesInStackingOrder)
{
    auto editor = openEditor(processor);
    using R = juce::Rectangle<int>;
    // One expected child: its exact dynamic type and its bounds in the window.
    struct Place
    {
        const std::type_info& type;
        R bounds;
    };
    // Bottom to top.
    const Place places[] = {
        {typeid(ADSRSliders), R(106, 246, 249, 145)},
        {typeid(ADSRSliders), R(373, 246, 249, 145)},
        {typeid(ADSRSliders), R(641, 246, 249, 145)},
        {typeid(ADSRSliders), R(306, 659, 249, 145)},
        {typeid(CompressReverbSliders), R(576, 655, 100, 155)},
        {typeid(MasterSlider), R(707, 715, 60, 100)},
        {typeid(Screen), R(125, 89, 225, 141)},
        {typeid(Screen), R(389, 89, 225, 141)},
        {typeid(Screen), R(650, 89, 225, 141)},
        {typeid(FourthScreen), R(65, 656, 225, 141)},
        {typeid(Folders), R(118, 420, 238, 210)},
        {typeid(Folders), R(382, 420, 238, 210)},
        {typeid(Folders), R(647, 420, 238, 210)},
        {typeid(SpinButton), R(810, 634, 140, 130)},
        {typeid(Handle), R(948, 57, 51, 321)},
        {typeid(LockButton), R(360, 550, 17, 17)},
        {typeid(LockButton), R(625, 550, 17, 17)},
        {typeid(DirectoryFileView), R(118, 420, 238, 150)},
        {typeid(DirectoryFileView), R(382, 420, 238, 150)},
        {typeid(DirectoryFileView), R(647, 420, 238, 150)},
        {typeid(LayerSampleName), R(195, 64, 156, 17)},
        {typeid(LayerSampleName), R(459, 64, 156, 17)},
        {typeid(LayerSampleName), R(720, 64, 156, 17)},
        {typeid(WaveformView), R(123, 88, 228, 123)},
        {typeid(WaveformView), R(387, 88, 228, 123)},
        {typeid(WaveformView), R(648, 88, 228, 123)},
        {typeid(Header), R(253, 19, 740, 25)},
        {typeid(PlayingControls), R(822, 779, 153, 25)},
        {typeid(FinalWaveformView), R(63, 655, 228, 123)},
        {typeid(GainMeter), R(677, 660, 130, 30)},
        {typeid(HistoryButtons), R(843, 19, 147, 25)},
        {typeid(SpinAmountsPanel), R(900, 392, 94, 244)},
        {typeid(QualitySwitch), R(771, 736, 36, 18)},
        {typeid(SizeMenu), R(8, 788, 50, 20)},
        {typeid(juce::ResizableCornerComponent), R(982, 802, 18, 18)},
    };
    // The panels, without the tooltip and the focus ring, which are shown only for a moment.
    std::vector<juce::Component*> panels;
    // Children are visited in stacking order, matching the table from bottom to top.
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::TooltipWindow*>(child) == nullptr &&
            dynamic_cast<FocusRing*>(child) == nullptr)
            panels.push_back(child);
    // Stops before indexing past the table when the child count differs.
    ASSERT_EQ(panels.size(), std::size(places));
    for (std::size_t i = 0; i < panels.size(); ++i)
    {
        auto* component = panels[i];
        // typeid of the dereferenced pointer gives the dynamic type, so a subclass does not match
        // its base. Screen and FourthScreen must each sit at their own row.
        EXPECT_EQ(typeid(*component), places[i].type) << "child " << i;
        EXPECT_EQ(component->getBounds(), places[i].bounds) << "child " << i;
        EXPECT_TRUE(component->isVisible()) << "child " << i;
    }
}

TEST_F(Instance, WithoutADisplayThePresetBarOpensNoWindow)
{
    // A host without a display (a render server) never shows the window; should it be driven
    // all the same, no window may be put on a screen that does not exist.
    auto editor = openEditor(processor);
    auto& bar = child<Header>(*editor);
    // Gives the save and delete buttons a chosen preset to act on.
    processor.presetManager.setCurrentPreset("Kick");
    click(bar.saveButton);
    click(bar.deleteButton);
    // Both checks are needed: nothing may enter the modal stack, and the header must keep no
    // dialog.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ(bar.getOpenDialog(), nullptr);
}

TEST_F(Instance, EachSlotsPanelsBindToThatSlot)
{
    auto editor = openEditor(processor);
    // Panel index i drives parameter slot i + 1, e.g. i = 0 writes "Decay 1".
    for (std::size_t i = 0; i < 4; ++i)
    {
        auto& knobs = child<ADSRSliders>(*editor, i);
        // A synchronous notification writes the parameter before the check reads it.
        knobs.getKnob(ADSRSliders::decay).setValue(0.25, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(parameterValue(processor, "Decay " + juce::String(i + 1)), 0.25f);
    }
    for (std::size_t i = 0; i < 4; ++i)
    {
        auto& screen = child<Screen>(*editor, i); // the fourth is the FourthScreen
        click(screen.reverseButton);
        EXPECT_EQ(parameterValue(processor, "Reverse " + juce::String(i + 1)), 1.0f);
    }
}

TEST_F(Instance, ALayersPlayButtonAuditionsThatLayerAlone)
{
    // Layer index 1 is the second screen and is "layer 2" in the messages. Screen 0's layer stays
    // empty.
    loadLayers({1});
    auto editor = openEditor(processor);
    EXPECT_EQ(peakOfNextBlocks(), 0.0f) << "nothing plays before a click";

    click(child<Screen>(*editor, 0).playButton);
    EXPECT_EQ(peakOfNextBlocks(), 0.0f) << "layer 1 holds no sample";

    click(child<Screen>(*editor, 1).playButton);
    EXPECT_GT(peakOfNextBlocks(), 0.05f) << "layer 2 is heard";
}

TEST_F(Instance, APlayButtonDoesNotWakeAnInactiveLayer)
{
    loadLayers({1});
    auto editor = openEditor(processor);
    auto& screen = child<Screen>(*editor, 1);
    // The click toggles "Active 2" from on to off, which the assertion confirms before the play
    // button is tried.
    click(screen.activeButton);
    ASSERT_EQ(parameterValue(processor, "Active 2"), 0.0f);
    click(screen.playButton);
    EXPECT_EQ(peakOfNextBlocks(), 0.0f);
}

TEST_F(Instance, TheCombinedStagesPlayButtonPlaysTheWholeHit)
{
    loadLayers({0, 2});
    auto editor = openEditor(processor);
    EXPECT_FALSE(processor.engine.isPlaying());
    click(child<FourthScreen>(*editor).playButton);
    // One block lets the engine act on the click before isPlaying is read.
    block(processor);
    EXPECT_TRUE(processor.engine.isPlaying());
    EXPECT_GT(peakOfNextBlocks(), 0.05f);
}

TEST_F(Instance, AKnobTurnedInTheWindowChangesTheParameterAndTheSound)
{
    loadLayers({0});
    // Measured before the window exists: eight blocks starting with a note-on.
    const float before = peakOfNextBlocks(8, true);
    ASSERT_GT(before, 0.05f);

    auto editor = openEditor(processor);
    auto& gain = child<ADSRSliders>(*editor, 0).getKnob(ADSRSliders::gain);
    gain.setPopupDisplayEnabled(false, false, nullptr); // the value bubble needs a screen
    // 100 px down lowers the knob's value.
    drag(gain, {0.0f, 100.0f});                         // down: quieter
    const float decibels = parameterValue(processor, "Gain 1");
    ASSERT_LT(decibels, -6.0f);

    // Sixteen blocks with no note-on, about 186 ms at 44100 Hz.
    peakOfNextBlocks(16); // let the hit end
    const float after = peakOfNextBlocks(8, true);
    // The ratio of peaks in dB should match the parameter, e.g. −9 dB means after ≈ 0.355 ×
    // before, within 0.5 dB.
    EXPECT_NEAR(juce::Decibels::gainToDecibels(after / before), decibels, 0.5f);
}

TEST_F(Instance, TheMeterShowsTheProcessorsOutput)
{
    loadLayers({0});
    auto editor = openEditor(processor);
    auto& meter = child<GainMeter>(*editor);
    EXPECT_TRUE(meter.isTimerRunning());
    const auto led = EmbeddedArt::image(PellinaxArt::led_png, PellinaxArt::led_pngSize);
    // The top 130 × 15 px of the meter is compared with each 30 px frame of the LED strip. With no
    // sound yet it must match frame 0.
    EXPECT_EQ(matchingFrame(snapshot(meter), {0, 0}, led, 30, {0, 0, 130, 15}), 0);
    // One block with a note-on, so the processor has output for the meter to show.
    peakOfNextBlocks(1, true);
    EXPECT_GT(matchingFrame(snapshot(meter), {0, 0}, led, 30, {0, 0, 130, 15}), 10);
}

TEST_F(Instance, CutLengthKnobsOpenEnabledWhateverTheMode)
{
    // Set before the window opens, so the panel is built with this mode already in force.
    setParameter(processor, "Cut", 1.0f);
    auto editor = openEditor(processor);
    auto& cut = child<CompressReverbSliders>(*editor);
    EXPECT_TRUE(cut.compressKnob.isEnabled());
    EXPECT_TRUE(cut.reverbLabel.isEnabled());
}

TEST_F(Instance, ClosingAndReopeningTheWindowKeepsEverything)
{
    loadLayers({0});
    {
        auto editor = openEditor(processor);
        click(child<Screen>(*editor, 0).phaseInvertButton);
        click(child<FourthScreen>(*editor).pitchTrackingButton);
        // Toggles "Lock 1" from on to off, as the checks after the window closes expect.
        click(child<LockButton>(*editor, 0).button);
        child<MasterSlider>(*editor).knob.setValue(7.5, juce::sendNotificationSync);
        child<CompressReverbSliders>(*editor).compressKnob.setValue(2.0,
                                                                    juce::sendNotificationSync);
        // Lets queued messages run before the window's destruction at the end of this scope.
        pump(50);
    }
    EXPECT_EQ(parameterValue(processor, "Phase Invert 1"), 1.0f);
    EXPECT_EQ(parameterValue(processor, "Lock 1"), 0.0f);
    EXPECT_EQ(parameterValue(processor, "Reverb"), 2.0f) << "linked while the window was open";
    EXPECT_GT(peakOfNextBlocks(4, true), 0.05f) << "the sound outlives the window";
    EXPECT_EQ(processor.getSelectedFileName(0), "layer0.wav");

    // Three fresh windows, each of which must read every control's state back from the processor.
    for (int reopen = 0; reopen < 3; ++reopen)
    {
        auto editor = openEditor(processor);
        EXPECT_TRUE(child<Screen>(*editor, 0).phaseInvertButton.getToggleState());
        EXPECT_TRUE(child<FourthScreen>(*editor).pitchTrackingButton.getToggleState());
        EXPECT_FALSE(child<LockButton>(*editor, 0).button.getToggleState());
        EXPECT_TRUE(child<LockButton>(*editor, 1).button.getToggleState());
        EXPECT_EQ(child<MasterSlider>(*editor).knob.getValue(), 7.5);
        EXPECT_EQ(child<CompressReverbSliders>(*editor).compressKnob.getValue(), 2.0);
        EXPECT_EQ(child<CompressReverbSliders>(*editor).reverbKnob.getValue(), 2.0);
    }
    // Once the last window is destroyed through its unique_ptr, the processor reports no active
    // editor.
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}

TEST_F(Instance, HostAutomationMovesTheOpenWindowsControls)
{
    auto editor = openEditor(processor);
    // No message loop runs between the change and the check, so the control must follow inside the
    // call itself.
    setParameter(processor, "Reverse 3", 1.0f);
    EXPECT_TRUE(child<Screen>(*editor, 2).reverseButton.getToggleState());
    setParameter(processor, "Release 2", 0.75f);
    EXPECT_NEAR(child<ADSRSliders>(*editor, 1).getKnob(ADSRSliders::release).getValue(), 0.75,
                1e-6);
}
