#pragma once

#include "FileAnalysis.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** "More like this": the samples nearest to a sound by its measurements.

    Each sample becomes a point of a few coordinates, each a measurement brought to a common
    scale (its deviation from the library's mean in units of the library's spread) and
    weighted by how much it decides what a drum sound is like:

    | coordinate                      | weight |
    |---------------------------------|--------|
    | brightness (log centroid)       | 2.0    |
    | low, mid and high shares        | 1.0 each |
    | noisiness (spectral flatness)   | 1.5    |
    | attack (log)                    | 1.0    |
    | decay to -40 dB (log)           | 1.5    |
    | pitch (log, tonal sounds only)  | 1.0    |
    | loudness                        | 0.25   |

    A sample of another type than the sound's is further away by typePenalty (in the same
    units), so a kick's neighbours are kicks unless no kick comes near. A sound without a
    pitch sits at the library's mean pitch. The search is a plain scan: 100,000 samples take
    about half a millisecond. Build on any thread; query from any thread while nothing adds. */
class SimilarSounds
{
public:
    static constexpr int numCoordinates = 9;
    static constexpr float typePenalty = 2.0f;

    /** Adds a sample (then call prepare before searching). */
    void add(const juce::File& file, const FileAnalysis::Analysis& analysis);

    /** Works out the scales from the samples added so far. */
    void prepare();

    int size() const { return static_cast<int>(files.size()); }

    struct Neighbour
    {
        juce::File file;
        SoundType type = SoundType::other;
        float distance = 0.0f;
    };

    /** The count samples nearest to the sound, nearest first, leaving out the file itself. */
    std::vector<Neighbour> nearest(const FileAnalysis::Analysis& sound, int count,
                                   const juce::File& itself = {}) const;

private:
    using Point = std::array<float, numCoordinates>;
    static Point coordinatesOf(const SoundMeasurements& m);
    Point scaled(const Point& raw) const;

    std::vector<juce::File> files;
    std::vector<Point> raw, points;
    std::vector<SoundType> types;
    Point mean{}, scale{};
};
