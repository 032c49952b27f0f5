// pellinax-render, run as its users run it: a child process with arguments, real sample
// files in, WAV and preset files out.

#include "measures/TruePeakMeter.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "sample_library/LayerSamplePipeline.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FileModes.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WavSamples.h"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Run = ToolRun;

// Runs the renderer whose path the build supplies. The exit code is -1 if it could not be started.
Run render(const juce::StringArray& arguments)
{
    return ToolRun::run(PELLINAX_RENDER_PATH, arguments);
}

// A WAV file's format and its largest absolute sample. All fields stay zero when the file cannot
// be read.
struct WavInfo
{
    double sampleRate = 0.0;
    int frames = 0, channels = 0, bits = 0;
    bool isFloat = false;
    float peak = 0.0f;
};

// Reads every channel into one buffer. getMagnitude over all of it gives the peak of the loudest
// channel.
WavInfo readWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    WavInfo info{reader->sampleRate, static_cast<int>(reader->lengthInSamples),
                 static_cast<int>(reader->numChannels), static_cast<int>(reader->bitsPerSample),
                 reader->usesFloatingPointData};
    juce::AudioBuffer<float> audio(info.channels, info.frames);
    reader->read(&audio, 0, info.frames, 0, true, true);
    info.peak = audio.getMagnitude(0, info.frames);
    return info;
}

juce::AudioBuffer<float> readSamples(const juce::File& file)
{
    return readWavSamples(file);
}

// Reads channels 0 and 1 as a stereo pair, measures their inter-sample peak and converts that
// linear gain to decibels.
double truePeakDecibels(const juce::File& file)
{
    const auto audio = readSamples(file);
    return 20.0 * std::log10(TruePeakMeter::of({audio.getReadPointer(0), audio.getReadPointer(1)},
                                               audio.getNumSamples()));
}

/** The number in "... 123 samples clipped ..." of a renderer's output, or -1. */
juce::int64 clippedCountIn(const juce::String& output)
{
    // Takes the text before the first " samples clipped" and returns its last space-separated word
    // as a number. For example, "wrote out.wav: 1234 samples clipped" gives 1234. When the phrase
    // is absent, upToFirstOccurrenceOf returns the whole string unchanged, and that equality is
    // what yields -1.
    const auto before = output.upToFirstOccurrenceOf(" samples clipped", false, false);
    if (before == output)
        return -1;
    return before.fromLastOccurrenceOf(" ", false, false).getLargeIntValue();
}

/** A preset's three layer files and its "Master Gain". */
struct PresetContents
{
    juce::StringArray files;
    float masterGain = 0.0f;
};

// Loads the preset into a fresh processor. The file names come from the state tree's selectedFile1
// to selectedFile3 properties, and the gain is the parameter's raw, unnormalised value. If loading
// fails, the result has no files and a gain of 0.
PresetContents readPreset(const juce::File& preset)
{
    AudioPluginAudioProcessor processor;
    if (!processor.presetManager.loadPresetFile(preset))
        return {};
    PresetContents contents;
    for (int n = 1; n <= 3; ++n)
        contents.files.add(processor.parameters.state["selectedFile" + juce::String(n)].toString());
    contents.masterGain = processor.parameters.getRawParameterValue("Master Gain")->load();
    return contents;
}

/** A small sample root: two folders of generated one-shots. */
struct RendererTest : testing::Test
{
    // Each test gets its own temporary folder, so outputs such as "hit.wav" never collide between
    // tests.
    ScopedFolder folder;
    juce::File root = folder / "Samples";

    // The generated files cover two rates, 44.1 and 48 kHz, and both .wav and .aif names. Wide.wav
    // is the only stereo file and has different tones on its two channels. The five Perc files
    // grow from 3500 to 5500 frames.
    void SetUp() override
    {
        writeMonoFile(root.getChildFile("Kicks/Long.wav"), sine(88200, 1000.0 / 44100.0), 44100.0);
        writeMonoFile(root.getChildFile("Kicks/Short.wav"), decayingTone(4410, 0.002), 44100.0);
        writeMonoFile(root.getChildFile("Kicks/Other.aif"), decayingTone(8000, 0.004), 48000.0);
        writeMonoFile(root.getChildFile("Snares/Noise.wav"), decayingTone(6000, 0.2), 44100.0);
        writeSampleFile(root.getChildFile("Snares/Wide.wav"),
                        {decayingTone(7000, 0.1), decayingTone(7000, 0.13)}, 48000.0);
        for (int n = 1; n <= 5; ++n)
            writeMonoFile(root.getChildFile("Perc/Perc " + juce::String(n) + ".wav"),
                          decayingTone(3000 + 500 * n, 0.01 * n), 44100.0);
    }

    juce::String file(const juce::String& relativePath) const
    {
        return root.getChildFile(relativePath).getFullPathName();
    }
};
} // namespace

TEST_F(RendererTest, RendersOneHitWithTheRequestedRateFormatAndLength)
{
    struct Case
    {
        juce::StringArray extra;
        double rate;
        int bits;
        bool isFloat;
    };
    // With no options the output is 44.1 kHz, 24-bit integer. Asking for 32 bits gives
    // floating-point data, checked here together with a 48 kHz rate and a block size of 100.
    const Case cases[] = {
        {{}, 44100.0, 24, false},
        {{"--bits", "16"}, 44100.0, 16, false},
        {{"--bits", "32", "--rate", "48000", "--block", "100"}, 48000.0, 32, true},
    };
    for (const auto& c : cases)
    {
        // Every case writes to the same path, so each render replaces the file the previous case
        // wrote.
        const auto out = folder / "hit.wav";
        juce::StringArray args{"--layer1", root.getChildFile("Kicks/Long.wav").getFullPathName(),
                               "-o", out.getFullPathName()};
        args.addArray(c.extra);
        const auto run = render(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains(out.getFullPathName())) << run.output;

        const auto info = readWav(out);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.bits, c.bits);
        EXPECT_EQ(info.isFloat, c.isFloat);
        EXPECT_EQ(info.channels, 2);
        // The hit lasts as long as the layer's data at the render rate (the trimmed file,
        // resampled), and the combined stage's length ends it.
        LayerSamplePipeline pipeline(
            0, {[] { return false; }, [] { return false; }, [] { return false; }});
        ASSERT_EQ(pipeline.loadFile(root.getChildFile("Kicks/Long.wav"), c.rate), "");
        EXPECT_EQ(info.frames, static_cast<int>(pipeline.getResampledLeft().size())) << run.output;
        // Normalised to 0.5; the neutral filters barely touch a 1 kHz tone (their high-passes
        // shift its first cycles by a hair).
        EXPECT_GT(info.peak, 0.49f);
        EXPECT_LT(info.peak, 0.52f);
    }
}

