// The waveform views in the real editor, on the real processor with real sample files: what
// they draw, and that they draw again after every change, wherever it came from.

#include "WaveformTestSupport.h"

#include "editor/EditorLayout.h"

using namespace WaveformTest;

namespace
{
/** Counts a component's repaints (every repaint invalidates its cached image), and notices a
    repaint from any thread but the message thread. */
class RepaintProbe : public juce::CachedComponentImage
{
public:
    struct Counts
    {
        std::atomic<int> repaints{0};
        std::atomic<bool> offMessageThread{false};
    };

    explicit RepaintProbe(Counts& c)
        : counts(c)
    {
    }

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return count(); }
    bool invalidate(const juce::Rectangle<int>&) override { return count(); }
    void releaseResources() override {}

private:
    bool count()
    {
        ++counts.repaints;
        if (!juce::MessageManager::existsAndIsCurrentThread())
            counts.offMessageThread = true;
        return true;
    }

    Counts& counts;
};

/** Three layers of different lengths, loaded into a processor whose editor is open. Their
    tones are slow, so that the shapes fill whole pixels. */
struct OpenEditor : EditorWithSamples
{
    OpenEditor()
    {
        load(0, steadyTone(6000, 0.0005));
        load(1, steadyTone(15000, 0.0003));
        load(2, steadyTone(30000, 0.0001));
        openEditor();
    }
};

/** A tone without a constant part (which the engine's filters would take away), its
    amplitude moving in a straight line from one level to another. */
std::vector<float> sineTone(int frames, double cyclesPerFrame, float from, float to)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const float level = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
        data[static_cast<std::size_t>(i)] =
            level * static_cast<float>(std::sin(2.0 * 3.141592653589793 * cyclesPerFrame * i));
    }
    return data;
}

/** The shape's points, for comparing two shapes. */
std::vector<juce::Point<float>> pointsOf(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType != juce::Path::Iterator::closePath)
            points.emplace_back(it.x1, it.y1);
    return points;
}

/** Root-mean-square levels over windows of 256 frames. */
std::vector<float> levels(const float* samples, int frames)
{
    std::vector<float> result;
    for (int start = 0; start + 256 <= frames; start += 256)
    {
        double sum = 0.0;
        for (int i = start; i < start + 256; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        result.push_back(static_cast<float>(std::sqrt(sum / 256.0)));
    }
    return result;
}

float correlation(const std::vector<float>& a, const std::vector<float>& b)
{
    const auto n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i)
        ma += a[i], mb += b[i];
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return static_cast<float>(ab / std::sqrt(aa * bb));
}
} // namespace

TEST(WaveformViews, ALayerViewDrawsExactlyWhatItsVoiceIsHanded)
{
    OpenEditor e;
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] = {
        {"as loaded", {}},
        {"reversed", {{"Reverse 2", 1}}},
        {"phase inverted", {{"Phase Invert 1", 1}}},
        {"cut mode", {{"Cut", 1}, {"Compress", 3}, {"Reverb", 2}}},
        {"cut mode, reversed", {{"Cut", 1}, {"Reverse 3", 1}}},
    };
    for (const auto& test : cases)
    {
        for (const auto& [id, value] : test.settings)
            e.set(id, value);
        e.processor.sampleLayers.finishPendingWork();
        for (int layer = 0; layer < 3; ++layer)
        {
            const auto& view = *e.views[static_cast<std::size_t>(layer)];
            EXPECT_EQ(view.getLayerIndex(), layer);
            EXPECT_EQ(pointsOf(view.buildPath()),
                      pointsOf(WaveformDrawing::layerPath(e.playbackChannel(layer), 228, 123)))
                << test.what << ", layer " << layer + 1;
            EXPECT_FALSE(view.buildPath().isEmpty()) << test.what << ", layer " << layer + 1;
        }
        for (const auto& [id, value] : test.settings)
            e.set(id, 0);
    }
}

TEST(WaveformViews, TheViewsSitOverTheirPanelsAndPaintTheirShapeInTheirColourOnly)
{
    OpenEditor e;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(e.views[i]->getBounds(), EditorLayout::waveformViews[i]);
    EXPECT_EQ(e.hitView->getBounds(), EditorLayout::finalWaveformView);

    for (juce::Component* view :
         {static_cast<juce::Component*>(e.views[0]), static_cast<juce::Component*>(e.hitView)})
    {
        const auto shot = view->createComponentSnapshot(view->getLocalBounds(), false);
        int coloured = 0, clear = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const auto pixel = shot.getPixelAt(x, y);
                if (pixel.getAlpha() == 255)
                {
                    EXPECT_EQ(pixel, WaveformDrawing::colour);
                    ++coloured;
                }
                clear += pixel.getAlpha() == 0 ? 1 : 0;
            }
        EXPECT_GT(coloured, 100);
        EXPECT_GT(clear, 100); // no background: the window's picture shows around the shape
    }
}

