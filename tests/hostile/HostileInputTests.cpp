// Broken and hostile inputs through the three doors outside data comes in by: a sample file, a
// preset file, a host's saved state. Each case is a small file generated here; it must give a
// clear message or a safe result, and nothing that comes through may poison the sound.
//
// The small cases are also the seeds of the fuzz targets (tests/fuzz/corpus). Run this program
// with PELLINAX_WRITE_FUZZ_CORPUS=1 to write them there after adding or changing a case.

#include "files/SafeXml.h"
#include "presets/StateDocument.h"
#include "processor/PluginProcessor.h"
#include "sample_library/LayerSamplePipeline.h"
#include "tests/support/AudioFileBytes.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ScopedFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace
{
using AudioFileBytes::Bytes;
namespace afb = AudioFileBytes;

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

const juce::File corpusFolder = juce::File(PELLINAX_SOURCE_DIR).getChildFile("tests/fuzz/corpus");

/** One generated input and what it must give. */
struct Case
{
    const char* name; // the fixture's file name, and its seed's name in the corpus
    std::function<Bytes()> bytes;
    const char* refusal; // a phrase the message must hold, or null when it must load
    bool seed = true;    // small enough to keep in the fuzz corpus
};

/** Keeps the case's bytes in the fuzz corpus (when asked), or checks that they are there. */
void checkSeed(const char* door, const Case& c, const Bytes& bytes)
{
    if (!c.seed)
        return;
    const auto file = corpusFolder.getChildFile(door).getChildFile(c.name);
    if (juce::SystemStats::getEnvironmentVariable("PELLINAX_WRITE_FUZZ_CORPUS", {}).isNotEmpty())
        afb::writeBytes(file, bytes);
    EXPECT_TRUE(file.existsAsFile())
        << file.getFullPathName()
        << " is missing: run this test with PELLINAX_WRITE_FUZZ_CORPUS=1 to write the seeds";
}

Bytes bytesOf(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

Bytes bytesOf(const juce::String& text)
{
    return Bytes(text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
}

Bytes fileBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return bytesOf(block);
}

// --- Sample files --------------------------------------------------------------------------

std::vector<float> tone(int frames)
{
    return decayingTone(frames, 0.02, 0.8f);
}

std::vector<float> with(std::vector<float> samples, std::size_t index, float value)
{
    samples[index] = value;
    return samples;
}

Bytes floatWav(const std::vector<float>& samples, int channels = 1)
{
    return afb::wavFile({afb::wavFormat(3, channels, 44100, 32),
                         afb::chunk("data", afb::floatSamples(samples), false)});
}

Bytes pcmWav(int channels, int bits, const Bytes& data, long long declaredDataSize = -1)
{
    return afb::wavFile({afb::wavFormat(1, channels, 44100, bits),
                         afb::chunk("data", data, false, declaredDataSize)});
}

/** A sample file written by the framework's own writer (FLAC, Ogg Vorbis, WAV, AIFF). */
Bytes writtenSample(const char* name, std::vector<std::vector<float>> channels, double rate,
                    int bits)
{
    ScopedFolder folder;
    writeSampleFile(folder / name, channels, rate, bits);
    return fileBytes(folder / name);
}

Bytes aifc16LittleEndian(const std::vector<float>& samples)
{
    // AIFF-C with "sowt" (little-endian 16-bit) compression, as some editors write.
    Bytes common;
    afb::put16(common, 1, true);
    afb::put32(common, static_cast<std::uint32_t>(samples.size()), true);
    afb::put16(common, 16, true);
    const auto rate = afb::extended80(44100.0);
    common.insert(common.end(), rate.begin(), rate.end());
    afb::putId(common, "sowt");
    common.insert(common.end(), {4, 's', 'o', 'w', 't', 0});
    Bytes version;
    afb::put32(version, 0xa2805140, true);
    auto file = afb::aiffFile({afb::chunk("FVER", version, true), afb::chunk("COMM", common, true),
                               afb::aiffSound(afb::pcm16(samples, false))});
    std::memcpy(file.data() + 8, "AIFC", 4);
    return file;
}

const std::vector<Case>& sampleCases()
{
    static const std::vector<Case> cases{
        // Samples that are not numbers never enter a layer.
        {"nan.wav", [] { return floatWav(with(tone(400), 50, notANumber)); }, "not a number"},
        {"infinite.wav", [] { return floatWav(with(tone(400), 399, infinity)); }, "not a number"},
        {"stereo-minus-infinite.wav", [] { return floatWav(with(tone(800), 301, -infinity), 2); },
         "not a number"},
        // Finite but far beyond full scale: loaded, brought to full scale.
        {"beyond-full-scale.wav",
         []
         {
             auto samples = tone(400);
             for (auto& s : samples)
                 s = -std::abs(s) * 1.0e30f - 1.0e29f;
             return floatWav(samples);
         },
         nullptr},
        {"extreme-values.wav",
         [] { return floatWav(with(with(tone(400), 10, 3.0e38f), 11, -3.0e38f)); }, nullptr},
        // Broken AIFF files.
        {"no-sound-chunk.aif", [] { return afb::aiffFile({afb::aiffCommon(1, 1942, 16, 44100)}); },
         "no sound data chunk"},
        {"sound-offset-outside.aif",
         []
         {
             return afb::aiffFile({afb::aiffCommon(1, 200, 16, 44100),
                                   afb::aiffSound(afb::pcm16(tone(200), true), 1000000)});
         },
         "outside their chunk"},
        {"sound-cut-short.aif",
         []
         {
             return afb::aiffFile({afb::aiffCommon(1, 1942, 16, 44100),
                                   afb::aiffSound(afb::pcm16(tone(100), true))});
         },
         "cut short"},
        {"sound-before-format.aif",
         []
         {
             return afb::aiffFile(
                 {afb::aiffSound(afb::pcm16(tone(200), true)), afb::aiffCommon(1, 200, 16, 44100)});
         },
         "before its format"},
        {"two-thousand-channels.aif",
         [] {
             return afb::aiffFile(
                 {afb::aiffCommon(2000, 1, 8, 44100), afb::aiffSound(Bytes(2000, 1))});
         },
         "2000 channels"},
        {"comments-beyond-chunk.aif",
         []
         {
             Bytes comments;
             afb::put16(comments, 51053, true); // comments announced; none there
             return afb::aiffFile({afb::chunk("COMT", comments, true),
                                   afb::aiffCommon(1, 200, 16, 44100),
                                   afb::aiffSound(afb::pcm16(tone(200), true))});
         },
         "more entries than it holds"},
        {"sowt.aif", [] { return aifc16LittleEndian(tone(300)); }, nullptr},
        // Broken WAV files.
        {"claims-4-gb.wav", [] { return pcmWav(1, 16, Bytes(8000, 7), 0xfffffff0); }, "cut short"},
        {"no-data-chunk.wav", [] { return afb::wavFile({afb::wavFormat(1, 1, 44100, 16)}); },
         "no sound data chunk"},
        {"two-thousand-channels.wav", [] { return pcmWav(2000, 8, Bytes(4000, 1)); },
         "2000 channels"},
        {"twelve-bit.wav", [] { return pcmWav(1, 12, afb::pcm16(tone(100), false)); },
         "12-bit samples"},
        {"huge-bext-chunk.wav",
         []
         {
             return afb::wavFile({afb::wavFormat(1, 1, 44100, 16),
                                  afb::chunk("data", afb::pcm16(tone(100), false), false),
                                  afb::chunk("bext", Bytes(16, 0), false, 0x7ffffff0)});
         },
         "runs past the end"},
        {"unpadded-list-chunk.wav",
         []
         {
             // An odd-sized list chunk at the very end without its padding byte.
             auto bytes = afb::wavFile({afb::wavFormat(1, 1, 44100, 16),
                                        afb::chunk("data", afb::pcm16(tone(100), false), false),
                                        afb::chunk("LIST", {'a', 'd', 't', 'l', 'x'}, false)});
             bytes.pop_back();
             return bytes;
         },
         "runs past the end"},
        {"text.wav", [] { return bytesOf(juce::String("just some words")); }, "not a WAV file"},
        // Sound files of every format the basic formats read.
        {"tone.flac", [] { return writtenSample("tone.flac", {tone(600)}, 44100.0, 16); }, nullptr},
        {"tone.ogg",
         [] {
             return writtenSample("tone.ogg", {tone(3000), tone(3000)}, 44100.0, 16);
         },
         nullptr},
        {"tone-16.wav", [] { return writtenSample("t.wav", {tone(300)}, 44100.0, 16); }, nullptr},
        {"stereo-24.aif",
         [] {
             return writtenSample("t.aif", {tone(300), tone(280)}, 48000.0, 24);
         },
         nullptr},
        {"float.wav", [] { return floatWav(tone(300)); }, nullptr},
        // Told by their bytes, not their names: an AIFF file named ".wav", a FLAC stream
        // after an ID3v2 tag, and FLAC at 24 bits in stereo.
        {"aiff-named.wav",
         [] {
             return writtenSample("t.aif", {tone(300), tone(280)}, 48000.0, 24);
         },
         nullptr},
        {"id3-tagged.flac",
         []
         {
             // "ID3", version 3.0, no flags, then the tag's size in four 7-bit bytes.
             Bytes frame;
             afb::putId(frame, "TIT2");
             afb::put32(frame, 11, true);
             frame.insert(frame.end(), {0, 0, 0});
             for (const char c : std::string("Tone heard"))
                 frame.push_back(static_cast<std::uint8_t>(c));
             Bytes bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0};
             bytes.push_back(static_cast<std::uint8_t>(frame.size()));
             for (const auto byte : frame)
                 bytes.push_back(byte);
             for (const auto byte : writtenSample("t.flac", {tone(600)}, 44100.0, 16))
                 bytes.push_back(byte);
             return bytes;
         },
         nullptr},
        {"rate-1-mhz.flac",
         []
         {
             // Found by fuzzing: a FLAC header claiming about a minute at 1 MHz over a few
             // bytes of stream made the reader fill 240 MB a channel.
             auto bytes = writtenSample("t.flac", {tone(600)}, 44100.0, 16);
             // STREAMINFO from byte 8: the rate is the 20 bits from byte 18, the frame count
             // the 36 bits after channels and bits per sample.
             const std::uint32_t rate = 1000000;
             bytes[18] = static_cast<std::uint8_t>(rate >> 12);
             bytes[19] = static_cast<std::uint8_t>(rate >> 4);
             bytes[20] = static_cast<std::uint8_t>(((rate & 0xf) << 4) | (bytes[20] & 0x0f));
             const std::uint64_t frames = 59000000;
             bytes[21] = static_cast<std::uint8_t>((bytes[21] & 0xf0) | (frames >> 32));
             for (int i = 0; i < 4; ++i)
                 bytes[static_cast<std::size_t>(22 + i)] =
                     static_cast<std::uint8_t>(frames >> (24 - 8 * i));
             return bytes;
         },
         "sample rate"},
        {"stereo-24.flac",
         [] {
             return writtenSample("t.flac", {tone(400), tone(380)}, 48000.0, 24);
         },
         nullptr},
    };
    return cases;
}

// --- Documents: presets and saved states ---------------------------------------------------

/** The state document of a fresh instance, with some parameter values given as text. */
juce::String documentWith(std::initializer_list<std::pair<const char*, const char*>> values)
{
    AudioPluginAudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    auto xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    xml->setAttribute("selectedFile1", "Kick.wav");
    for (const auto& [id, value] : values)
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute("id") == id)
                child->setAttribute("value", value);
    return xml->toString();
}

