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

/** The hit's first channel as the processor plays it for the host. */
std::vector<float> heardHit(SampledProcessor& e)
{
    const auto heard = e.hostRender();
    return {heard.getReadPointer(0), heard.getReadPointer(0) + heard.getNumSamples()};
}

using Settings = std::vector<std::pair<juce::String, float>>;

/** The hit's first channel as a processor of its own plays it for the host the first time,
    with these samples and settings: no earlier hit has left its filters' states, no gain
    glides from an earlier value. */
std::vector<float> heardFresh(const std::vector<std::vector<float>>& samples,
                              const Settings& settings)
{
    SampledProcessor twin;
    for (std::size_t n = 0; n < samples.size(); ++n)
        if (!samples[n].empty())
            twin.load(static_cast<int>(n), samples[n]);
    for (const auto& [id, value] : settings)
        twin.set(id, value);
    return heardHit(twin);
}

/** The index after the last sample louder than -60 dB. */
std::size_t audibleLength(const std::vector<float>& sound)
{
    std::size_t length = sound.size();
    while (length > 0 && std::abs(sound[length - 1]) < 1.0e-3f)
        --length;
    return length;
}

/** The largest difference between two sounds over the shorter's length, and the longer's
    largest magnitude beyond it. */
float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    {
        const float x = i < a.size() ? a[i] : 0.0f;
        const float y = i < b.size() ? b[i] : 0.0f;
        largest = std::max(largest, std::abs(x - y));
    }
    return largest;
}

float peakOf(const std::vector<float>& sound)
{
    float peak = 0.0f;
    for (const float x : sound)
        peak = std::max(peak, std::abs(x));
    return peak;
}

