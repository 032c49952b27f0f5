// The plug-in's window inside the real VST3 and LV2 bundles, opened through JUCE's hosting of
// each format on a display, as a DAW opens it. CTest runs this program on a virtual X display
// (Xvfb); without a display every test skips.

#include "PellinaxArt.h"
#include "PluginHosting.h"
#include "tools/common/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <malloc.h>

namespace
{

bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> loadBundle(const juce::File& bundle)
{
    juce::String error;
    auto plugin = PluginHosting::load(bundle, 48000.0, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

/** Bytes the process has taken from the heap and not given back. */
std::size_t heapInUse()
{
    // Small blocks live in the arenas; large ones (decoded pictures) are mapped one by one.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/** Works around a race of JUCE's LV2 hosting on X11, on the host's side. It embeds the plug-in's
    view in a holder of its own (a desktop XEmbedComponent) that takes its size from the view's
    ConfigureNotify. On a busy machine the holder was seen to stay 1 x 1, clipping the view away,
    while the plug-in's own window was right (1000 x 820): the notification came before the view
    was the holder's client. A DAW embeds through its own toolkit and has no such holder, so the
    test gives the holder the editor's size, as the notification would have. */
void sizeEmbeddedHolders(const juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* holder = dynamic_cast<juce::XEmbedComponent*>(desktop.getComponent(i)))
            if (holder->getWidth() < editor.getWidth() || holder->getHeight() < editor.getHeight())
                holder->setSize(editor.getWidth(), editor.getHeight());
}

/** Opens the plug-in's window at the top-left corner of the screen, as a host window. */
std::unique_ptr<juce::AudioProcessorEditor> openWindow(juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return nullptr;
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(0);
    editor->setVisible(true);
    PluginHosting::pumpMessages(100);
    sizeEmbeddedHolders(*editor);
    return editor;
}

/** Plays a note for 50 ms through a plug-in prepared once, as a DAW plays while its windows open
    and close. (Preparing again while a window is open would not be what a DAW does, and JUCE's
    LV2 hosting then makes a new instance and a new embedded view, whose X events can leave
    posted callbacks to the view it has just deleted.) */
void playNote(juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> block(juce::jmax(2, plugin.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    for (int start = 0; start < 2400; start += block.getNumSamples())
    {
        block.clear();
        midi.clear();
        if (start == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
        plugin.processBlock(block, midi);
    }
}

/** Closes a window once everything already queued for it has been delivered. JUCE's XEmbed
    hosting (LV2 views) answers some X events with a posted callback to the embedded view, and
    one still queued when the view is deleted would run on the deleted view; a DAW closes its
    windows from its event loop, never with such a callback pending. */
void closeWindow(std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    MessageLoop::runUntilIdle();
    editor.reset();
}

/** The screen's pixels as the X server shows them (ImageMagick's import reads them). */
juce::Image screenshot()
{
    juce::ChildProcess import;
    if (!import.start(juce::StringArray{"import", "-window", "root", "png:-"},
                      juce::ChildProcess::wantStdOut))
        return {};
    juce::MemoryOutputStream png;
    char buffer[65536];
    for (;;)
    {
        const int read = import.readProcessOutput(buffer, sizeof(buffer));
        if (read <= 0)
            break;
        png.write(buffer, static_cast<std::size_t>(read));
    }
    import.waitForProcessToFinish(10000);
    return juce::ImageFileFormat::loadFrom(png.getData(), png.getDataSize());
}

/** The largest difference of any colour channel between two regions of the same size. */
int largestDifference(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pa = a.getPixelAt(x, y);
            const auto pb = b.getPixelAt(x, y);
            largest = std::max({largest, std::abs(pa.getRed() - pb.getRed()),
                                std::abs(pa.getGreen() - pb.getGreen()),
                                std::abs(pa.getBlue() - pb.getBlue())});
        }
    return largest;
}

/** Each test runs with the VST3 bundle and with the LV2 bundle. */
struct HostedWindow : testing::TestWithParam<const char*>
{
    static juce::File bundle() { return juce::File(GetParam()); }
};

/** "VST3" or "LV2": the name of a test's format. */
std::string formatName(const testing::TestParamInfo<const char*>& test)
{
    return juce::File(test.param).getFileExtension() == ".lv2" ? "LV2" : "VST3";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Formats, HostedWindow,
                         testing::Values(PELLINAX_TEST_BUNDLE, PELLINAX_TEST_LV2_BUNDLE),
                         formatName);

TEST_P(HostedWindow, OpensAt1000By820AndDrawsTheBackground)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    auto plugin = loadBundle(bundle());
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->hasEditor());

    auto editor = openWindow(*plugin);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 820);
    EXPECT_TRUE(editor->isOnDesktop());

    // What the screen shows where no control lies is the plug-in's own background picture.
    // An LV2 plug-in paints on a message thread of its own: on a busy machine its first
    // frame may come late, so the screen is read again until it has come (or 6 s passed).
    const auto background = juce::ImageFileFormat::loadFrom(PellinaxArt::background_png,
                                                            PellinaxArt::background_pngSize);
    const juce::Rectangle<int> logo(0, 0, 240, 54), firstScreen(123, 88, 228, 120);
    juce::Image screen;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        PluginHosting::pumpMessages(300);
        screen = screenshot();
        ASSERT_TRUE(screen.isValid()) << "ImageMagick's import could not read the screen";
        if (largestDifference(screen, background, logo) <= 2 &&
            largestDifference(screen, background, firstScreen) <= 2)
            break;
    }
    EXPECT_LE(largestDifference(screen, background, logo), 2);
    EXPECT_LE(largestDifference(screen, background, firstScreen), 2);
    EXPECT_GT(largestDifference(screen, background, {106, 246, 50, 50}), 20)
        << "the first knob is drawn over the background";

    closeWindow(editor);
    PluginHosting::pumpMessages(50);
}

TEST_P(HostedWindow, OpensAndClosesTwentyTimesWithoutGrowingTheHeap)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no display";
    auto plugin = loadBundle(bundle());
    ASSERT_NE(plugin, nullptr);
    plugin->setRateAndBufferSizeDetails(48000.0, 512);
    plugin->prepareToPlay(48000.0, 512);

    // The first openings decode the pictures and fonts into shared caches.
    for (int i = 0; i < 2; ++i)
    {
        auto editor = openWindow(*plugin);
        closeWindow(editor);
    }
    PluginHosting::pumpMessages(50);
    const auto before = heapInUse();

    for (int i = 0; i < 20; ++i)
    {
        auto editor = openWindow(*plugin);
        ASSERT_NE(editor, nullptr) << "opening " << i;
        playNote(*plugin);
        closeWindow(editor);
        PluginHosting::pumpMessages(20);
    }
    PluginHosting::pumpMessages(50);
    const auto after = heapInUse();
    plugin->releaseResources();
    EXPECT_LT(static_cast<double>(after) - static_cast<double>(before), 512.0 * 1024.0)
        << "heap grew from " << before << " to " << after << " bytes over 20 openings";
}