juce::String nested(int depth)
{
    std::string text("<?xml version=\"1.0\"?><op>");
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</op>";
}

juce::String withManyParams(int count)
{
    std::string text("<?xml version=\"1.0\"?>\r\n<op>\r\n");
    for (int i = 0; i < count; ++i)
        text += "  <PARAM id=\"Gain 1\" value=\"" + std::to_string(i % 24) + "\"/>\r\n";
    return text + "</op>\r\n";
}

const juce::String doctype =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE op [<!ENTITY a \"<PARAM id='Gain 1' value='3'/>\">]>\n"
    "<op>&a;&a;&a;</op>";

/** A document case: its text, and for one that loads, a check of what it set. */
struct DocumentCase
{
    const char* name;
    std::function<juce::String()> text;
    const char* refusal;
    std::function<void(AudioPluginAudioProcessor&)> check;
    bool seed = true;
};

float value(AudioPluginAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue(id)->load();
}

const std::vector<DocumentCase>& documentCases()
{
    static const std::vector<DocumentCase> cases{
        {"real",
         [] {
             return documentWith({{"Pitch 2", "-7.5"}, {"Cut", "1"}});
         },
         nullptr,
         [](auto& p)
         {
             EXPECT_FLOAT_EQ(value(p, "Pitch 2"), -7.5f);
             EXPECT_FLOAT_EQ(value(p, "Cut"), 1.0f);
         }},
        // Values that are not numbers take their defaults; values out of range are clamped.
        {"not-numbers",
         []
         {
             return documentWith(
                 {{"Filter 1", "nan"}, {"Attack 2", "inf"}, {"Cut", "yes"}, {"Gain 4", "-inf"}});
         },
         nullptr,
         [](auto& p)
         {
             EXPECT_FLOAT_EQ(value(p, "Filter 1"), 0.5f);
             EXPECT_FLOAT_EQ(value(p, "Attack 2"), 0.0f);
             EXPECT_FLOAT_EQ(value(p, "Cut"), 0.0f);
             EXPECT_FLOAT_EQ(value(p, "Gain 4"), 0.0f);
         }},
        // A number followed by anything but blanks is not a number: its parameter takes the
        // default, as "yes" does, never the number it begins with.
        {"numbers-with-text",
         []
         {
             return documentWith({{"Pitch 1", "3abc"},
                                  {"Gain 2", "1.5 dB"},
                                  {"Cut", "1x"},
                                  {"Filter 3", " 0.25 "}});
         },
         nullptr,
         [](auto& p)
         {
             EXPECT_FLOAT_EQ(value(p, "Pitch 1"), 0.0f);
             EXPECT_FLOAT_EQ(value(p, "Gain 2"), 0.0f);
             EXPECT_FLOAT_EQ(value(p, "Cut"), 0.0f);
             EXPECT_FLOAT_EQ(value(p, "Filter 3"), 0.25f) << "blanks around a number are fine";
         }},
        {"out-of-range",
         [] {
             return documentWith(
                 {{"Pitch 1", "1e9"}, {"Master Gain", "1e38"}, {"Gain 2", "-1e40"}});
         },
         nullptr,
         [](auto& p)
         {
             EXPECT_FLOAT_EQ(value(p, "Pitch 1"), 12.0f);
             EXPECT_FLOAT_EQ(value(p, "Master Gain"), 10.0f);
             EXPECT_FLOAT_EQ(value(p, "Gain 2"), -24.0f);
         }},
        // Elements of another tag carrying a parameter's id: the tree reads each parameter
        // from the last child carrying its id, whatever its tag, and keeps the others as they
        // came. An earlier one is never heard; the one it reads is repaired like a "PARAM".
        {"other-tag",
         []
         {
             return documentWith({{"Gain 4", "-6"}})
                 .replace("<PARAM id=\"Gain 4\"", "<PGRAM id=\"Gain 4\" value=\"-inf\"/>"
                                                  "<PARAM id=\"Gain 4\"")
                 .replace("<PARAM id=\"Pitch 2\" value=\"0.0\"",
                          "<PGRAM id=\"Pitch 2\" value=\"nan\"");
         },
         nullptr,
         [](auto& p)
         {
             EXPECT_FLOAT_EQ(value(p, "Gain 4"), -6.0f);
             EXPECT_FLOAT_EQ(value(p, "Pitch 2"), 0.0f);
         }},
        // Documents refused before they are parsed.
        {"nested-30000", [] { return nested(30000); }, "nested 30001 levels deep", nullptr, false},
        {"nested-9", [] { return nested(8); }, "nested 9 levels deep", nullptr},
        {"many-tags",
         []
         {
             juce::String text("<op>");
             for (int i = 0; i < 1100; ++i)
                 text << "<x/>";
             return text + "</op>";
         },
         "tags (at most 512)", nullptr},
        {"larger-than-a-document", [] { return withManyParams(8000); }, "more than the", nullptr,
         false},
        {"document-type", [] { return doctype; }, "document type", nullptr},
        {"instruction-inside",
         [] { return juce::String("<?xml version=\"1.0\"?><op><?x y?>text</op>"); },
         "processing instruction", nullptr},
        {"not-xml", [] { return juce::String("this is not XML at all"); }, "not valid XML",
         nullptr},
        {"foreign-root", [] { return juce::String("<svg width=\"1\"/>"); },
         "not a Pellinax document", nullptr},
        {"not-utf8", [] { return juce::String(); }, "not UTF-8", nullptr},
    };
    return cases;
}

/** The bytes of a document case: its text, or for "not-utf8" a Latin-1 byte in a name. */
Bytes documentBytes(const DocumentCase& c)
{
    if (juce::String(c.name) == "not-utf8")
    {
        auto bytes = bytesOf(documentWith({}));
        const char name[] = "Kick";
        const auto at = std::search(bytes.begin(), bytes.end(), name, name + 4);
        *at = 0xe9; // 'é' in Latin-1, not valid UTF-8 on its own
        return bytes;
    }
    return bytesOf(c.text());
}

/** The host's binary wrapper around a state document. */
Bytes wrappedState(const Bytes& text)
{
    Bytes bytes;
    afb::put32(bytes, 0x21324356, false);
    afb::put32(bytes, static_cast<std::uint32_t>(text.size()), false);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

/** Sets values that a refused document must leave as they are. */
void setMarkers(AudioPluginAudioProcessor& processor)
{
    auto* gain = processor.parameters.getParameter("Gain 1");
    gain->setValueNotifyingHost(gain->convertTo0to1(7.0f));
    processor.presetManager.setCurrentPreset("Marker");
}

/** What must hold whatever came through: saved values are finite, a note sounds finite. */
void expectSoundProcessor(AudioPluginAudioProcessor& processor, const char* name)
{
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(xml, nullptr) << name;
    // The child the tree reads each parameter from: the last one carrying its id.
    std::map<juce::String, const juce::XmlElement*> read;
    for (const auto* child : xml->getChildIterator())
        if (processor.parameters.getParameter(child->getStringAttribute("id")) != nullptr)
            read[child->getStringAttribute("id")] = child;
    for (const auto& [id, child] : read)
    {
        const auto text = child->getStringAttribute("value");
        EXPECT_TRUE(std::isfinite(text.getDoubleValue()) && !text.containsIgnoreCase("nan") &&
                    !text.containsIgnoreCase("inf"))
            << name << ": " << id << " saved as " << text;
    }

    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer noteOn;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
    processor.processBlock(block, noteOn);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(block.getSample(channel, i))) << name;
}
} // namespace

