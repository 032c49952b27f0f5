// Renders of the whole engine in a table of situations, held against figures recorded from
// the engine as it was before its rendering was vectorised: every optimisation must keep
// every render equal to these within 1e-6. Run with PELLINAX_GOLDEN=1 to print new figures
// (only when a change of sound is intended).

#include "GoldenRenders.h"

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
std::vector<float> decayingNoise(int frames, juce::int64 seed, double decay)
{
    juce::Random random(seed);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            static_cast<float>((random.nextDouble() * 2.0 - 1.0) * std::exp(-decay * i / frames));
    return data;
}

std::vector<float> chirp(int frames, double from, double to)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        phase += 2.0 * 3.141592653589793 * (from + (to - from) * i / frames);
        data[static_cast<std::size_t>(i)] =
            static_cast<float>(0.7 * std::sin(phase) * std::exp(-2.0 * i / frames));
    }
    return data;
}

/** Three layers of different lengths and kinds, stereo where it matters. */
void loadLayers(EngineHarness& harness)
{
    harness.load(0, sine(9000, 0.011, 0.6f), sine(9000, 0.0123, 0.55f));
    harness.load(1, decayingNoise(15000, 5, 3.0), decayingNoise(14000, 6, 2.5));
    harness.load(2, chirp(6000, 0.002, 0.05));
}

struct Note
{
    int at; // frame
    int note;
    bool on;
};

struct Situation
{
    const char* name;
    std::function<void(EngineSettings&)> settings;
    std::vector<Note> notes;
    int blockSize;
    bool stereo = true;
    bool audition = false; // a restart of layer 1 instead of notes
    int frames = 24000;
    std::function<void(EngineSettings&)> change = nullptr; // applied from changeAt on
    int changeAt = 0;
};

std::vector<Situation> situations()
{
    const auto shaped = [](EngineSettings& s)
    {
        s.slots[0] = {0.2f, 0.45f, 0.3f, 0.35f, 0.3f, 0.0f, -2.0f, true};
        s.slots[1] = {0.05f, 0.6f, 0.5f, 0.1f, 0.72f, 0.0f, 3.5f, true};
        s.slots[2] = {0.0f, 0.3f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, true};
        s.slots[3] = {0.1f, 0.55f, 0.6f, 0.3f, 0.41f, 0.0f, 1.5f, true};
    };
    return {
        {"defaults", [](EngineSettings&) {}, {{0, 60, true}}, 512},
        {"shaped", shaped, {{0, 60, true}}, 256},
        {"pitched",
         [](EngineSettings& s)
         {
             s.slots[0].pitch = 3.7f;
             s.slots[1].pitch = -5.2f;
             s.slots[2].pitch = 0.5f;
             s.slots[3].pitch = -1.3f;
             s.pitchTracking = true;
         },
         {{0, 67, true}},
         100},
        {"reversed and inverted",
         [shaped](EngineSettings& s)
         {
             shaped(s);
             s.reverse = true;
             s.phaseInvert = true;
             s.pitchTracking = true;
         },
         {{37, 55, true}},
         512},
        {"retriggered",
         [](EngineSettings& s) { s.slots[1].pitch = 2.0f; },
         {{0, 60, true}, {2000, 60, false}, {3017, 60, true}, {7300, 62, true}, {7301, 62, false}},
         512},
        {"one layer off",
         [shaped](EngineSettings& s)
         {
             shaped(s);
             s.slots[1].active = false;
         },
         {{5, 60, true}},
         333},
        {"cut", [](EngineSettings& s) { s.cut = true; }, {{300, 60, true}}, 512},
        {"cut, shaped and pitched",
         [shaped](EngineSettings& s)
         {
             shaped(s);
             s.cut = true;
             s.slots[0].pitch = 6.0f;
             s.slots[2].pitch = -7.0f;
             s.reverse = true;
         },
         {{0, 60, true}, {9000, 60, true}},
         128},
        {"one channel", [shaped](EngineSettings& s) { shaped(s); }, {{10, 60, true}}, 512, false},
        {"audition", [shaped](EngineSettings& s) { shaped(s); }, {}, 512, true, true},
        {"single-frame blocks",
         [](EngineSettings& s) { s.slots[0].pitch = 1.1f; },
         {{0, 60, true}},
         1,
         true,
         false,
         3000},
        {"long blocks", [shaped](EngineSettings& s) { shaped(s); }, {{1000, 48, true}}, 4096},
        {"gains glide",
         [shaped](EngineSettings& s) { shaped(s); },
         {{0, 60, true}},
         300,
         true,
         false,
         24000,
         [](EngineSettings& s)
         {
             s.slots[0].gain = 6.0f;
             s.slots[2].gain = -9.0f;
             s.slots[3].gain = -4.0f;
         },
         1500},
    };
}

/** A render's figures per channel: the energy of eight equal parts, then 24 samples spread
    over its first 14000 frames, where every situation sounds. */
