// States and presets saved before samples were shaped by a named rule keep the shaping they
// were made with: restored, they render bit for bit what they rendered then.

#include "presets/StateDocument.h"
#include "processor/PluginProcessor.h"
#include "sample_library/SampleShaping.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
/** A one-shot: a decaying sine with a noisy attack, peaking near `peak`. */
std::vector<float> oneShot(double seconds, double rate, double hertz, double decayPerSecond,
                           float peak, juce::int64 seed)
{
    juce::Random random(seed);
    const auto frames = static_cast<int>(seconds * rate);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double noise = (random.nextDouble() * 2.0 - 1.0) * std::exp(-t * 400.0);
        data[static_cast<std::size_t>(i)] =
            peak *
            static_cast<float>(std::exp(-t * decayPerSecond) *
                               (0.8 * std::sin(2.0 * 3.141592653589793 * hertz * t) + 0.2 * noise));
    }
    return data;
}

/** Real libraries' troubles: a 17 ms tom hit, a 0.4 s bongo, a soft ghost note at -45 dBFS,
    a long kick, and a stereo snare at 48 kHz. */
void writeSamples(const juce::File& root)
{
    const double peak = std::pow(10.0, -2.0 / 20.0);
    writeMonoFile(root.getChildFile("Toms/Tom 17ms.wav"),
                  oneShot(0.017, 44100.0, 180.0, 60.0, static_cast<float>(peak), 1), 44100.0);
    writeMonoFile(root.getChildFile("Percussion/Bongo.wav"),
                  oneShot(0.40, 44100.0, 420.0, 18.0, static_cast<float>(peak), 2), 44100.0);
    writeMonoFile(root.getChildFile("Snares/Ghost.wav"),
                  oneShot(0.30, 44100.0, 230.0, 14.0, static_cast<float>(std::pow(10.0, -2.25)), 3),
                  44100.0);
    writeMonoFile(root.getChildFile("Kicks/Long.wav"), oneShot(1.2, 44100.0, 55.0, 4.0, 0.9f, 4),
                  44100.0);
    writeSampleFile(
        root.getChildFile("Snares/Wide.wav"),
        {oneShot(0.6, 48000.0, 200.0, 7.0, 0.7f, 5), oneShot(0.6, 48000.0, 205.0, 8.0, 0.5f, 6)},
        48000.0);
}

/** FNV-1a over the bits of the floats. */
std::uint64_t hashOf(const float* data, std::size_t n, std::uint64_t hash = 14695981039346656037u)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, data + i, sizeof bits);
        for (int b = 0; b < 4; ++b)
        {
            hash ^= (bits >> (8 * b)) & 0xffu;
            hash *= 1099511628211u;
        }
    }
    return hash;
}

struct StoredCase
{
    const char* name;
    double rate;
    std::array<const char*, 3> files;
    std::vector<std::pair<const char*, float>> settings;
};

const std::vector<StoredCase>& storedCases()
{
    static const std::vector<StoredCase> cases{
        {"parallel at 48 kHz",
         48000.0,
         {"Tom 17ms.wav", "Bongo.wav", "Ghost.wav"},
         {{"Filter 2", 0.3f}, {"Pitch 1", -3.0f}}},
        {"cut, inverted, shortest cuts",
         44100.0,
         {"Long.wav", "Bongo.wav", "Wide.wav"},
         {{"Cut", 1.0f}, {"Compress", 0.0f}, {"Reverb", 1.0f}, {"Phase Invert 2", 1.0f}}},
        {"cut, long cuts, stereo",
         44100.0,
         {"Wide.wav", "Long.wav", "Tom 17ms.wav"},
         {{"Cut", 1.0f}, {"Compress", 3.0f}, {"Reverb", 2.0f}, {"Reverse 3", 1.0f}}},
    };
    return cases;
}

/** A state as the version before named shaping rules saved it: the same document without
    the "sampleShaping" attribute, and without the parameters added since. */