TEST(HostileInputs, SampleFilesGiveAClearMessageOrBoundedFiniteData)
{
    ScopedFolder folder;
    writeMonoFile(folder / "good.wav", tone(2000), 44100.0);

    for (const auto& c : sampleCases())
    {
        SCOPED_TRACE(c.name);
        const auto bytes = c.bytes();
        checkSeed("samplefile", c, bytes);
        afb::writeBytes(folder / c.name, bytes);

        LayerSamplePipeline layer(
            0, {[] { return false; }, [] { return false; }, [] { return false; }});
        ASSERT_EQ(layer.loadFile(folder / "good.wav", 44100.0), "");
        const auto before = layer.buildPlaybackChannel(0);

        const auto error = layer.loadFile(folder / c.name, 44100.0);
        if (c.refusal != nullptr)
        {
            EXPECT_TRUE(error.contains(c.refusal)) << error;
            EXPECT_TRUE(error.contains(c.name)) << "the message names the file: " << error;
            EXPECT_EQ(layer.buildPlaybackChannel(0), before) << "the layer keeps its sample";
            continue;
        }

        ASSERT_EQ(error, "");
        for (const auto* channel : {&layer.getResampledLeft(), &layer.getResampledRight()})
        {
            EXPECT_FALSE(channel->empty());
            for (const float sample : *channel)
                ASSERT_TRUE(std::isfinite(sample) && std::abs(sample) <= 1.5f) << sample;
        }
    }
}

