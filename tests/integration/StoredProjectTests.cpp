// Projects saved by earlier versions restore and sound the same. Each version's fixture in
// tests/fixtures/projects/<version> holds the plug-in's own state documents as that version
// saved them, the three sample files they name, and the hits that version rendered from them.
// The real bundle restores each state through JUCE's VST3 hosting, as a DAW reopening the
// project does, and must render the same hit, sample for sample.
//
// A version's fixture is written once, by the version itself, and never again:
// PELLINAX_WRITE_PROJECT_FIXTURE=1 writes the fixture of the version being built when it does
// not exist yet.

#include "BundleSupport.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/WavSamples.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A function, not a global: built before JUCE's own statics, a global File can crash the
// program before main.
juce::File fixturesFolder()
{
    return juce::File(PELLINAX_SOURCE_DIR).getChildFile("tests/fixtures/projects");
}

juce::File sampleRoot()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile("Documents/Pellinax/Samples");
}

/** A stored project: its state's name and the settings that differ from the defaults. */
struct Project
{
    const char* name;
    std::vector<std::pair<const char*, double>> settings;
};

// Every family of settings away from its default, pitched layers and a pitch-tracked note,
// files at another rate than the host's: what a real project holds.
const Project projects[] = {
    {"multi",
     {{"Pitch 1", 3.5},       {"Filter 1", 0.3},  {"Attack 1", 0.1},       {"Decay 1", 0.6},
      {"Sustain 1", 0.4},     {"Release 1", 0.5}, {"Gain 1", -3.0},        {"Reverse 2", 1.0},
      {"Pitch 2", -5.25},     {"Filter 2", 0.8},  {"Gain 2", -6.5},        {"Phase Invert 3", 1.0},
      {"Pitch 3", 7.0},       {"Decay 3", 0.35},  {"Sustain 3", 0.2},      {"Gain 4", -4.0},
      {"Filter 4", 0.65},     {"Pitch 4", -1.5},  {"Pitch Tracking", 1.0}, {"Master Gain", 4.2},
      {"Hold Folder 2", 1.0}, {"Lock 2", 0.0},    {"Lock 3", 0.0}}},
    {"cut",
     {{"Cut", 1.0},
      {"Compress", 2.0},
      {"Reverb", 3.0},
      {"Pitch 1", -2.0},
      {"Filter 2", 0.25},
      {"Reverse 3", 1.0},
      {"Pitch 3", 4.75},
      {"Decay 4", 0.5},
      {"Sustain 4", 0.6},
      {"Gain 3", 2.5},
      {"Lock 2", 0.0},
      {"Lock 3", 0.0}}},
};

// The three samples the projects name, each in its own folder, one at another rate.
struct SampleSpec
{
    const char* path;
    double rate;
};
const SampleSpec sampleFiles[] = {{"Kicks/Kick Round.wav", 44100.0},
                                  {"Snares/Snare Bright.wav", 48000.0},
                                  {"Hats/Hat Short.aif", 48000.0}};

// A note away from the root, at a velocity below the top, in blocks of an odd size: what a
// host's bounce sends.
const PluginHosting::RenderOptions bounce{64, 90, 1.0, 48000.0, 480};

/** The stand-in one-shots, made when a fixture is written and kept as files afterwards. */
std::vector<float> synthesised(int which, double rate)
{
    const int frames = static_cast<int>(rate * (which == 0 ? 0.45 : which == 1 ? 0.3 : 0.12));
    std::vector<float> data(static_cast<std::size_t>(frames));
    juce::Random noise(1234 + which);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        float value = 0.0f;
        if (which == 0) // a kick: a falling sine
        {
            phase +=
                2.0 * juce::MathConstants<double>::pi * (45.0 + 120.0 * std::exp(-t * 30.0)) / rate;
            value = static_cast<float>(0.9 * std::exp(-t * 7.0) * std::sin(phase));
        }
        else if (which == 1) // a snare: a tone and noise
            value = static_cast<float>(
                std::exp(-t * 14.0) *
                (0.4 * std::sin(2.0 * juce::MathConstants<double>::pi * 190.0 * t) +
                 0.5 * (noise.nextFloat() * 2.0f - 1.0f)));
        else // a hat: bright noise
            value = static_cast<float>(0.7 * std::exp(-t * 40.0) *
                                       (noise.nextFloat() - noise.nextFloat()));
        data[static_cast<std::size_t>(i)] = value;
    }
    return data;
}

void writeFloatWav(const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    juce::WavAudioFormat format;
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), bounce.sampleRate,
                               static_cast<unsigned int>(audio.getNumChannels()), 32, {}, 0));
    ASSERT_NE(writer, nullptr);
    stream.release();
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> renderRestored(const juce::XmlElement& state)
{
    auto plugin = loadBundle(bounce.sampleRate, bounce.blockSize);
    if (plugin == nullptr)
        return {};
    setPluginStateXml(*plugin, state);
    return PluginHosting::renderNote(*plugin, bounce);
}

