// What the waveform views draw, from plain data: the points of both shapes, the hit laid out
// as the engine plays it, the mirrors and the empty cases.

#include "waveforms/WaveformDrawing.h"

#include <gtest/gtest.h>

using WaveformDrawing::Samples;

namespace
{
struct Point
{
    float x, y;
    bool operator==(const Point& other) const
    {
        return std::abs(x - other.x) < 1e-4f && std::abs(y - other.y) < 1e-4f;
    }
};

std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

/** The path's points in order; the path must be one closed shape. */
std::vector<Point> pointsOf(const juce::Path& path)
{
    std::vector<Point> points;
    int subPaths = 0;
    bool closed = false;
    for (juce::Path::Iterator it(path); it.next();)
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            ++subPaths;
            [[fallthrough]];
        case juce::Path::Iterator::lineTo:
            points.push_back({it.x1, it.y1});
            break;
        case juce::Path::Iterator::closePath:
            closed = true;
            break;
        default:
            ADD_FAILURE() << "only straight lines are drawn";
        }
    }
    EXPECT_EQ(subPaths, points.empty() ? 0 : 1);
    EXPECT_EQ(closed, !points.empty());
    return points;
}

std::vector<Point> mirroredTopToBottom(std::vector<Point> points, float height)
{
    // The closing points lie on the centre line, which the mirror keeps.
    for (auto& p : points)
        p.y = height - p.y;
    return points;
}
} // namespace

TEST(WaveformDrawing, ALayerTakesTheSampleAtEachOfTwoPointsPerColumn)
{
    // A 4 x 10 view: points at x = 0.5 to 3.5, sample floor(n x / 4); +0.5 is the top edge.
    const Samples eight{0.0f, 0.5f, 0.25f, 0.0f, -0.25f, -0.5f, 0.1f, 0.4f};
    const std::vector<Point> expected{{0, 5},     {0.5f, 0}, {1, 2.5f}, {1.5f, 5}, {2, 7.5f},
                                      {2.5f, 10}, {3, 4},    {3.5f, 1}, {4, 5},    {0, 5}};
    EXPECT_EQ(pointsOf(WaveformDrawing::layerPath(eight, 4, 10)), expected);

    // Fewer samples than points: neighbouring points repeat a sample.
    const Samples three{0.5f, -0.5f, 0.25f};
    const std::vector<Point> stepped{{0, 5},     {0.5f, 0}, {1, 0},       {1.5f, 10}, {2, 10},
                                     {2.5f, 10}, {3, 2.5f}, {3.5f, 2.5f}, {4, 5},     {0, 5}};
    EXPECT_EQ(pointsOf(WaveformDrawing::layerPath(three, 4, 10)), stepped);

    // Beyond the normalised peak the shape leaves the view (and is clipped there).
    EXPECT_EQ(pointsOf(WaveformDrawing::layerPath({1.0f}, 1, 10))[1], (Point{0.5f, -5}));
}

TEST(WaveformDrawing, TheHitTakesAboutTwoPointsPerColumnAndAtLeastOneSamplePerPoint)
{
    // 16 samples in a 4 x 10 view: every second sample, at k * 4 / 16; +1 is the top edge.
    Samples sixteen(16);
    for (std::size_t k = 0; k < sixteen.size(); ++k)
        sixteen[k] = static_cast<float>(k) / 16.0f - 0.5f;
    std::vector<Point> expected{{0, 7.5f}};
    for (int k = 1; k < 16; k += 2)
        expected.push_back(
            {static_cast<float>(k) / 4.0f, (1.0f - sixteen[static_cast<std::size_t>(k)]) * 5.0f});
    expected.push_back({4, 5});
    expected.push_back({0, 5});
    EXPECT_EQ(pointsOf(WaveformDrawing::hitPath(sixteen, false, 4, 10)), expected);

    // Three samples, fewer than two per column: one point per sample.
    const Samples three{1.0f, -1.0f, 0.5f};
    const std::vector<Point> each{{0, 0}, {4 / 3.0f, 10}, {8 / 3.0f, 2.5f}, {4, 5}, {0, 5}};
    EXPECT_EQ(pointsOf(WaveformDrawing::hitPath(three, false, 4, 10)), each);

    // A single sample: the first point alone, closed along the centre line.
    EXPECT_EQ(pointsOf(WaveformDrawing::hitPath({0.5f}, false, 4, 10)),
              (std::vector<Point>{{0, 2.5f}, {4, 5}, {0, 5}}));
}

TEST(WaveformDrawing, PhaseInvertMirrorsTheHitTopToBottom)
{
    Samples hit(1000);
    for (std::size_t k = 0; k < hit.size(); ++k)
        hit[k] = std::sin(static_cast<float>(k) * 0.05f) * (1.0f - static_cast<float>(k) / 1000);
    EXPECT_EQ(pointsOf(WaveformDrawing::hitPath(hit, true, 228, 123)),
              mirroredTopToBottom(pointsOf(WaveformDrawing::hitPath(hit, false, 228, 123)), 123));
}

TEST(WaveformDrawing, NothingToDrawGivesNoShape)
{
    EXPECT_TRUE(WaveformDrawing::layerPath({}, 228, 123).isEmpty());
    EXPECT_TRUE(WaveformDrawing::hitPath({}, false, 228, 123).isEmpty());
    EXPECT_TRUE(WaveformDrawing::hitPath({}, true, 228, 123).isEmpty());
}

TEST(WaveformDrawing, TheHitLaysTheLayersOutAsTheEnginePlaysThem)
{
    struct Case
    {
        const char* what;
        std::array<Samples, 3> layers;
        WaveformDrawing::HitLayout layout;
        Samples expected;
    };
    const Samples a{1, 2, 3}, b{10, 20}, c{100};
    const Case cases[] = {
        {"summed from a common start; the longest sets the length", {a, b, c}, {}, {111, 22, 3}},
        {"an inactive layer adds nothing", {a, b, c}, {{true, false, true}}, {101, 2, 3}},
        {"every layer inactive", {a, b, c}, {{false, false, false}}, {}},
        {"no layer holds data", {}, {}, {}},
        {"cut mode chains the layers in order",
         {a, b, c},
         {{true, true, true}, true},
         {1, 2, 3, 10, 20, 100}},
        {"cut mode with layers 1 and 3: 3 follows 1 directly",
         {a, b, c},
         {{true, false, true}, true},
         {1, 2, 3, 100}},
        {"an empty segment in cut mode",
         {Samples{}, b, c},
         {{true, true, true}, true},
         {10, 20, 100}},
        {"Reverse 4: each layer backwards from the common start",
         {a, b, c},
         {{true, true, true}, false, true},
         {123, 12, 1}},
        {"Reverse 4 in cut mode: each segment backwards, in layer order",
         {a, b, c},
         {{true, true, true}, true, true},
         {3, 2, 1, 20, 10, 100}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(WaveformDrawing::combinedHit(test.layers, test.layout), test.expected)
            << test.what;
}

TEST(WaveformDrawing, Reverse4MirrorsLayersOfOneLengthLeftToRight)
{
    const Samples a{0.1f, 0.2f, 0.3f, 0.4f}, b{-0.4f, 0.0f, 0.4f, 0.8f};
    auto forwards = WaveformDrawing::combinedHit({a, b, {}}, {});
    const auto backwards =
        WaveformDrawing::combinedHit({a, b, {}}, {{true, true, true}, false, true});
    std::reverse(forwards.begin(), forwards.end());
    EXPECT_EQ(backwards, forwards);
}