TEST(HostileInputs, PresetFilesLoadRepairedOrAreRefusedWithAMessage)
{
    ScopedFolder folder;
    AudioPluginAudioProcessor processor;
    for (const auto& c : documentCases())
    {
        SCOPED_TRACE(c.name);
        const auto bytes = documentBytes(c);
        const auto file = folder / (juce::String(c.name) + ".preset");
        checkSeed("preset", {c.name, nullptr, nullptr, c.seed}, bytes);
        afb::writeBytes(file, bytes);

        setMarkers(processor);
        PresetManager::LoadReport report;
        const bool loaded = processor.presetManager.loadPresetFile(file, &report);
        if (c.refusal != nullptr)
        {
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(report.error.contains(c.refusal)) << report.error;
            EXPECT_TRUE(report.error.contains(file.getFileName())) << report.error;
            EXPECT_FLOAT_EQ(value(processor, "Gain 1"), 7.0f) << "nothing changed";
        }
        else
        {
            ASSERT_TRUE(loaded) << report.error;
            c.check(processor);
        }
        expectSoundProcessor(processor, c.name);
    }
}

TEST(HostileInputs, RepairedPresetValuesAreReportedOnePerValue)
{
    ScopedFolder folder;
    AudioPluginAudioProcessor processor;
    const auto file = folder / "repairs.preset";
    file.replaceWithText(documentWith({{"Pitch 1", "1e9"}, {"Filter 1", "nan"}}));

    PresetManager::LoadReport report;
    ASSERT_TRUE(processor.presetManager.loadPresetFile(file, &report));
    ASSERT_EQ(report.repairs.size(), 2) << report.repairs.joinIntoString("\n");
    EXPECT_TRUE(report.repairs.joinIntoString("\n").contains(
        "\"Pitch 1\" is \"1e9\", outside -12 to 12: it takes 12"))
        << report.repairs.joinIntoString("\n");
    EXPECT_TRUE(
        report.repairs.joinIntoString("\n").contains("\"Filter 1\" is \"nan\", not a number"))
        << report.repairs.joinIntoString("\n");
}

