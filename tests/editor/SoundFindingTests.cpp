// Finding samples by sound in the real window over the real processor: matched audition
// evens out what a click plays and never the hit, "more like this" on each layer, and the
// browsers' orders and switch kept with the project (and only when changed).

#include "EditorTestSupport.h"
#include "analysis/AuditionLevel.h"
#include "editor/Screen.h"
#include "processor/DataLocations.h"
#include "tests/support/HitPeak.h"
#include "tests/support/SampleFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;
constexpr double pi = 3.141592653589793;

/** A 200 Hz tone of 0.4 s that falls with a time constant: a long one is dense and loud, a
    short one a quiet click, even at the same peak. */
std::vector<float> tone(float level, double tau = 1.0)
{
    std::vector<float> samples(19200);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / 48000.0;
        const double fade = std::min({1.0, t / 0.002, (0.4 - t) / 0.01}) * std::exp(-t / tau);
        samples[i] = level * static_cast<float>(fade * std::sin(2.0 * pi * 200.0 * t));
    }
    return samples;
}

struct SoundFinding : testing::Test
{
    juce::File root = DataLocations::sampleRoot();
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        root.deleteRecursively();
        writeMonoFile(root.getChildFile("Tones/Dense.wav"), tone(0.5f), 48000.0);
        writeMonoFile(root.getChildFile("Tones/Click.wav"), tone(0.5f, 0.004), 48000.0);
        processor.prepareToPlay(48000.0, 512);
    }

    void TearDown() override
    {
        editor.reset();
        root.deleteRecursively();
    }

    void open()
    {
        editor.reset(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        settleBrowsers(*editor);
    }

    DirectoryFileView& browser(int layer)
    {
        return *childrenOfType<DirectoryFileView>(*editor).at(static_cast<std::size_t>(layer));
    }

    /** Waits until the library is indexed and measured. */
    bool measured()
    {
        auto& index = browser(0).getIndex();
        if (!pumpUntil([&] { return index.getScansDone() > 0 && !index.isScanning(); }, 20000))
            return false;
        return browser(0).getAnalysis().waitUntilCurrent(60000);
    }

    /** Clicks a file of layer 1's browser and returns the loudest sample its audition plays. */
    float auditionPeak(const juce::String& name)
    {
        auto& list = browser(0).fileList;
        clickRow(list.listBox, list.findRow(name));
        const float peak = peakOfNextBlocks(processor, 20, false);
        peakOfNextBlocks(processor, 40, false); // let it end
        return peak;
    }
};
} // namespace

TEST_F(SoundFinding, MatchedAuditionEvensOutClicksAndTheHitKeepsItsLevel)
{
    open();
    ASSERT_TRUE(measured());
    clickRow(browser(0).folderList.listBox, browser(0).folderList.findRow("Tones"));
    settleBrowsers(*editor);
    peakOfNextBlocks(processor, 2, false);

    // A sample is peak-normalised when it loads: both play near one peak (the layer's envelope
    // takes a little off the click's), but the dense one far louder.
    const float denseAsItIs = auditionPeak("Dense.wav");
    const float clickAsItIs = auditionPeak("Click.wav");
    ASSERT_GT(denseAsItIs, 0.5f);
    ASSERT_GT(clickAsItIs, 0.5f * denseAsItIs);

    auto* matched = childrenOfType<MatchedAuditionSwitch>(*editor).at(0);
    click(matched->button);
    ASSERT_TRUE(processor.browserSettings.matchedAudition.load());
    // The dense one is lowered to the common loudness; the click, quieter than that already,
    // keeps its level (nothing is raised past full scale).
    const auto dense = browser(0).getAnalysis().find(root.getChildFile("Tones/Dense.wav"));
    ASSERT_TRUE(dense.has_value());
    const float expected = AuditionLevel::gainFor(dense->measurements);
    EXPECT_LT(expected, 0.3f) << AuditionLevel::playedLoudness(dense->measurements);
    EXPECT_NEAR(auditionPeak("Dense.wav"), denseAsItIs * expected, denseAsItIs * expected * 0.1f);
    EXPECT_NEAR(auditionPeak("Click.wav"), clickAsItIs, clickAsItIs * 0.05f);

    // The hit plays the layer at its own level, whatever the audition did; so does the
    // layer's own play button.
    clickRow(browser(0).fileList.listBox, browser(0).fileList.findRow("Dense.wav"));
    peakOfNextBlocks(processor, 40, false);
    const float hitAfterMatched = peakOfNextBlocks(processor, 20, true);
    peakOfNextBlocks(processor, 60, false);
    click(childrenOfType<Screen>(*editor).at(0)->playButton);
    EXPECT_NEAR(peakOfNextBlocks(processor, 20, false), denseAsItIs, denseAsItIs * 0.1f);
    peakOfNextBlocks(processor, 60, false);

    click(matched->button);
    EXPECT_NEAR(auditionPeak("Dense.wav"), denseAsItIs, denseAsItIs * 0.05f);
    const float hitAsItIs = peakOfNextBlocks(processor, 20, true);
    EXPECT_GT(hitAsItIs, 0.0f);
    EXPECT_NEAR(hitAfterMatched, hitAsItIs, hitAsItIs * 0.05f);
}