TEST_F(RendererTest, ParametersAndLayerSwitchesShapeTheHit)
{
    const auto kick = root.getChildFile("Kicks/Long.wav").getFullPathName();
    const auto plain = folder / "plain.wav", quiet = folder / "quiet.wav",
               flipped = folder / "flipped.wav";
    // Three renders differ from the plain one by a single setting each.
    ASSERT_EQ(render({"--layer1", kick, "-o", plain.getFullPathName()}).exitCode, 0);
    ASSERT_EQ(render({"--layer1", kick, "--set", "Master Gain=0", "-o", quiet.getFullPathName()})
                  .exitCode,
              0);
    ASSERT_EQ(
        render({"--layer1", kick, "--set", "Phase Invert 1=1", "-o", flipped.getFullPathName()})
            .exitCode,
        0);

    // At the default Master Gain the layer is normalised to about 0.5. Setting it to 0 must scale
    // the hit by -12 dB, a ratio of about 0.251.
    EXPECT_NEAR(readWav(quiet).peak / readWav(plain).peak, std::pow(10.0f, -12.0f / 20.0f), 1e-3f);

    // The chain is linear, so the inverted layer renders the negated hit (up to the
    // normalising, which takes the inverted data's own largest value).
    const auto samples = [](const juce::File& file)
    {
        // This reader assumes two channels; every render here is stereo.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(file.createInputStream().release(), true));
        juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    };
    const auto a = samples(plain), b = samples(flipped);
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    // Only the left channel is compared, sample by sample, within 1e-4.
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_NEAR(b.getSample(0, i), -a.getSample(0, i), 1e-4f) << i;
}

// In cut mode layer 1 gives the first 15.625 x 2^c ms of the hit ("Compress" at c), layer 2 the
// next 15.625 x 2^r ms ("Reverb" at r) and layer 3 the rest, for every step of both knobs,
// whether they are set on the command line or come from a preset.
TEST_F(RendererTest, CutModeSegmentsFollowCompressAndReverb)
{
    // Layers 1 and 3 play a steady tone; layer 2's file is silent but for a click at each end
    // (so that nothing is trimmed), and its segment shows as a gap between the other two.
    const int frames = 44100;
    // The tone has 0.1 cycles per sample, a period of 10 frames. The 20 quiet frames the edge
    // finder waits for are therefore longer than any pause within the tone itself.
    writeMonoFile(root.getChildFile("Tones/Tone.wav"), sine(frames, 0.1), 44100.0);
    std::vector<float> gap(static_cast<std::size_t>(frames), 0.0f);
    gap.front() = gap.back() = 0.9f;
    writeMonoFile(root.getChildFile("Gaps/Gap.wav"), gap, 44100.0);
    const auto tone = root.getChildFile("Tones/Tone.wav").getFullPathName();

    // Where the first segment's tone ends and the third's begins.
    const auto edges = [](const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(file.createInputStream().release(), true));
        juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        const auto loud = [&](int i) { return std::abs(audio.getSample(0, i)) > 0.005f; };
        // The gap: the first run of more quiet frames than a period of the tone holds.
        int i = 0, lastLoud = 0;
        // lastLoud stops moving once 20 quiet frames have passed in a row, so it marks where the
        // first segment ended. The next loop then skips the rest of the gap.
        for (int quietFor = 0; i < audio.getNumSamples() && quietFor < 20; ++i)
        {
            quietFor = loud(i) ? 0 : quietFor + 1;
            lastLoud = loud(i) ? i : lastLoud;
        }
        while (i < audio.getNumSamples() && !loud(i))
            ++i;
        return std::make_pair(lastLoud + 1, i);
    };

    // The compress and reverb values always add up to 4. The lengths are converted from ms to
    // frames at 44.1 frames per ms. For compress 2 and reverb 2, the first segment ends at 62.5
    // ms, about 2756 frames, and the third starts at about 5513 frames.
    for (int compress = 0; compress <= 4; ++compress)
    {
        const int reverb = 4 - compress;
        const double first = 15.625 * std::pow(2.0, compress) * 44.1;
        const double second = 15.625 * std::pow(2.0, reverb) * 44.1;
        const juce::String settings =
            "Compress " + juce::String(compress) + ", Reverb " + juce::String(reverb);

        // From the command line.
        const auto fromArguments = folder / "cut.wav";
        const auto run = render(
            {"--layer1", tone, "--layer2", root.getChildFile("Gaps/Gap.wav").getFullPathName(),
             "--layer3", tone, "--set", "Cut=1", "--set", "Compress=" + juce::String(compress),
             "--set", "Reverb=" + juce::String(reverb), "--bits", "32", "-o",
             fromArguments.getFullPathName()});
        ASSERT_EQ(run.exitCode, 0) << run.output;

        // From a preset naming the three samples.
        AudioPluginAudioProcessor processor;
        // setValueNotifyingHost takes a 0 to 1 value, so each plain setting is converted through
        // the parameter's own range first.
        for (const auto& [id, value] : {std::pair<const char*, float>{"Cut", 1.0f},
                                        {"Compress", static_cast<float>(compress)},
                                        {"Reverb", static_cast<float>(reverb)}})
        {
            auto* p = processor.parameters.getParameter(id);
            p->setValueNotifyingHost(p->convertTo0to1(value));
        }
        auto state = processor.parameters.copyState();
        // The preset stores bare file names. The renderer has to find Tone.wav and Gap.wav in
        // different subfolders under --sample-root.
        state.setProperty("selectedFile1", "Tone.wav", nullptr);
        state.setProperty("selectedFile2", "Gap.wav", nullptr);
        state.setProperty("selectedFile3", "Tone.wav", nullptr);
        const auto preset = folder / "cut.preset";
        ASSERT_EQ(PresetFile::write(*state.createXml(), preset), "");
        const auto fromPreset = folder / "cut-preset.wav";
        ASSERT_EQ(
            render({"--preset", preset.getFullPathName(), "--sample-root", root.getFullPathName(),
                    "--bits", "32", "-o", fromPreset.getFullPathName()})
                .exitCode,
            0);

        // Both renders must put the edges within 44 frames, one millisecond, of the computed
        // positions.
        for (const auto& file : {fromArguments, fromPreset})
        {
            const auto [firstEnd, thirdStart] = edges(file);
            EXPECT_NEAR(firstEnd, first, 44) << settings << ", " << file.getFileName();
            EXPECT_NEAR(thirdStart, first + second, 44) << settings << ", " << file.getFileName();
        }
    }
}