TEST(HostileInputs, ValuesThatOnlyBeginWithANumberTakeTheirDefaultsWithANote)
{
    ScopedFolder folder;
    AudioPluginAudioProcessor processor;
    const auto text = documentWith({{"Pitch 1", "3abc"}, {"Gain 2", "1.5 dB"}, {"Cut", "yes"}});

    // A preset says what it repaired.
    const auto file = folder / "numbers with text.preset";
    file.replaceWithText(text);
    PresetManager::LoadReport report;
    ASSERT_TRUE(processor.presetManager.loadPresetFile(file, &report));
    const auto notes = report.repairs.joinIntoString("\n");
    EXPECT_EQ(report.repairs.size(), 3) << notes;
    EXPECT_TRUE(notes.contains("\"Pitch 1\" is \"3abc\", not a number: it takes its default, 0"))
        << notes;
    EXPECT_TRUE(notes.contains("\"Gain 2\" is \"1.5 dB\", not a number")) << notes;
    EXPECT_FLOAT_EQ(value(processor, "Pitch 1"), 0.0f);
    EXPECT_FLOAT_EQ(value(processor, "Gain 2"), 0.0f);

    // A state's document is repaired by the same rule, with the same notes.
    auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(StateDocument::repairValues(*xml, processor.parameters), report.repairs);
    EXPECT_EQ(xml->getChildByAttribute("id", "Pitch 1")->getDoubleAttribute("value"), 0.0);
}