TEST_F(SoundFinding, MoreLikeThisListsTheLayersNeighboursInItsBrowser)
{
    writeMonoFile(root.getChildFile("Tones/Middle.wav"), tone(0.3f, 0.05), 48000.0);
    open();
    ASSERT_TRUE(measured());
    clickRow(browser(1).folderList.listBox, browser(1).folderList.findRow("Tones"));
    settleBrowsers(*editor);
    clickRow(browser(1).fileList.listBox, browser(1).fileList.findRow("Middle.wav"));
    ASSERT_EQ(processor.getLoadedFile(1), root.getChildFile("Tones/Middle.wav"));

    click(childrenOfType<Screen>(*editor).at(1)->similarButton);
    EXPECT_TRUE(browser(1).isShowingSimilar());
    EXPECT_EQ(browser(1).fileList.getNumEntries(), 2) << "every other sample of the library";
    EXPECT_FALSE(browser(0).isShowingSimilar()) << "only that layer's browser";
}

TEST_F(SoundFinding, TheBrowsersOrdersAndTheSwitchAreKeptWithTheProjectOnlyWhenChanged)
{
    juce::MemoryBlock untouched;
    processor.getStateInformation(untouched);
    const auto plain = juce::AudioProcessor::getXmlFromBinary(
        untouched.getData(), static_cast<int>(untouched.getSize()));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasAttribute("sampleOrder1") || plain->hasAttribute("sampleOrder2") ||
                 plain->hasAttribute("matchedAudition"));

    open();
    browser(1).setOrder(LibraryAnalysis::Order::brightness);
    browser(1).onOrderChanged();
    click(childrenOfType<MatchedAuditionSwitch>(*editor).at(0)->button);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    editor.reset();

    AudioPluginAudioProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(restored.browserSettings.orders[0].load(), 0);
    EXPECT_EQ(restored.browserSettings.orders[1].load(),
              static_cast<int>(LibraryAnalysis::Order::brightness));
    EXPECT_TRUE(restored.browserSettings.matchedAudition.load());
    EXPECT_FALSE(restored.parameters.state.hasProperty("sampleOrder2"))
        << "not in the parameter tree, so presets do not carry it";

    std::unique_ptr<Editor> window(dynamic_cast<Editor*>(restored.createEditorIfNeeded()));
    settleBrowsers(*window);
    EXPECT_EQ(childrenOfType<DirectoryFileView>(*window).at(1)->getOrder(),
              LibraryAnalysis::Order::brightness);
    EXPECT_TRUE(childrenOfType<MatchedAuditionSwitch>(*window).at(0)->button.getToggleState());

    // A state restored while the window is open is shown too; one without them resets them.
    restored.setStateInformation(untouched.getData(), static_cast<int>(untouched.getSize()));
    pump(50);
    EXPECT_EQ(childrenOfType<DirectoryFileView>(*window).at(1)->getOrder(),
              LibraryAnalysis::Order::name);
    EXPECT_FALSE(childrenOfType<MatchedAuditionSwitch>(*window).at(0)->button.getToggleState());
}