TEST_F(RendererTest, ASeededSpinIsReproducibleAndEveryPresetLoadsBack)
{
    // Each spin draws four hits with layer 1 unlocked and layer 2 drawn from Snares. The output
    // must echo the seed so the run can be repeated.
    const auto spin = [&](const juce::String& seed, const juce::String& name)
    {
        const auto out = folder / name;
        const auto run =
            render({"--spin", "4", "--seed", seed, "--sample-root", root.getFullPathName(), "--set",
                    "Lock 1=0", "--folder2", "Snares", "-o", out.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains("seed " + seed)) << run.output;
        return out;
    };
    const auto first = spin("42", "first"), again = spin("42", "again");

    juce::StringArray names;
    for (const auto& file : first.findChildFiles(juce::File::findFiles, false))
        names.add(file.getFileName());
    // The expected list is exactly four WAV and preset pairs, numbered from hit-001. No other file
    // may be in the folder.
    names.sort(false);
    EXPECT_EQ(names, juce::StringArray({"hit-001.preset", "hit-001.wav", "hit-002.preset",
                                        "hit-002.wav", "hit-003.preset", "hit-003.wav",
                                        "hit-004.preset", "hit-004.wav"}));
    for (const auto& name : names)
    {
        // The same seed must reproduce every file byte for byte, presets included.
        juce::MemoryBlock a, b;
        first.getChildFile(name).loadFileAsData(a);
        again.getChildFile(name).loadFileAsData(b);
        EXPECT_TRUE(a == b) << name << " differs between two spins with the same seed";
    }

    AudioPluginAudioProcessor processor;
    for (int hit = 1; hit <= 4; ++hit)
    {
        const auto preset = first.getChildFile("hit-00" + juce::String(hit) + ".preset");
        ASSERT_TRUE(processor.presetManager.loadPresetFile(preset)) << preset.getFullPathName();
        const auto& state = processor.parameters.state;
        EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("Lock 1")->load(), 0.0f);
        // The presets keep only file names, so each name is checked against the folder it must
        // have come from.
        EXPECT_TRUE(root.getChildFile("Kicks")
                        .getChildFile(state["selectedFile1"].toString())
                        .existsAsFile());
        EXPECT_TRUE(root.getChildFile("Snares")
                        .getChildFile(state["selectedFile2"].toString())
                        .existsAsFile());
        EXPECT_TRUE(root.getChildFile("Snares")
                        .getChildFile(state["selectedFile3"].toString())
                        .existsAsFile())
            << "with \"Lock 2\" on, layer 3 follows layer 2's folder";
        // A spin's preset carries no presetName property.
        EXPECT_FALSE(state.hasProperty("presetName"));

        // The hit's preset renders the same hit again.
        const auto rendered = folder / "again.wav";
        // Rendering a hit from its own preset must give the same WAV bytes as the spin wrote.
        ASSERT_EQ(render({"--preset", preset.getFullPathName(), "--sample-root",
                          root.getFullPathName(), "-o", rendered.getFullPathName()})
                      .exitCode,
                  0);
        juce::MemoryBlock original, fromPreset;
        first.getChildFile("hit-00" + juce::String(hit) + ".wav").loadFileAsData(original);
        rendered.loadFileAsData(fromPreset);
        EXPECT_TRUE(original == fromPreset) << "hit " << hit;
    }
}