TEST(HostileInputs, SavedStatesRestoreRepairedOrAreIgnored)
{
    for (const auto& c : documentCases())
    {
        SCOPED_TRACE(c.name);
        const auto bytes = wrappedState(documentBytes(c));
        checkSeed("state", {c.name, nullptr, nullptr, c.seed}, bytes);

        AudioPluginAudioProcessor processor;
        setMarkers(processor);
        processor.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
        if (c.refusal != nullptr)
        {
            EXPECT_FLOAT_EQ(value(processor, "Gain 1"), 7.0f) << "ignored as garbage is";
            EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Marker");
        }
        else
        {
            c.check(processor);
        }
        expectSoundProcessor(processor, c.name);
    }
}

TEST(HostileInputs, AStateLengthBeyondItsDataReadsWhatIsThere)
{
    // The wrapper's length is larger than the data the host hands over: the text that is
    // there is read, as the framework's own reader does.
    auto bytes = wrappedState(bytesOf(documentWith({{"Pitch 3", "5"}})));
    bytes[4] = bytes[5] = bytes[6] = 0x7f;
    AudioPluginAudioProcessor processor;
    processor.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_FLOAT_EQ(value(processor, "Pitch 3"), 5.0f);

    for (const int size : {0, 4, 8, 9})
    {
        setMarkers(processor);
        processor.setStateInformation(bytes.data(), size);
        EXPECT_FLOAT_EQ(value(processor, "Gain 1"), 7.0f) << size;
    }
}