juce::MemoryBlock olderState(const StoredCase& c)
{
    AudioPluginAudioProcessor source;
    for (const auto& [id, value] : c.settings)
    {
        auto* p = source.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
    for (int n = 0; n < 3; ++n)
        source.setSelectedFileName(n, c.files[static_cast<std::size_t>(n)]);

    juce::MemoryBlock state;
    source.getStateInformation(state);
    auto xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    xml->removeAttribute("sampleShaping");
    for (const auto& added : StateDocument::legacyValues)
        xml->removeChildElement(xml->getChildByAttribute("id", added.id), true);
    juce::MemoryBlock older;
    juce::AudioProcessor::copyXmlToBinary(*xml, older);
    return older;
}

/** Restores the state into a new instance and hashes what it draws (the layers' playback
    channels) and what a note renders. */
std::uint64_t renderRestored(const juce::File& root, const StoredCase& c,
                             const juce::MemoryBlock& state)
{
    AudioPluginAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(c.rate, 512);
    processor.prepareToPlay(c.rate, 512);
    processor.sampleLayers.setSampleRoot(root);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    std::uint64_t hash = 14695981039346656037u;
    for (int layer = 0; layer < 3; ++layer)
    {
        const auto channel = processor.sampleLayers.readLayer(
            layer, [](const LayerSamplePipeline& p) { return p.buildPlaybackChannel(0); });
        EXPECT_FALSE(channel.empty() && layer == 0) << c.name;
        hash = hashOf(channel.data(), channel.size(), hash);
    }

    juce::AudioBuffer<float> block(2, 512);
    for (int n = 0; n < 400; ++n)
    {
        juce::MidiBuffer midi;
        if (n == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
        processor.processBlock(block, midi);
        for (int channel = 0; channel < 2; ++channel)
            hash = hashOf(block.getReadPointer(channel), 512, hash);
        if (n > 0 && !processor.engine.isPlaying())
            break;
    }
    return hash;
}

// Figures of older states' renders, with the note at a block's start. They were first taken
// from the version before named shaping rules with the note inside a block; since every note
// counts from its own sample such a note sounds differently by design, so they were taken
// again with the note at the block's start, which renders as that version did (the stored
// projects' fixture shows it through the bundle). Print new ones with PELLINAX_GOLDEN=1 only
// if the sound of older states is meant to change (it is not).
const std::uint64_t renderedBefore[] = {
    7112988819521531110u,  // parallel at 48 kHz
    17179334236875728450u, // cut, inverted, shortest cuts
    13273630007338123636u, // cut, long cuts, stereo
};
} // namespace

TEST(StoredShaping, AStateSavedBeforeTheRulesHadNamesRendersBitForBitAsItDid)
{
    ScopedFolder root;
    writeSamples(root.get());
    const bool printing = std::getenv("PELLINAX_GOLDEN") != nullptr;
    for (std::size_t i = 0; i < storedCases().size(); ++i)
    {
        const auto& c = storedCases()[i];
        const auto hash = renderRestored(root.get(), c, olderState(c));
        if (printing)
            std::printf("    %lluu, // %s\n", static_cast<unsigned long long>(hash), c.name);
        else
            EXPECT_EQ(hash, renderedBefore[i]) << c.name;
    }
}

TEST(StoredShaping, NewProjectsNameTheCurrentRuleAndOlderDocumentsKeepTheFirst)
{
    ScopedFolder root;
    writeSamples(root.get());
    const auto peakOfLayer = [](AudioPluginAudioProcessor& p, int layer)
    {
        const auto data = p.sampleLayers.readLayer(layer, [](const LayerSamplePipeline& l)
                                                   { return l.getPreparedLeft(); });
        float peak = 0.0f;
        for (const float s : data)
            peak = std::max(peak, std::abs(s));
        return peak;
    };

    // A new project shapes by the current rule and says so in its state and presets.
    AudioPluginAudioProcessor current;
    current.sampleLayers.setSampleRoot(root.get());
    EXPECT_EQ(current.sampleLayers.getSampleShaping(), SampleShaping::current);
    ASSERT_EQ(current.loadSample(0, root.get().getChildFile("Toms/Tom 17ms.wav"), false), "");
    EXPECT_NEAR(peakOfLayer(current, 0), 0.5f, 0.01f) << "the short tom keeps its level";
    current.parameters.state.setProperty("selectedFile1", "Tom 17ms.wav", nullptr);
    ASSERT_TRUE(current.presetManager.savePreset("New").wasOk());
    EXPECT_TRUE(current.presetManager.getPresetFile("New").loadFileAsString().contains(
        "sampleShaping=\"2\""));

    // A state saved before: restored, it keeps the first rule, and so does what it saves.
    const auto& c = storedCases()[0];
    const auto older = olderState(c);
    AudioPluginAudioProcessor restored;
    restored.sampleLayers.setSampleRoot(root.get());
    restored.setStateInformation(older.getData(), static_cast<int>(older.getSize()));
    EXPECT_EQ(restored.sampleLayers.getSampleShaping(), SampleShaping::legacy);
    EXPECT_LT(peakOfLayer(restored, 0), 0.1f) << "the first rule's fade-out takes the tom";
    juce::MemoryBlock savedAgain;
    restored.getStateInformation(savedAgain);
    EXPECT_EQ(renderRestored(root.get(), c, savedAgain), renderRestored(root.get(), c, older))
        << "saved again, the project keeps its sound";
    ASSERT_TRUE(restored.presetManager.savePreset("Old").wasOk());

    // Presets: each brings its rule, and the layers are shaped again by it.
    restored.loadPreset("New");
    EXPECT_EQ(restored.sampleLayers.getSampleShaping(), SampleShaping::current);
    EXPECT_NEAR(peakOfLayer(restored, 0), 0.5f, 0.01f);
    current.loadPreset("Old");
    EXPECT_EQ(current.sampleLayers.getSampleShaping(), SampleShaping::legacy);
    EXPECT_LT(peakOfLayer(current, 0), 0.1f);

    // A rule this version does not know (a later one's) takes the newest it knows.
    current.parameters.state.setProperty("sampleShaping", 9, nullptr);
    EXPECT_EQ(current.sampleLayers.getSampleShaping(), SampleShaping::current);
}