TEST(WaveformViews, ViewsWithNothingToDrawShowNothing)
{
    const auto blank = [](juce::Component& view)
    {
        return EditorTest::transparent(view.createComponentSnapshot(view.getLocalBounds(), false),
                                       view.getLocalBounds());
    };

    // No sample anywhere.
    EditorWithSamples empty;
    empty.openEditor();
    for (auto* view : empty.views)
        EXPECT_TRUE(blank(*view));
    EXPECT_TRUE(blank(*empty.hitView));

    // In cut mode, a layer 1 sample shorter than the first cut length has no segment.
    EditorWithSamples shortFirst;
    shortFirst.load(0, steadyTone(300, 0.02));
    shortFirst.set("Cut", 1);
    shortFirst.openEditor();
    EXPECT_TRUE(blank(*shortFirst.views[0]));
    EXPECT_TRUE(blank(*shortFirst.hitView));

    // Every layer switched off: the hit shows nothing, each layer still shows itself.
    OpenEditor off;
    for (auto* screen : off.screens)
        EditorTest::click(screen->activeButton);
    EXPECT_TRUE(blank(*off.hitView));
    EXPECT_FALSE(blank(*off.views[0]));
}

TEST(WaveformViews, TheHitViewFollowsTheActiveSwitchesAndTheCutMode)
{
    OpenEditor e;
    const auto layer1 = e.playbackChannel(0);

    // Parallel: the hit is as long as its longest active layer; beyond a shorter one only the
    // longer ones are drawn.
    const auto layer2 = e.playbackChannel(1);
    const auto layer3 = e.playbackChannel(2);
    const auto hit = e.hitView->buildHit();
    ASSERT_EQ(hit.size(), layer3.size());
    EXPECT_FLOAT_EQ(hit[20000], layer3[20000]);
    EXPECT_FLOAT_EQ(hit[10000], layer2[10000] + layer3[10000]);

    const auto layerPath = pointsOf(e.views[0]->buildPath());
    EditorTest::click(e.screens[2]->activeButton); // "Active 3" off
    EXPECT_EQ(e.hitView->buildHit().size(), layer2.size());
    EXPECT_EQ(pointsOf(e.views[0]->buildPath()), layerPath); // a layer view ignores it

    // Cut mode with layers 1 and 3: layer 3's segment follows layer 1's directly.
    EditorTest::click(e.screens[2]->activeButton);
    EditorTest::click(e.screens[1]->activeButton);
    e.set("Cut", 1);
    e.processor.sampleLayers.finishPendingWork();
    auto segments = e.playbackChannel(0);
    const auto third = e.playbackChannel(2);
    segments.insert(segments.end(), third.begin(), third.end());
    EXPECT_EQ(e.hitView->buildHit(), segments);
    EXPECT_NE(segments.size(), layer1.size());
}

TEST(WaveformViews, TheHitViewsMirrorsFollowTheirSwitches)
{
    EditorWithSamples e;
    e.load(0, steadyTone(12000, 0.002));
    e.load(1, steadyTone(12000, 0.0005)); // of one length: Reverse 4 mirrors the whole shape
    e.set("Active 3", 0);
    e.openEditor();

    const auto forwards = e.hitView->buildHit();
    EditorTest::click(e.fourthScreen->reverseButton);
    auto backwards = e.hitView->buildHit();
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, forwards);
    EditorTest::click(e.fourthScreen->reverseButton);

    const auto upright = pointsOf(e.hitView->buildPath());
    EditorTest::click(e.fourthScreen->phaseInvertButton);
    auto flipped = pointsOf(e.hitView->buildPath());
    ASSERT_EQ(flipped.size(), upright.size());
    for (std::size_t i = 0; i < upright.size(); ++i)
    {
        EXPECT_FLOAT_EQ(flipped[i].x, upright[i].x);
        EXPECT_NEAR(flipped[i].y, 123.0f - upright[i].y, 1e-4f);
    }
}