std::vector<double> figuresOf(const std::vector<float>& signal)
{
    std::vector<double> figures;
    const auto parts = signal.size() / 8;
    for (std::size_t p = 0; p < 8; ++p)
    {
        double energy = 0.0;
        for (std::size_t i = p * parts; i < (p + 1) * parts; ++i)
            energy += static_cast<double>(signal[i]) * signal[i];
        figures.push_back(energy);
    }
    for (std::size_t k = 0; k < 24; ++k)
        figures.push_back(signal[(k * 7919 + 101) % std::min<std::size_t>(signal.size(), 14000)]);
    return figures;
}

/** A situation's two channels, one after the other, at classic or high quality. */
std::vector<float> renderSignals(const Situation& situation, bool highQuality = false)
{
    // A silent block applies the settings before the render, so that gains set before it do
    // not glide into it.
    EngineHarness harness;
    loadLayers(harness);
    situation.settings(harness.settings);
    harness.settings.highQuality = highQuality;
    harness.block(16);
    if (situation.audition)
        harness.engine.layers[0].requestRestart();

    std::vector<float> left, right;
    for (int start = 0; start < situation.frames; start += situation.blockSize)
    {
        const int n = std::min(situation.blockSize, situation.frames - start);
        if (situation.change != nullptr && start >= situation.changeAt &&
            start < situation.changeAt + situation.blockSize)
            situation.change(harness.settings);
        juce::MidiBuffer midi;
        for (const auto& note : situation.notes)
            if (note.at >= start && note.at < start + n)
                midi.addEvent(note.on ? juce::MidiMessage::noteOn(1, note.note, 1.0f)
                                      : juce::MidiMessage::noteOff(1, note.note),
                              note.at - start);
        juce::AudioBuffer<float> buffer(2, n);
        buffer.clear();
        harness.engine.applySettings(harness.settings);
        harness.engine.render(
            {buffer.getWritePointer(0), situation.stereo ? buffer.getWritePointer(1) : nullptr, n},
            midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
        right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + n);
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::vector<double> render(const Situation& situation)
{
    const auto signals = renderSignals(situation);
    const auto half = static_cast<std::ptrdiff_t>(signals.size() / 2);
    auto figures = figuresOf({signals.begin(), signals.begin() + half});
    const auto second = figuresOf({signals.begin() + half, signals.end()});
    figures.insert(figures.end(), second.begin(), second.end());
    return figures;
}
} // namespace

TEST(GoldenRenders, EveryRenderEqualsTheRecordedOneWithin1e6)
{
    const bool regenerate = std::getenv("PELLINAX_GOLDEN") != nullptr;
    for (const auto& situation : situations())
    {
        SCOPED_TRACE(situation.name);
        const auto figures = render(situation);
        if (regenerate)
        {
            std::printf("    {\"%s\",\n     {", situation.name);
            for (std::size_t i = 0; i < figures.size(); ++i)
                std::printf("%s%.9g", i == 0 ? "" : (i % 6 == 0 ? ",\n      " : ", "), figures[i]);
            std::printf("}},\n");
            continue;
        }

        const auto found = goldenRenders().find(situation.name);
        ASSERT_NE(found, goldenRenders().end()) << "no recorded figures";
        const auto& golden = found->second;
        ASSERT_EQ(golden.size(), figures.size());
        for (std::size_t i = 0; i < figures.size(); ++i)
        {
            // Energies over a part (thousands of samples) relative, samples absolute.
            const bool energy = i % 32 < 8;
            const double tolerance = energy ? 1e-6 * std::max(1.0, std::abs(golden[i])) : 1e-6;
            EXPECT_NEAR(figures[i], golden[i], tolerance) << "figure " << i;
        }
    }
}

// "Quality" high reads band-limited only where a layer is pitched: every situation whose
// steps are all exactly 1 renders sample for sample as at classic quality (as recorded above),
// and every pitched one differs.
TEST(GoldenRenders, HighQualityChangesOnlyThePitchedSituations)
{
    for (const auto& situation : situations())
    {
        SCOPED_TRACE(situation.name);
        EngineSettings settings;
        situation.settings(settings);
        bool pitched = settings.pitchTracking;
        for (const auto& slot : settings.slots)
            pitched = pitched || slot.pitch != 0.0f;
        for (const auto& note : situation.notes)
            pitched = pitched || (settings.pitchTracking && note.note != 60);

        const auto classic = renderSignals(situation, false);
        const auto high = renderSignals(situation, true);
        if (pitched)
        {
            EXPECT_NE(classic, high);
        }
        else
        {
            EXPECT_EQ(classic, high);
        }
    }
}

// The recorded samples were printed with nine significant digits, which give back every
// 32-bit float exactly: at classic quality every one of them is rendered bit for bit.
TEST(GoldenRenders, ClassicQualityRendersTheRecordedSamplesBitForBit)
{
    for (const auto& situation : situations())
    {
        SCOPED_TRACE(situation.name);
        const auto figures = render(situation);
        const auto& golden = goldenRenders().at(situation.name);
        ASSERT_EQ(golden.size(), figures.size());
        for (std::size_t i = 0; i < figures.size(); ++i)
        {
            if (i % 32 < 8)
                continue; // an energy: a sum of doubles, recorded to nine digits only
            EXPECT_EQ(static_cast<float>(figures[i]), static_cast<float>(golden[i]))
                << "sample figure " << i;
        }
    }
}