TEST_F(RendererTest, SpinsWithAmountsVaryTheShapeAndReproduceFromTheirPresets)
{
    const auto spin = [&](const juce::String& name, const juce::StringArray& vary)
    {
        const auto out = folder / name;
        // Five hits with seed 17. Pitch 1 is set to -3, layer 3 is fixed to Noise.wav and held
        // with --hold 3, and each --vary amount is added as its own pair of arguments.
        juce::StringArray arguments{"--spin",
                                    "5",
                                    "--seed",
                                    "17",
                                    "--sample-root",
                                    root.getFullPathName(),
                                    "--set",
                                    "Lock 1=0",
                                    "--folder2",
                                    "Perc",
                                    "--set",
                                    "Pitch 1=-3",
                                    "--layer3",
                                    file("Snares/Noise.wav"),
                                    "--hold",
                                    "3",
                                    "-o",
                                    out.getFullPathName()};
        for (const auto& amount : vary)
            arguments.addArray({"--vary", amount});
        const auto run = render(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return out;
    };
    // Both spins use the same seed, so any difference between them comes from the amounts alone.
    const auto varied = spin("varied", {"Pitch 1=2", "Decay 4=0.25", "Filter 2=0.3", "Gain 3=6"});
    const auto plain = spin("plain", {});

    AudioPluginAudioProcessor processor;
    const auto value = [&](const char* id)
    { return processor.parameters.getRawParameterValue(id)->load(); };
    std::set<float> pitches, filters;
    for (int hit = 1; hit <= 5; ++hit)
    {
        SCOPED_TRACE(hit);
        const auto name = "hit-00" + juce::String(hit);
        ASSERT_TRUE(processor.presetManager.loadPresetFile(plain.getChildFile(name + ".preset")));
        const auto plainFiles = readPreset(plain.getChildFile(name + ".preset")).files;
        EXPECT_FLOAT_EQ(value("Pitch 1"), -3.0f);

        const auto preset = varied.getChildFile(name + ".preset");
        ASSERT_TRUE(processor.presetManager.loadPresetFile(preset));
        // The amounts must not change which samples the seed picks. Both spins name the same files
        // for each hit.
        EXPECT_EQ(readPreset(preset).files, plainFiles)
            << "the amounts leave the samples' draw as it was";
        // Each amount bounds the change around the set value. Pitch 1 stays within -3 ± 2, that is
        // -5 to -1. Filter 2 stays within 0.5 ± 0.3, with 0.5 being the untouched value that
        // Filter 1 keeps. The "Decay 4" amount keeps both Decay 4 and Release 4 at or below 0.25.
        EXPECT_GE(value("Pitch 1"), -5.0f);
        EXPECT_LE(value("Pitch 1"), -1.0f);
        EXPECT_LE(value("Decay 4"), 0.25f);
        EXPECT_LE(value("Release 4"), 0.25f);
        EXPECT_GE(value("Filter 2"), 0.2f - 1e-6f);
        EXPECT_LE(value("Filter 2"), 0.8f + 1e-6f);
        EXPECT_FLOAT_EQ(value("Gain 3"), 0.0f) << "the held layer keeps its shape";
        EXPECT_FLOAT_EQ(value("Filter 1"), 0.5f) << "no amount, no change";
        pitches.insert(value("Pitch 1"));
        filters.insert(value("Filter 2"));

        // The preset renders the hit again, byte for byte.
        const auto again = folder / "again.wav";
        ASSERT_EQ(render({"--preset", preset.getFullPathName(), "--sample-root",
                          root.getFullPathName(), "-o", again.getFullPathName()})
                      .exitCode,
                  0);
        juce::MemoryBlock original, fromPreset;
        varied.getChildFile(name + ".wav").loadFileAsData(original);
        again.loadFileAsData(fromPreset);
        EXPECT_TRUE(original == fromPreset);
    }
    // With five hits, at least four different values show that the amounts really vary from hit to
    // hit.
    EXPECT_GE(pitches.size(), 4u);
    EXPECT_GE(filters.size(), 4u);

    // Each malformed amount must fail with exit 1 and a message naming --vary. The cases are a
    // layer number out of range, an amount beyond the pitch range, Attack, a negative amount, and
    // an entry with no value.
    for (const char* bad : {"Pitch 5=1", "Pitch 1=13", "Attack 1=0.1", "Gain 2=-1", "Decay 1"})
    {
        const auto run = render({"--spin", "1", "--vary", bad, "--sample-root",
                                 root.getFullPathName(), "-o", (folder / "bad").getFullPathName()});
        EXPECT_EQ(run.exitCode, 1) << bad;
        EXPECT_TRUE(run.output.contains("--vary")) << run.output;
    }
    // An amount is rejected for a single render, not ignored.
    EXPECT_EQ(
        render({"--vary", "Pitch 1=1", "-o", (folder / "one.wav").getFullPathName()}).exitCode, 1)
        << "--vary belongs to --spin";
}

TEST_F(RendererTest, HeldLayersKeepTheirSample)
{
    const auto out = folder / "held";
    // With --hold 1, every drawn hit keeps the file given with --layer1.
    const auto run = render({"--spin", "3", "--seed", "7", "--hold", "1", "--layer1",
                             root.getChildFile("Snares/Wide.wav").getFullPathName(),
                             "--sample-root", root.getFullPathName(), "-o", out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    AudioPluginAudioProcessor processor;
    for (int hit = 1; hit <= 3; ++hit)
    {
        ASSERT_TRUE(processor.presetManager.loadPresetFile(
            out.getChildFile("hit-00" + juce::String(hit) + ".preset")));
        EXPECT_EQ(processor.parameters.state["selectedFile1"].toString(), "Wide.wav");
    }
}

TEST_F(RendererTest, AFixedPointFileThatWouldClipSaysHowManySamplesAndThePeak)
{
    // +12 dB on a layer normalised to 0.5 takes the hit to about +6 dBFS.
    const juce::StringArray hot{"--layer1", file("Kicks/Long.wav"), "--set", "Master Gain=10"};
    // A float file keeps values above full scale, so no clipping should be reported.
    const auto asFloat = folder / "float.wav";
    auto args = hot;
    args.addArray({"--bits", "32", "-o", asFloat.getFullPathName()});
    const auto floatRun = render(args);
    ASSERT_EQ(floatRun.exitCode, 0) << floatRun.output;
    EXPECT_FALSE(floatRun.output.contains("clipped")) << "a float file keeps every value";

    const auto audio = readSamples(asFloat);
    // Counts the samples of both channels that go beyond ±1. Requiring more than 1000 keeps the
    // clipping check from passing on a hit that barely clips.
    juce::int64 beyondFullScale = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            beyondFullScale += std::abs(audio.getSample(c, i)) > 1.0f ? 1 : 0;
    ASSERT_GT(beyondFullScale, 1000);
    // The text a fixed-point render must print: the float file's peak in dBFS, rounded to one
    // decimal. An example is "(peak +6.0 dBFS".
    const auto peakText =
        "(peak +" +
        juce::String(juce::Decibels::gainToDecibels(audio.getMagnitude(0, audio.getNumSamples())),
                     1) +
        " dBFS";

    // At both 16 and 24 bits, the reported count must equal the number of float samples beyond
    // full scale.
    for (const auto* bits : {"16", "24"})
    {
        const auto out = folder / (juce::String("fixed") + bits + ".wav");
        args = hot;
        args.addArray({"--bits", bits, "-o", out.getFullPathName()});
        const auto run = render(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(clippedCountIn(run.output), beyondFullScale) << run.output;
        EXPECT_TRUE(run.output.contains(peakText)) << run.output;
        EXPECT_TRUE(out.existsAsFile());
    }
}

TEST_F(RendererTest, PeakBringsEachFilesTruePeakToTheTargetThroughMasterGain)
{
    struct Case
    {
        juce::StringArray args;
        double target;
        bool beyondMasterGain;
    };
    // The target is reached through Master Gain. Only the last case needs more than that
    // parameter's range.
    const Case cases[] = {
        {{"--layer1", file("Kicks/Long.wav"), "--peak", "-1"}, -1.0, false},
        {{"--layer1", file("Snares/Wide.wav"), "--layer2", file("Kicks/Short.wav"), "--set",
          "Master Gain=9", "--peak", "-6"},
         -6.0,
         false},
        {{"--layer1", file("Snares/Noise.wav"), "--peak", "-0.1", "--bits", "24"}, -0.1, false},
        // Gain 1 at -24 dB leaves the hit near -30 dBFS: more than Master Gain's +12 dB.
        {{"--layer1", file("Kicks/Long.wav"), "--set", "Gain 1=-24", "--peak", "-1"}, -1.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" ").toStdString());
        const auto out = folder / "peaked.wav";
        auto args = c.args;
        args.addArray({"-o", out.getFullPathName()});
        // Unless a case asks for a bit depth, the output is float, so no clipping can distort the
        // true peak that is measured.
        if (!args.contains("--bits"))
            args.addArray({"--bits", "32"});
        const auto run = render(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        const double truePeak = truePeakDecibels(out);
        // The true peak may never go above the target. It may fall up to 0.025 dB short of it,
        // except in the case beyond Master Gain's range, which must land within 1e-4.
        EXPECT_LE(truePeak, c.target + 1e-4);
        EXPECT_GE(truePeak, c.target - (c.beyondMasterGain ? 1e-4 : 0.025));
        // The message gives the target with one decimal, for example "true peak -1.0 dBTP".
        EXPECT_TRUE(run.output.contains("true peak " + juce::String(c.target, 1) + " dBTP"))
            << run.output;
        EXPECT_EQ(run.output.contains("beyond \"Master Gain\"'s range"), c.beyondMasterGain)
            << run.output;
        EXPECT_FALSE(run.output.contains("clipped"));
    }
}

// Picking three of five files gives 5 × 4 × 3 / 6 = 10 combinations. Eleven hits therefore force
// one repeat, and the renderer must warn about it.
TEST_F(RendererTest, SpinsGiveDistinctHitsAtMinusOneDbtpUnlessToldNone)
{
    // Three layers locked to one folder of five files: ten combinations of three.
    const auto out = folder / "hits";
    const auto run = render({"--spin", "11", "--seed", "5", "--sample-root", root.getFullPathName(),
                             "--folder1", "Perc", "-o", out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("only 10 combinations")) << run.output;
    EXPECT_FALSE(run.output.contains("clipped")) << run.output;

    std::set<juce::String> combinations;
    for (int hit = 1; hit <= 11; ++hit)
    {
        // Hit numbers are padded to three digits: hit-001 to hit-011.
        const auto name = "hit-" + juce::String(hit).paddedLeft('0', 3);
        SCOPED_TRACE(name.toStdString());
        auto files = readPreset(out.getChildFile(name + ".preset")).files;
        // The names are sorted before joining, so the same three files in another layer order
        // count as the same combination. removeDuplicates then checks that no file is used twice
        // within one hit.
        files.sort(false);
        EXPECT_EQ(files.size(), 3);
        files.removeDuplicates(false);
        EXPECT_EQ(files.size(), 3) << "the layers share a folder: three different files";
        const bool isNew = combinations.insert(files.joinIntoString("|")).second;
        EXPECT_EQ(isNew, hit <= 10) << "no repeat before the ten are used up";

        // Without --peak, every hit lands at -1 dBTP, within 0.025 dB below it.
        const double truePeak = truePeakDecibels(out.getChildFile(name + ".wav"));
        EXPECT_LE(truePeak, -1.0 + 1e-4);
        EXPECT_GE(truePeak, -1.025);
    }

    // At the plug-in's level the presets keep their Master Gain and the files their level.
    const auto plain = folder / "plain";
    // With --peak none, the preset keeps the default Master Gain of 5. The file's true peak stays
    // more than 0.5 dB away from -1, so no level adjustment was made.
    ASSERT_EQ(render({"--spin", "2", "--seed", "5", "--peak", "none", "--sample-root",
                      root.getFullPathName(), "--folder1", "Perc", "-o", plain.getFullPathName()})
                  .exitCode,
              0);
    EXPECT_EQ(readPreset(plain.getChildFile("hit-001.preset")).masterGain, 5.0f);
    EXPECT_NE(readPreset(out.getChildFile("hit-001.preset")).masterGain, 5.0f);
    EXPECT_GT(std::abs(truePeakDecibels(plain.getChildFile("hit-001.wav")) + 1.0), 0.5);
}

namespace
{
/** A standard MIDI file at 480 ticks a quarter: a tempo map of 120 bpm, then 90 bpm from
    tick 1920, and note events spread over two tracks (ticks, bytes). */
juce::File writePattern(const juce::File& file)
{
    // Three tracks: the tempo map, drum notes on channel 10, and one note on channel 1. The notes
    // include a controller change, a note-off, and a note-on with velocity 0.
    juce::MidiMessageSequence tempo, drums, more;
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(666667), 1920);
    drums.addEvent(juce::MidiMessage::noteOn(10, 60, static_cast<juce::uint8>(100)), 0);
    drums.addEvent(juce::MidiMessage::noteOff(10, 60), 240);
    drums.addEvent(juce::MidiMessage::noteOn(10, 72, static_cast<juce::uint8>(90)), 960);
    drums.addEvent(juce::MidiMessage::controllerEvent(10, 7, 64), 1000); // not an event in VST3
    drums.addEvent(juce::MidiMessage::noteOn(10, 48, static_cast<juce::uint8>(127)), 2400);
    drums.addEvent(juce::MidiMessage::noteOff(10, 48), 2500);
    drums.addEvent(juce::MidiMessage::noteOn(10, 67, static_cast<juce::uint8>(0)), 2600);
    more.addEvent(juce::MidiMessage::noteOn(1, 64, static_cast<juce::uint8>(80)), 1440);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    for (auto* track : {&tempo, &drums, &more})
        midi.addTrack(*track);
    // Rewinding and truncating makes sure a longer file already at this path leaves no trailing
    // bytes after the new data.
    juce::FileOutputStream stream(file);
    stream.setPosition(0);
    stream.truncate();
    // The 1 selects a multi-track file, so each sequence stays a track of its own.
    midi.writeTo(stream, 1);
    return file;
}

/** The pattern's events as a host delivers them, at 44.1 kHz: positions worked out by hand
    from the tempo map (half a second a beat, then two thirds of a second). */
std::vector<std::pair<juce::int64, juce::MidiMessage>> patternAsHostDeliversIt()
{
    // Rounds seconds to the nearest frame at 44.1 kHz. The controller event is left out of this
    // list. Tick 2400 is 480 ticks after the tempo change at 2 s, so it falls at 2 + 2/3 s, which
    // is frame 117600.
    const auto at = [](double seconds)
    { return static_cast<juce::int64>(seconds * 44100.0 + 0.5); };
    return {{at(0.0), juce::MidiMessage::noteOn(10, 60, static_cast<juce::uint8>(100))},
            {at(0.25), juce::MidiMessage::noteOff(10, 60)},
            {at(1.0), juce::MidiMessage::noteOn(10, 72, static_cast<juce::uint8>(90))},
            {at(1.5), juce::MidiMessage::noteOn(1, 64, static_cast<juce::uint8>(80))},
            {at(2.0 + 480.0 / 480.0 * 2.0 / 3.0),
             juce::MidiMessage::noteOn(10, 48, static_cast<juce::uint8>(127))},
            {at(2.0 + 580.0 / 480.0 * 2.0 / 3.0), juce::MidiMessage::noteOff(10, 48)},
            {at(2.0 + 680.0 / 480.0 * 2.0 / 3.0),
             juce::MidiMessage::noteOn(10, 67, static_cast<juce::uint8>(0))}};
}
} // namespace

TEST_F(RendererTest, AMidiFilePlaysAsAHostFeedingTheSameEventsInBlocks)
{
    const auto pattern = writePattern(folder / "pattern.mid");
    const int blockSize = 300;
    const auto out = folder / "pattern.wav";
    const auto run =
        render({"--midi", pattern.getFullPathName(), "--layer1", file("Kicks/Short.wav"),
                "--layer2", file("Snares/Noise.wav"), "--set", "Pitch Tracking=1", "--block",
                juce::String(blockSize), "--bits", "32", "-o", out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto rendered = readSamples(out);

    // The host: the plug-in prepared, its layers loaded, then block after block from time
    // zero, each with its events, until the last hit has ended.
    AudioPluginAudioProcessor plugin;
    // The plug-in is prepared at the same rate and block size the renderer was given, so both go
    // through identical blocks.
    plugin.setRateAndBufferSizeDetails(44100.0, blockSize);
    plugin.prepareToPlay(44100.0, blockSize);
    auto* tracking = plugin.parameters.getParameter("Pitch Tracking");
    tracking->setValueNotifyingHost(1.0f);
    ASSERT_EQ(plugin.loadSample(0, root.getChildFile("Kicks/Short.wav"), false), "");
    ASSERT_EQ(plugin.loadSample(1, root.getChildFile("Snares/Noise.wav"), false), "");
    // This is called before the first block, so the work queued by the two loads is handled before
    // playback.
    plugin.sampleLayers.handlePendingWork();

    const auto events = patternAsHostDeliversIt();
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    // The block is processed with no events and is not collected, so the output starts at time
    // zero.
    plugin.processBlock(block, midi); // a block before playback starts
    std::vector<float> left, right;
    std::size_t next = 0;
    // Each block takes the events whose frame falls before its end, with offsets measured from the
    // block's start. For example, frame 66150 lands in the block starting at 66000, at offset 150.
    // The loop ends when no events remain and the engine has stopped playing.
    for (juce::int64 start = 0; next < events.size() || plugin.engine.isPlaying();
         start += blockSize)
    {
        midi.clear();
        for (; next < events.size() && events[next].first < start + blockSize; ++next)
            midi.addEvent(events[next].second, static_cast<int>(events[next].first - start));
        block.clear();
        plugin.processBlock(block, midi);
        left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
        right.insert(right.end(), block.getReadPointer(1), block.getReadPointer(1) + blockSize);
    }
    // Trailing frames that are silent on both channels are dropped, because the rendered file ends
    // where the sound ends.
    while (!left.empty() && left.back() == 0.0f && right.back() == 0.0f)
    {
        left.pop_back();
        right.pop_back();
    }

    // The last hit (note 48, an octave down with tracking, so its layers last twice as long)
    // starts at 2.667 s; the file ends where it ends.
    ASSERT_EQ(rendered.getNumSamples(), static_cast<int>(left.size()));
    // The last note starts at frame 117600, and the hit has to run at least 8000 frames past it.
    EXPECT_GT(rendered.getNumSamples(), 117600 + 2 * 4000);
    for (int i = 0; i < rendered.getNumSamples(); ++i)
    {
        // The match must be exact, sample for sample, with no tolerance.
        ASSERT_EQ(rendered.getSample(0, i), left[static_cast<std::size_t>(i)]) << i;
        ASSERT_EQ(rendered.getSample(1, i), right[static_cast<std::size_t>(i)]) << i;
    }

    // Every hit is there: sound right after each note-on.
    for (const juce::int64 noteAt : {0, 44100, 66150, 117600})
        EXPECT_GT(rendered.getMagnitude(static_cast<int>(noteAt), 200), 0.05f) << noteAt;
}

TEST_F(RendererTest, BadInputsGiveAMessageAnExitCodeAndNoFile)
{
    const auto kick = root.getChildFile("Kicks/Long.wav").getFullPathName();
    const auto out = (folder / "bad.wav").getFullPathName();
    (folder / "notes.txt").replaceWithText("not audio");
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* says;
    };
    // Exit code 2 means an input that cannot be read, 1 a bad option or value, and 3 an output
    // location that cannot be used. Each case must also print its message.
    const Case cases[] = {
        {{"--layer1", (folder / "missing.wav").getFullPathName(), "-o", out}, 2, "does not exist"},
        {{"--layer2", (folder / "notes.txt").getFullPathName(), "-o", out}, 2, "not a sample file"},
        {{"--layer1", kick, "--set", "Pitch 9=1", "-o", out}, 1, "unknown parameter \"Pitch 9\""},
        {{"--layer1", kick, "--set", "Pitch 1=13", "-o", out}, 1, "takes -12 to 12"},
        {{"--layer1", kick, "--set", "Cut=0.5", "-o", out}, 1, "takes 0 or 1"},
        {{"--layer1", kick, "--set", "Gain 1=loud", "-o", out}, 1, "needs a number"},
        {{"--layer1", kick, "--bits", "20", "-o", out}, 1, "16, 24 or 32"},
        {{"--layer1", kick, "--peak", "3", "-o", out}, 1, "from -60 to 0 dBTP"},
        {{"--layer1", kick, "--peak", "loud", "-o", out}, 1, "needs a number"},
        {{"--midi", (folder / "notes.txt").getFullPathName(), "-o", out},
         2,
         "not a standard MIDI file"},
        {{"--midi", (folder / "none.mid").getFullPathName(), "-o", out}, 2, "does not exist"},
        {{"--midi", (folder / "notes.txt").getFullPathName(), "--note", "40", "-o", out},
         1,
         "the notes come from the MIDI file"},
        {{"--midi", (folder / "notes.txt").getFullPathName(), "--spin", "2", "-o", out},
         1,
         "cannot be combined"},
        {{"--layer1", kick}, 1, "no output"},
        {{"--layer1", kick, "--frobnicate", "-o", out}, 1, "unknown option"},
        {{"--layer1", kick, "-o", (folder / "nowhere/bad.wav").getFullPathName()},
         3,
         "does not exist"},
        {{"--preset", "No Such Preset", "-o", out}, 2, "cannot load the preset"},
        {{"--spin", "2", "--sample-root", root.getFullPathName(), "--folder1", "Cymbals", "-o",
          (folder / "spin").getFullPathName()},
         1,
         "no folder \"Cymbals\""},
        {{"--spin", "2", "--sample-root", (folder / "empty-root").getFullPathName(), "-o",
          (folder / "spin").getFullPathName()},
         2,
         "not a folder"},
        {{"--spin", "2", "--sample-root", root.getFullPathName(), "-o", kick}, 3, "cannot use"},
    };
    for (const auto& c : cases)
    {
        const auto run = render(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.joinIntoString(" ") << "\n" << run.output;
        EXPECT_TRUE(run.output.contains(c.says)) << c.args.joinIntoString(" ") << "\n"
                                                 << run.output;
        // Every refusal leaves no output file, not even the first hit of a spin.
        EXPECT_FALSE(juce::File(out).exists());
        EXPECT_FALSE((folder / "spin").getChildFile("hit-001.wav").exists());
    }
    // Nothing but what the test made: no temporary files left behind either.
    EXPECT_EQ(folder.get().findChildFiles(juce::File::findFiles, false).size(), 1);
}

TEST_F(RendererTest, BrokenSamplesAndPresetsSayWhatIsWrong)
{
    const auto kick = root.getChildFile("Kicks/Long.wav").getFullPathName();
    const auto out = (folder / "hit.wav").getFullPathName();

    auto nanSamples = decayingTone(2000, 0.01);
    // A NaN is placed at frame 700 of a 32-bit file, and the renderer must reject the sample with
    // a message.
    nanSamples[700] = std::numeric_limits<float>::quiet_NaN();
    writeMonoFile(folder / "nan.wav", nanSamples, 44100.0, 32);
    (folder / "broken.preset").replaceWithText("<op><PARAM id=\"Gain 1\" value=");
    // The names are long enough that quoting them in full would flood the output. The messages
    // must shorten them to a "kkk...kkk" form.
    const juce::String longName(std::string(200000, 'k')), longArgument(std::string(20000, 'k'));
    (folder / "far-away.preset").replaceWithText("<op selectedFile1=\"" + longName + ".wav\"/>");

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{"--layer1", (folder / "nan.wav").getFullPathName(), "-o", out},
         2,
         "holds a sample that is not a number (NaN or infinite)"},
        {{"--preset", (folder / "broken.preset").getFullPathName(), "-o", out},
         2,
         "broken.preset\" is not valid XML"},
        {{"--preset", (folder / "far-away.preset").getFullPathName(), "--sample-root",
          root.getFullPathName(), "-o", out},
         2,
         "kkk...kkk"},
        {{"--layer1", kick, "--set", "Gain 1=" + longArgument, "-o", out}, 1, "needs a number"},
    };
    for (const auto& c : cases)
    {
        const auto run = render(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.substring(0, 300);
        EXPECT_TRUE(run.output.contains(c.says)) << run.output.substring(0, 300);
        // No message may go over 1000 characters, even when it quotes a 200000-character name.
        EXPECT_LT(run.output.length(), 1000) << "long names are shortened in messages";
        EXPECT_FALSE(juce::File(out).exists());
    }
}

TEST_F(RendererTest, EveryFormatTheBasicFormatsReadRendersAsALayer)
{
    for (const char* name : {"tone.flac", "tone.ogg", "tone.aif", "tone.wav"})
    {
        // Each format gets the same stereo 16-bit tone, and only the file extension differs.
        writeSampleFile(folder / name, {decayingTone(6000, 0.01), decayingTone(6000, 0.012)},
                        44100.0, 16);
        const auto out = folder / "hit.wav";
        const auto run =
            render({"--layer1", (folder / name).getFullPathName(), "-o", out.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.output;
        EXPECT_GT(readWav(out).peak, 0.1f) << name;
    }
}

TEST_F(RendererTest, PresetValuesOutOfRangeOrNotNumbersAreClampedWithAWarning)
{
    AudioPluginAudioProcessor processor;
    // Saving through the preset manager writes into the test's temporary home and gives the text
    // with every parameter's stored value.
    processor.presetManager.savePreset("Plain");
    const auto saved = processor.presetManager.getPresetFile("Plain");
    const auto text =
        saved.loadFileAsString()
            .replace("id=\"Pitch 1\" value=\"0.0\"", "id=\"Pitch 1\" value=\"1e9\"")
            .replace("id=\"Master Gain\" value=\"5.0\"", "id=\"Master Gain\" value=\"nan\"");
    // Checks that the replacements actually matched. Without this, a change in the preset's layout
    // would let the test pass on an unchanged preset.
    ASSERT_NE(text, saved.loadFileAsString());
    (folder / "wild.preset").replaceWithText(text);

    const auto run = render({"--preset", (folder / "wild.preset").getFullPathName(), "--layer1",
                             root.getChildFile("Kicks/Short.wav").getFullPathName(), "-o",
                             (folder / "hit.wav").getFullPathName()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // An out-of-range value is clamped to the nearest end of the range. A value that is not a
    // number takes the parameter's default. Either way the render goes on and exits 0.
    EXPECT_TRUE(run.output.contains(
        "warning: the preset's \"Pitch 1\" is \"1e9\", outside -12 to 12: it takes 12"))
        << run.output;
    EXPECT_TRUE(run.output.contains(
        "warning: the preset's \"Master Gain\" is \"nan\", not a number: it takes its default, 5"))
        << run.output;
}

TEST_F(RendererTest, OutputsThatAreProtectedFoldersOrEarlierHitsAreNeverReplaced)
{
    const auto kick = root.getChildFile("Kicks/Short.wav").getFullPathName();
    const auto readOnly = folder / "kept.wav";
    readOnly.replaceWithText("mine");
    // The protected outputs are a read-only file, a folder with a .wav name, a named pipe, and a
    // spin folder that already holds one hit's preset.
    chmod(readOnly.getFullPathName().toRawUTF8(), 0444);
    const auto emptyFolder = folder / "empty-folder.wav";
    emptyFolder.createDirectory();
    const auto pipe = folder / "pipe.wav";
    ASSERT_EQ(mkfifo(pipe.getFullPathName().toRawUTF8(), 0644), 0);
    const auto earlier = folder / "spin";
    earlier.getChildFile("hit-002.preset").create();
    earlier.getChildFile("hit-002.preset").replaceWithText("earlier");

    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    const Case cases[] = {
        {{"--layer1", kick, "-o", readOnly.getFullPathName()}, "kept.wav\" is read-only"},
        {{"--layer1", kick, "-o", emptyFolder.getFullPathName()}, "is a folder, not a file"},
        {{"--layer1", kick, "-o", pipe.getFullPathName()}, "is not a regular file"},
        {{"--spin", "3", "--sample-root", root.getFullPathName(), "-o", earlier.getFullPathName()},
         "already holds hit-002.preset; nothing was written (add --overwrite"},
    };
    for (const auto& c : cases)
    {
        const auto run = render(c.args);
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_TRUE(run.output.contains(c.says)) << run.output;
    }
    // Each refusal leaves the existing file or folder as it was. The spin writes nothing, not even
    // the hits numbered before or after the existing one.
    EXPECT_EQ(readOnly.loadFileAsString(), "mine");
    EXPECT_TRUE(emptyFolder.isDirectory());
    EXPECT_EQ(earlier.getChildFile("hit-002.preset").loadFileAsString(), "earlier");
    EXPECT_EQ(earlier.findChildFiles(juce::File::findFiles, false).size(), 1);

    // With --overwrite, the same spin replaces the earlier preset.
    const auto again = render({"--spin", "3", "--sample-root", root.getFullPathName(),
                               "--overwrite", "-o", earlier.getFullPathName()});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(earlier.getChildFile("hit-002.preset").loadFileAsString(), "earlier");

    // Nothing left behind by the refusals: no temporary files.
    for (const auto& file : folder.get().findChildFiles(juce::File::findFiles, true, "*"))
        EXPECT_FALSE(file.getFileName().startsWith(".pellinax-")) << file.getFullPathName();
}

TEST_F(RendererTest, OutputNamesUpToTheSystemsLimitCanBeWritten)
{
    for (const int length : {243, 250, 255})
    {
        // Each name has the given length counting ".wav". The longest, 255, is the usual per-name
        // limit of Linux file systems.
        const auto out = folder / (juce::String::repeatedString("h", length - 4) + ".wav");
        const auto run = render({"--layer1", root.getChildFile("Kicks/Short.wav").getFullPathName(),
                                 "-o", out.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << length << ": " << run.output;
        EXPECT_TRUE(out.existsAsFile()) << length;
    }
}

TEST_F(RendererTest, AnInterruptedWriteLeavesNoTemporaryFile)
{
    // A long hit at a high rate, so that the write takes long enough to be interrupted.
    writeMonoFile(folder / "long.wav", sine(192000 * 20, 440.0 / 192000.0), 192000.0, 16);
    // A 20-second tone at 192 kHz is 3,840,000 frames.
    const auto out = folder / "out";
    out.createDirectory();

    for (const int signal : {SIGTERM, SIGINT})
    {
        bool interruptedDuringTheWrite = false;
        for (int attempt = 0; attempt < 5 && !interruptedDuringTheWrite; ++attempt)
        {
            // The child silences its output and replaces itself with the renderer. Exit code 127
            // is reached only if execl fails.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                const auto input = (folder / "long.wav").getFullPathName().toStdString();
                const auto output = out.getChildFile("hit.wav").getFullPathName().toStdString();
                freopen("/dev/null", "w", stdout);
                freopen("/dev/null", "w", stderr);
                execl(PELLINAX_RENDER_PATH, PELLINAX_RENDER_PATH, "--layer1", input.c_str(),
                      "--rate", "192000", "--bits", "32", "-o", output.c_str(),
                      static_cast<char*>(nullptr));
                _exit(127);
            }

            // Wait for the temporary file to appear, then interrupt.
            for (int i = 0; i < 20000 && !interruptedDuringTheWrite; ++i)
            {
                // Polls every 500 µs, up to 20000 times, for the renderer's temporary file. As
                // soon as one appears, the child gets the signal. If the child exits first, the
                // attempt is given up, and up to five attempts are made.
                if (!out.findChildFiles(juce::File::findFiles, false, ".pellinax-*").isEmpty())
                {
                    kill(child, signal);
                    interruptedDuringTheWrite = true;
                }
                else if (waitpid(child, nullptr, WNOHANG) == child)
                    break; // finished before it could be caught writing
                else
                    usleep(500);
            }
            int status = 0;
            if (interruptedDuringTheWrite)
            {
                ASSERT_EQ(waitpid(child, &status, 0), child);
                // The child must end by the signal itself rather than exit normally, while leaving
                // no temporary file behind.
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                    << "ends as the signal ends it";
            }
            // A finished output is removed so that only leftovers of an interrupted write remain
            // for the final check.
            out.getChildFile("hit.wav").deleteFile();
        }
        ASSERT_TRUE(interruptedDuringTheWrite) << "the write was never caught in progress";
        juce::StringArray left;
        for (const auto& file : out.findChildFiles(juce::File::findFiles, false, "*"))
            left.add(file.getFileName());
        EXPECT_TRUE(left.isEmpty()) << left.joinIntoString(", ");
    }
}

TEST(Renderer, ItsWavAndPresetFilesKeepTheModesOfTheFilesTheyReplace)
{
    ScopedFolder folder;
    const auto kick = folder / "Samples/Kicks/kick.wav";
    // A second kick gives the spin more than one sample to choose from.
    writeMonoFile(kick, decayingTone(8000, 0.01), 44100.0);
    writeMonoFile(folder / "Samples/Kicks/other.wav", decayingTone(6000, 0.02), 44100.0);

    const auto out = folder / "hit.wav";
    expectReplacedFilesKeepTheirModes(
        {out},
        [&]
        {
            const auto run =
                render({"--layer1", kick.getFullPathName(), "-o", out.getFullPathName()});
            EXPECT_EQ(run.exitCode, 0) << run.output;
        },
        "pellinax-render -o");

    const auto hits = folder / "hits";
    ASSERT_TRUE(hits.createDirectory());
    expectReplacedFilesKeepTheirModes(
        {hits.getChildFile("hit-001.wav"), hits.getChildFile("hit-001.preset")},
        [&]
        {
            // --overwrite is needed because a spin refuses to replace files already in its folder.
            const auto run =
                render({"--spin", "1", "--overwrite", "--sample-root",
                        (folder / "Samples").getFullPathName(), "-o", hits.getFullPathName()});
            EXPECT_EQ(run.exitCode, 0) << run.output;
        },
        "pellinax-render --spin");
}

TEST(Renderer, APresetKeepsTheSampleShapingItWasMadeWithAndSpinsNameTheCurrentOne)
{
    // A 17 ms tom: the first rule's 500 ms fade-out takes most of its level.
    ScopedFolder folder;
    const auto root = folder / "Samples";
    // 750 frames at 44.1 kHz is about 17 ms, a sine at 0.026 radians per sample.
    std::vector<float> tom(750);
    for (std::size_t i = 0; i < tom.size(); ++i)
        tom[i] = 0.8f * std::sin(0.026f * static_cast<float>(i));
    writeMonoFile(root.getChildFile("Toms/Tom.wav"), tom, 44100.0);

    AudioPluginAudioProcessor source;
    auto tree = source.parameters.copyState();
    tree.setProperty("selectedFile1", "Tom.wav", nullptr);
    ASSERT_EQ(PresetFile::write(*tree.createXml(), folder / "new.preset"), "");
    // new.preset is written with the state's sampleShaping property. old.preset is the same state
    // with that property removed, so the renderer falls back to the first rule.
    tree.removeProperty("sampleShaping", nullptr);
    ASSERT_EQ(PresetFile::write(*tree.createXml(), folder / "old.preset"), "");

    const auto peakOf = [&](const char* preset)
    {
        const auto out = folder / (juce::String(preset) + ".wav");
        const auto run = render({"--preset", (folder / preset).getFullPathName(), "--sample-root",
                                 root.getFullPathName(), "-o", out.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return readWav(out).peak;
    };
    const float current = peakOf("new.preset");
    const float first = peakOf("old.preset");
    EXPECT_GT(current, 0.3f);
    EXPECT_LT(first, current / 4.0f) << "the older preset keeps the first rule";

    const auto hits = folder / "hits";
    const auto run = render(
        {"--spin", "1", "--sample-root", root.getFullPathName(), "-o", hits.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A spin's preset records the shaping rule the renderer now uses, stored as 2.
    EXPECT_TRUE(
        hits.getChildFile("hit-001.preset").loadFileAsString().contains("sampleShaping=\"2\""));
}