TEST(HostileInputs, PipesDevicesFoldersAndUnreadableFilesAreRefusedWithoutBlocking)
{
    ScopedFolder folder;
    for (const char* extension : {".wav", ".preset"})
    {
        const auto base = folder.get();
        ASSERT_EQ(mkfifo((base.getFullPathName() + "/pipe" + extension).toRawUTF8(), 0644), 0);
        ASSERT_EQ(
            symlink("/dev/zero", (base.getFullPathName() + "/device" + extension).toRawUTF8()), 0);
        base.getChildFile(juce::String("folder") + extension).createDirectory();
        base.getChildFile(juce::String("locked") + extension).replaceWithText("x");
        chmod((base.getFullPathName() + "/locked" + extension).toRawUTF8(), 0);
    }

    struct Case
    {
        const char* name;
        const char* says;
    };
    std::vector<Case> cases{{"pipe", "is a pipe (FIFO), not a regular file"},
                            {"device", "is a device, not a regular file"},
                            {"folder", "is a folder"}};
    if (geteuid() != 0) // root reads any file
        cases.push_back({"locked", "permission denied"});

    AudioPluginAudioProcessor processor;
    LayerSamplePipeline layer(0,
                              {[] { return false; }, [] { return false; }, [] { return false; }});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Run where a blocked open cannot hang the suite; a writer would release it.
        auto sample = std::async(
            std::launch::async,
            [&] { return layer.loadFile(folder / (juce::String(c.name) + ".wav"), 44100.0); });
        auto preset = std::async(std::launch::async,
                                 [&]
                                 {
                                     PresetManager::LoadReport report;
                                     processor.presetManager.loadPresetFile(
                                         folder / (juce::String(c.name) + ".preset"), &report);
                                     return report.error;
                                 });
        for (auto* result : {&sample, &preset})
        {
            if (result->wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            {
                ADD_FAILURE() << "reading blocked";
                for (const char* extension : {".wav", ".preset"})
                    juce::File(folder / (juce::String("pipe") + extension))
                        .appendText("release"); // opens the pipe for writing
            }
            const auto message = result->get();
            EXPECT_TRUE(message.contains(c.says)) << message;
        }
    }
}

TEST(HostileInputs, APresetFileLargerThanAnyPresetIsRefusedBeforeItIsRead)
{
    ScopedFolder folder;
    const auto file = folder / "huge.preset";
    file.create();
    ASSERT_EQ(truncate(file.getFullPathName().toRawUTF8(), 50 * 1024 * 1024), 0); // sparse
    AudioPluginAudioProcessor processor;
    PresetManager::LoadReport report;
    EXPECT_FALSE(processor.presetManager.loadPresetFile(file, &report));
    EXPECT_TRUE(report.error.contains("is 50.0 MB, more than the 256.0 KB")) << report.error;
}

TEST(HostileInputs, AValueAHostSetToNaNIsSavedAsItsDefault)
{
    AudioPluginAudioProcessor processor;
    processor.parameters.getParameter("Filter 2")->setValueNotifyingHost(notANumber);
    *processor.parameters.getRawParameterValue("Master Gain") = notANumber;
    expectSoundProcessor(processor, "NaN from a host");

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    const auto* filter = xml->getChildByAttribute("id", "Filter 2");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getStringAttribute("value"), "0.5");
}

TEST(HostileInputs, TheMarkupLimitKeepsTheParserWithinASmallThreadStack)
{
    // Should the depth measure ever be fooled, the parser can go no deeper than the count of
    // '<' allows: at that depth it must still fit the stack of a host's worker thread.
    const int depth = SafeXml::documentLimits.maxMarkup;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a x=\"1\">";
    struct Parser : juce::Thread
    {
        explicit Parser(std::string t)
            : juce::Thread("parser", 256 * 1024)
            , text(std::move(t))
        {
        }
        void run() override { parsed = juce::parseXML(juce::String(text)) != nullptr; }
        std::string text;
        std::atomic<bool> parsed{true};
    } parser(text);
    ASSERT_TRUE(parser.startThread());
    ASSERT_TRUE(parser.waitForThreadToExit(10000));
    EXPECT_FALSE(parser.parsed) << "the unclosed document is no XML, and parsing it returned";
}