TEST(WaveformViews, TheHitViewDrawsTheLayersWhereTheyAreHeard)
{
    // Layers of different lengths, played backwards ("Reverse 4") together or one after
    // another: the drawn hit rises and falls where the rendered hit does. Reversing the whole
    // drawing instead would show the layers where they are not heard.
    for (const bool cut : {false, true})
    {
        EditorWithSamples e;
        if (cut)
        {
            // Segments of 5,512, 11,025 and 13,463 frames, fading in different ways.
            e.load(0, sineTone(30000, 0.01, 1.0f, 0.0f));
            e.load(1, sineTone(30000, 0.005, 1.0f, 1.0f));
            e.load(2, sineTone(30000, 0.003, 1.0f, 0.0f));
        }
        else
        {
            e.load(0, sineTone(30000, 0.02, 1.0f, 1.0f));
            e.load(2, sineTone(80000, 0.003, 1.0f, 1.0f));
        }
        e.set("Cut", cut ? 1.0f : 0.0f);
        e.set("Compress", 3);
        e.set("Reverb", 4);
        e.openEditor();

        auto wholeReversed = e.hitView->buildHit();
        std::reverse(wholeReversed.begin(), wholeReversed.end());
        EditorTest::click(e.fourthScreen->reverseButton);
        const auto drawn = e.hitView->buildHit();
        const auto heard = e.hostRender();
        const auto heardLevels = levels(heard.getReadPointer(0), heard.getNumSamples());

        SCOPED_TRACE(cut ? "cut mode" : "parallel");
        EXPECT_GT(correlation(levels(drawn.data(), static_cast<int>(drawn.size())), heardLevels),
                  0.95f);
        EXPECT_LT(correlation(levels(wholeReversed.data(), static_cast<int>(wholeReversed.size())),
                              heardLevels),
                  0.8f);
    }
}

TEST(WaveformViews, EveryChangeRepaintsTheViewsOnTheMessageThreadWherePrepareOrAutomationCameFrom)
{
    OpenEditor e;
    std::array<RepaintProbe::Counts, 3> layerCounts;
    RepaintProbe::Counts hitCounts;
    for (std::size_t i = 0; i < 3; ++i)
        e.views[i]->setCachedComponentImage(new RepaintProbe(layerCounts[i]));
    e.hitView->setCachedComponentImage(new RepaintProbe(hitCounts));

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::array<bool, 3> layersRepaint;
        bool hitRepaints;
    };
    auto& p = e.processor;
    const auto automate = [&p](const char* id, float value)
    { return [&p, id, value] { setParameterFromHostThread(p, id, value); }; };
    const Case cases[] = {
        {"a sample loaded", [&] { e.load(1, steadyTone(7000, 0.01)); }, {false, true, false}, true},
        {"Phase Invert 1", automate("Phase Invert 1", 1), {true, false, false}, true},
        {"Reverse 3", automate("Reverse 3", 1), {false, false, true}, true},
        {"Cut", automate("Cut", 1), {true, true, true}, true},
        {"Compress", automate("Compress", 2), {true, true, true}, true},
        {"Reverb", automate("Reverb", 3), {true, true, true}, true},
        {"Active 2", automate("Active 2", 0), {false, false, false}, true},
        {"Phase Invert 4", automate("Phase Invert 4", 1), {false, false, false}, true},
        {"Reverse 4", automate("Reverse 4", 1), {false, false, false}, true},
        {"Reverse 4 clicked",
         [&] { EditorTest::click(e.fourthScreen->reverseButton); },
         {false, false, false},
         true},
        {"a new rate prepared on a host thread",
         [&p] { std::thread([&p] { p.prepareToPlay(48000.0, 512); }).join(); },
         {true, true, true},
         true},
        {"the mode switch's resend",
         [&] { e.views[0]->resendAndRepaint(); },
         {true, false, false},
         true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        pump(100);
        for (auto& counts : layerCounts)
            counts.repaints = 0;
        hitCounts.repaints = 0;

        test.change();
        EXPECT_TRUE(pumpUntil([&] { return hitCounts.repaints > 0; }));
        pump(100);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(layerCounts[i].repaints > 0, test.layersRepaint[i]) << "layer " << i + 1;
    }
    for (const auto& counts : layerCounts)
        EXPECT_FALSE(counts.offMessageThread);
    EXPECT_FALSE(hitCounts.offMessageThread);
}