/** The index after the last sample that is not exactly zero. */
std::size_t soundingLength(const std::vector<float>& sound)
{
    std::size_t length = sound.size();
    while (length > 0 && sound[length - 1] == 0.0f)
        --length;
    return length;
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

TEST(WaveformViews, ALayerViewDrawsItsLayerAsItIsHeardInTheHit)
{
    // Each layer alone in the hit, as a processor plays it for the host, against what its
    // view draws: its playback data (cut segment, direction, polarity) through its envelope,
    // filter, gain and pitch.
    const std::vector<std::vector<float>> samples{
        steadyTone(6000, 0.0005), steadyTone(15000, 0.0003), steadyTone(30000, 0.0001)};
    EditorWithSamples e;
    for (int n = 0; n < 3; ++n)
        e.load(n, samples[static_cast<std::size_t>(n)]);
    e.openEditor();

    struct Case
    {
        const char* what;
        Settings settings;
    };
    const Case cases[] = {
        {"as loaded", {}},
        {"reversed", {{"Reverse 2", 1}}},
        {"phase inverted", {{"Phase Invert 1", 1}}},
        {"cut mode", {{"Cut", 1}, {"Compress", 3}, {"Reverb", 2}}},
        {"cut mode, reversed", {{"Cut", 1}, {"Reverse 3", 1}}},
        {"shaped",
         {{"Attack 1", 0.3f},
          {"Sustain 2", 0.4f},
          {"Decay 2", 0.5f},
          {"Release 3", 0.6f},
          {"Filter 1", 0.3f},
          {"Filter 2", 0.8f},
          {"Gain 3", -9.0f},
          {"Pitch 2", 5.0f},
          {"Pitch 4", -2.0f}}},
    };
    for (const auto& test : cases)
    {
        for (const auto& [id, value] : test.settings)
            e.set(id, value);
        e.processor.sampleLayers.finishPendingWork();
        for (int layer = 0; layer < 3; ++layer)
        {
            SCOPED_TRACE(testing::Message() << test.what << ", layer " << layer + 1);
            const auto& view = *e.views[static_cast<std::size_t>(layer)];
            EXPECT_EQ(view.getLayerIndex(), layer);
            const auto drawn = view.buildSound();
            EXPECT_EQ(pointsOf(view.buildPath()),
                      pointsOf(WaveformDrawing::layerPath(drawn, 228, 123)));
            EXPECT_FALSE(view.buildPath().isEmpty());
            EXPECT_EQ(drawn.size(), e.playbackChannel(layer).size())
                << "the view spans the layer's data";

            // Heard: the hit with only this layer switched on.
            auto settings = test.settings;
            for (int other = 0; other < 3; ++other)
                if (other != layer)
                    settings.emplace_back("Active " + juce::String(other + 1), 0.0f);
            auto heard = heardFresh(samples, settings);
            heard.resize(drawn.size(), 0.0f);
            EXPECT_LT(largestDifference(drawn, heard), 1.0e-5f);
        }
        for (const auto& [id, value] : test.settings)
        {
            auto* parameter = e.processor.parameters.getParameter(id);
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
        }
    }
}

TEST(WaveformViews, ALayersDrawingChangesWithEachOfItsKnobsAndDimsWhenItIsOff)
{
    EditorWithSamples e;
    e.load(0, sineTone(20000, 0.003, 1.0f, 0.5f));
    e.load(1, sineTone(9000, 0.01, 1.0f, 1.0f));
    e.openEditor();
    auto& view = *e.views[0];
    const auto length = view.buildSound().size();

    struct Case
    {
        std::vector<std::pair<const char*, float>> before; // set first, for both drawings
        const char* knob;
        float value;
        std::function<void(const std::vector<float>& was, const std::vector<float>& is)> check;
    };
    const auto none = [](const std::vector<float>&, const std::vector<float>&) {};
    const Case cases[] = {
        {{},
         "Attack 1",
         0.5f,
         [](auto& was, auto& is) { EXPECT_LT(std::abs(is[50]), std::abs(was[50]) + 1e-6f); }},
        {{{"Sustain 1", 0.2f}}, "Decay 1", 0.5f, none},
        {{},
         "Sustain 1",
         0.6f,
         [](auto& was, auto& is) { EXPECT_NEAR(peakOf(is) / peakOf(was), 0.6f, 0.05f); }},
        {{{"Sustain 1", 0.8f}}, "Release 1", 0.6f, none},
        {{}, "Filter 1", 0.82f, none},
        {{}, "Filter 1", 0.2f, none},
        {{},
         "Gain 1",
         -15.4f,
         [](auto& was, auto& is)
         { EXPECT_NEAR(peakOf(is) / peakOf(was), std::pow(10.0f, -15.4f / 20.0f), 0.01f); }},
        // A higher pitch ends the layer sooner: 10^(0.025 x 7.68) times faster.
        {{},
         "Pitch 1",
         7.68f,
         [length](auto&, auto& is)
         {
             EXPECT_NEAR(static_cast<double>(audibleLength(is)),
                         static_cast<double>(length) / std::pow(10.0, 0.025 * 7.68),
                         0.01 * static_cast<double>(length));
         }},
        // A lower one runs past the end of the view.
        {{},
         "Pitch 1",
         -7.0f,
         [length](auto&, auto& is) { EXPECT_EQ(soundingLength(is), length); }},
        // The hit's pitch sets how fast every layer plays in it.
        {{},
         "Pitch 4",
         12.0f,
         [length](auto&, auto& is) { EXPECT_LT(audibleLength(is), length * 6 / 10); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.knob << " at " << c.value);
        for (const auto& [id, value] : c.before)
            e.set(id, value);
        const auto was = view.buildSound();
        const auto wasPath = pointsOf(view.buildPath());
        e.set(c.knob, c.value);
        const auto is = view.buildSound();
        EXPECT_NE(is, was);
        EXPECT_NE(pointsOf(view.buildPath()), wasPath) << "the drawing changes";
        EXPECT_EQ(is.size(), length);
        c.check(was, is);

        // Other layers' knobs leave this drawing alone.
        e.set("Gain 2", 6.0f);
        EXPECT_EQ(view.buildSound(), is);
        e.set("Gain 2", 0.0f);

        for (const auto& id : {juce::String(c.knob)})
        {
            auto* parameter = e.processor.parameters.getParameter(id);
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
        }
        for (const auto& [id, value] : c.before)
        {
            auto* parameter = e.processor.parameters.getParameter(id);
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
        }
    }

    // Switched off: drawn as it would sound, dimmed.
    const auto on = view.buildSound();
    EXPECT_EQ(view.shapeColour(), WaveformDrawing::colour);
    EditorTest::click(e.screens[0]->activeButton);
    EXPECT_EQ(view.buildSound(), on);
    EXPECT_EQ(view.shapeColour(), WaveformDrawing::dimmedColour);
    const auto shot = view.createComponentSnapshot(view.getLocalBounds(), false);
    int dimmed = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            dimmed += shot.getPixelAt(x, y) == WaveformDrawing::dimmedColour ? 1 : 0;
    EXPECT_GT(dimmed, 100);
}

TEST(WaveformViews, TheHitViewDrawsWhatIsHeardAndMarksWhereItClips)
{
    // Normalised to a peak of 0.5 each.
    const std::vector<std::vector<float>> samples{sineTone(20000, 0.003, 1.0f, 0.2f),
                                                  sineTone(9000, 0.011, 1.0f, 1.0f)};
    EditorWithSamples e;
    e.load(0, samples[0]);
    e.load(1, samples[1]);
    e.openEditor();

    struct Case
    {
        Settings settings;
        bool clips;
    };
    // Two layers at their normalised peak of 0.5 could just reach full scale together: layer 2
    // is turned down where nothing should clip.
    const Case cases[] = {
        {{{"Gain 2", -6.0f}}, false},
        {{{"Gain 1", 12.0f}}, true},
        {{{"Master Gain", 10.0f}}, true}, // +12 dB after the engine
        {{{"Gain 4", 9.0f}, {"Gain 2", -24.0f}}, true},
        {{{"Gain 1", 12.0f}, {"Master Gain", 0.0f}}, false},
        {{{"Gain 1", 12.0f}, {"Active 1", 0.0f}}, false},
        {{{"Attack 4", 0.4f},
          {"Filter 4", 0.3f},
          {"Pitch 4", 3.0f},
          {"Phase Invert 4", 1.0f},
          {"Gain 2", -6.0f}},
         false},
        {{{"Cut", 1.0f}, {"Reverse 4", 1.0f}, {"Gain 1", 12.0f}}, true},
    };
    for (const auto& c : cases)
    {
        juce::String what;
        for (const auto& [id, value] : c.settings)
        {
            e.set(id, value);
            what << id << " " << value << ", ";
        }
        SCOPED_TRACE(what);
        e.processor.sampleLayers.finishPendingWork();

        const auto drawn = e.hitView->buildHit();
        const auto heard = heardFresh(samples, c.settings);
        // A pitched hit read band-limited differs in the last bits between its renders.
        EXPECT_LT(largestDifference(drawn, heard), 1.0e-4f) << "drawn as heard";
        EXPECT_EQ(peakOf(drawn) > 1.0f, c.clips);

        const auto marks = e.hitView->buildClipMarks();
        EXPECT_EQ(!marks.isEmpty(), c.clips);
        for (const auto& mark : marks)
            EXPECT_TRUE(mark.getY() == 0 || mark.getBottom() == 123) << mark.toString();
        if (c.clips)
        {
            // The marks lie over the columns whose samples exceed full scale, in red.
            const auto shot =
                e.hitView->createComponentSnapshot(e.hitView->getLocalBounds(), false);
            const auto first = marks.getRectangle(0);
            EXPECT_EQ(shot.getPixelAt(first.getX(), first.getY() + 1), WaveformDrawing::clipColour);
        }

        for (const auto& [id, value] : c.settings)
        {
            auto* parameter = e.processor.parameters.getParameter(id);
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
        }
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
                    // The hit of three layers exceeds full scale at its start: marked red.
                    EXPECT_TRUE(pixel == WaveformDrawing::colour ||
                                pixel == WaveformDrawing::clipColour)
                        << pixel.toDisplayString(true);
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
    const std::vector<std::vector<float>> samples{
        steadyTone(6000, 0.0005), steadyTone(15000, 0.0003), steadyTone(30000, 0.0001)};
    EditorWithSamples e;
    for (int n = 0; n < 3; ++n)
        e.load(n, samples[static_cast<std::size_t>(n)]);
    e.openEditor();
    const auto layer1 = e.playbackChannel(0);

    // Parallel: the hit spans its longest active layer, and is drawn as heard.
    const auto layer2 = e.playbackChannel(1);
    const auto layer3 = e.playbackChannel(2);
    const auto hit = e.hitView->buildHit();
    ASSERT_EQ(hit.size(), layer3.size());
    EXPECT_LT(largestDifference(hit, heardFresh(samples, {})), 1.0e-5f);

    const auto layerPath = pointsOf(e.views[0]->buildPath());
    EditorTest::click(e.screens[2]->activeButton); // "Active 3" off
    EXPECT_EQ(e.hitView->buildHit().size(), layer2.size());
    EXPECT_LT(largestDifference(e.hitView->buildHit(), heardFresh(samples, {{"Active 3", 0}})),
              1.0e-5f);
    EXPECT_EQ(pointsOf(e.views[0]->buildPath()), layerPath); // another layer's switch

    // Cut mode with layers 1 and 3: layer 3's segment follows layer 1's directly.
    EditorTest::click(e.screens[2]->activeButton);
    EditorTest::click(e.screens[1]->activeButton);
    e.set("Cut", 1);
    e.processor.sampleLayers.finishPendingWork();
    const auto segments = e.playbackChannel(0).size() + e.playbackChannel(2).size();
    EXPECT_EQ(e.hitView->buildHit().size(), segments);
    EXPECT_NE(segments, layer1.size());
    auto heard = heardFresh(samples, {{"Active 2", 0}, {"Cut", 1}});
    heard.resize(segments, 0.0f);
    EXPECT_LT(largestDifference(e.hitView->buildHit(), heard), 1.0e-5f);
}

TEST(WaveformViews, TheHitViewsMirrorsFollowTheirSwitches)
{
    const std::vector<std::vector<float>> samples{steadyTone(12000, 0.002),
                                                  steadyTone(12000, 0.0005)};
    EditorWithSamples e;
    e.load(0, samples[0]);
    e.load(1, samples[1]);
    e.set("Active 3", 0);
    e.openEditor();

    const auto forwards = e.hitView->buildHit();
    EditorTest::click(e.fourthScreen->reverseButton);
    const auto backwards = e.hitView->buildHit();
    EXPECT_NE(backwards, forwards);
    EXPECT_LT(
        largestDifference(backwards, heardFresh(samples, {{"Active 3", 0}, {"Reverse 4", 1}})),
        1.0e-5f);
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
        {"Active 2", automate("Active 2", 0), {false, true, false}, true}, // dimmed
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
        // Whatever the last change still had queued lands before the counts start (on a busy
        // machine it can come after a fixed wait).
        pump(100);
        MessageLoop::runUntilIdle();
        for (auto& counts : layerCounts)
            counts.repaints = 0;
        hitCounts.repaints = 0;

        test.change();
        EXPECT_TRUE(pumpUntil([&] { return hitCounts.repaints > 0; }));
        pump(100);
        MessageLoop::runUntilIdle();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(layerCounts[i].repaints > 0, test.layersRepaint[i]) << "layer " << i + 1;
    }
    for (const auto& counts : layerCounts)
        EXPECT_FALSE(counts.offMessageThread);
    EXPECT_FALSE(hitCounts.offMessageThread);
}