/** Writes the fixture of the version being built: samples, states as the plug-in saves them,
    and the hits it renders from them. */
void writeFixture(const juce::File& folder)
{
    for (int n = 0; n < 3; ++n)
        writeMonoFile(folder.getChildFile("Samples").getChildFile(sampleFiles[n].path),
                      synthesised(n, sampleFiles[n].rate), sampleFiles[n].rate, 24);
    folder.getChildFile("Samples").copyDirectoryTo(sampleRoot());

    for (const auto& project : projects)
    {
        auto plugin = loadBundle(bounce.sampleRate, bounce.blockSize);
        ASSERT_NE(plugin, nullptr);
        auto xml = pluginStateXml(*plugin);
        for (int n = 0; n < 3; ++n)
            xml->setAttribute("selectedFile" + juce::String(n + 1),
                              juce::File(sampleFiles[n].path).getFileName());
        for (const auto& [id, value] : project.settings)
            xml->getChildByAttribute("id", id)->setAttribute("value", value);
        setPluginStateXml(*plugin, *xml);
        PluginHosting::pumpMessages(100);

        const auto saved = pluginStateXml(*plugin);
        ASSERT_NE(saved, nullptr);
        ASSERT_TRUE(folder.getChildFile(juce::String(project.name) + ".xml")
                        .replaceWithText(saved->toString()));
        writeFloatWav(folder.getChildFile(juce::String(project.name) + ".wav"),
                      renderRestored(*saved));
    }
}

/** The first frame where two renders differ and by how much, or an empty string. */
std::string difference(const juce::AudioBuffer<float>& heard, const juce::AudioBuffer<float>& kept)
{
    if (heard.getNumSamples() != kept.getNumSamples() ||
        heard.getNumChannels() != kept.getNumChannels())
        return "the render has " + std::to_string(heard.getNumSamples()) + " frames in " +
               std::to_string(heard.getNumChannels()) + " channels, the fixture " +
               std::to_string(kept.getNumSamples()) + " in " +
               std::to_string(kept.getNumChannels());
    int first = -1;
    float worst = 0.0f;
    for (int ch = 0; ch < kept.getNumChannels(); ++ch)
        for (int i = 0; i < kept.getNumSamples(); ++i)
            if (const float d = std::abs(heard.getSample(ch, i) - kept.getSample(ch, i)); d > 0.0f)
            {
                first = first < 0 ? i : std::min(first, i);
                worst = std::max(worst, d);
            }
    if (first < 0)
        return {};
    return "first difference at frame " + std::to_string(first) + ", largest " +
           std::to_string(worst);
}

juce::StringArray versionsKept()
{
    juce::StringArray versions;
    for (const auto& entry :
         juce::RangedDirectoryIterator(fixturesFolder(), false, "*", juce::File::findDirectories))
        versions.add(entry.getFile().getFileName());
    versions.sort(true);
    return versions;
}
} // namespace

TEST(StoredProject, EveryKeptVersionsProjectRestoresAndSoundsTheSame)
{
    const auto current = fixturesFolder().getChildFile(PELLINAX_VERSION);
    if (const char* write = std::getenv("PELLINAX_WRITE_PROJECT_FIXTURE");
        write != nullptr && juce::String(write) == "1" && !current.exists())
    {
        ASSERT_TRUE(current.createDirectory());
        writeFixture(current);
        sampleRoot().deleteRecursively();
    }

    const auto versions = versionsKept();
    ASSERT_FALSE(versions.isEmpty())
        << "no stored projects in " << fixturesFolder().getFullPathName();
    for (const auto& version : versions)
    {
        const auto folder = fixturesFolder().getChildFile(version);
        sampleRoot().deleteRecursively();
        ASSERT_TRUE(folder.getChildFile("Samples").copyDirectoryTo(sampleRoot()));
        for (const auto& project : projects)
        {
            SCOPED_TRACE(version.toStdString() + " " + project.name);
            const auto stateFile = folder.getChildFile(juce::String(project.name) + ".xml");
            if (!stateFile.existsAsFile())
                continue; // a version that kept other projects
            const auto state = juce::parseXML(stateFile);
            ASSERT_NE(state, nullptr);
            const auto kept =
                readWavSamples(folder.getChildFile(juce::String(project.name) + ".wav"));
            ASSERT_GT(kept.getNumSamples(), 0);
            ASSERT_GT(kept.getMagnitude(0, kept.getNumSamples()), 0.01f) << "the hit sounds";
            EXPECT_EQ(difference(renderRestored(*state), kept), "");
        }
    }
    sampleRoot().deleteRecursively();
}
