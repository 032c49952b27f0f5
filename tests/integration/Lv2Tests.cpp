// The real LV2 bundle as LV2 hosts meet it: found and described by lilv's own tools (lv2ls,
// lv2info), checked against the LV2 standard (lv2_validate), and played, saved and
// restored through JUCE's LV2 hosting (the path a JUCE-based host takes) beside the VST3
// bundle, which must sound the same.

#include "BundleSupport.h"
#include "tests/support/ExpectedParameters.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
const juce::File lv2Bundle{PELLINAX_TEST_LV2_BUNDLE};
const juce::String lv2Uri{PELLINAX_LV2_URI};

std::unique_ptr<juce::AudioPluginInstance> loadLv2(double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = PluginHosting::load(lv2Bundle, rate, block, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

/** Runs one of lilv's tools with LV2_PATH holding the built bundle's folder, and with
    withStandard the LV2 standard's bundles too (Debian's lv2-dev, in /usr/lib/lv2),
    whose classes name the plug-in's kind. */
ToolRun runLv2Tool(const juce::String& program, const juce::StringArray& arguments,
                   bool withStandard)
{
    auto path = lv2Bundle.getParentDirectory().getFullPathName();
    if (withStandard)
        path << ":/usr/lib/lv2";
    setenv("LV2_PATH", path.toRawUTF8(), 1);
    return ToolRun::run(program, arguments);
}

/** The parameters a plug-in's Turtle lists as writable, in the order it writes them. (RDF keeps
    no order: sordi gives them sorted, so they are read from the text.) */
juce::StringArray writableInWrittenOrder(const juce::String& turtle)
{
    const auto list = turtle.fromFirstOccurrenceOf("patch:writable", false, false)
                          .upToFirstOccurrenceOf(";", false, false);
    juce::StringArray names;
    for (const auto& token : juce::StringArray::fromTokens(list, " \t\n,", ""))
        if (token.startsWith("plug:"))
            names.add(lv2Uri + ":" + token.fromFirstOccurrenceOf("plug:", false, false));
    return names;
}

/** One finding of lv2_validate: its message and the statement it is about. */
struct Finding
{
    juce::String message, subject, predicate, object;
};

std::vector<Finding> validatorFindings(const juce::String& output)
{
    std::vector<Finding> findings;
    const auto lines = juce::StringArray::fromLines(output);
    for (int i = 0; i < lines.size(); ++i)
    {
        if (!lines[i].startsWith("error:") && !lines[i].startsWith("warning:"))
            continue;
        Finding finding{lines[i], {}, {}, {}};
        juce::StringArray terms;
        for (int j = i + 1; j < lines.size() && terms.size() < 3; ++j)
        {
            if (lines[j].startsWith("error:") || lines[j].startsWith("warning:"))
                break;
            if (lines[j].trim().isNotEmpty())
                terms.add(lines[j].trim());
        }
        finding.subject = terms[0];
        finding.predicate = terms[1];
        finding.object = terms[2];
        findings.push_back(finding);
    }
    return findings;
}

/** The findings of lv2_validate that JUCE 7.0.5's LV2 client causes in every plug-in's Turtle
    and that no host minds: it marks switches among the parameters with lv2:portProperty (meant
    for ports), lists ui:noUserResize as extension data and opts:interface as a feature of the
    window, and its presets' program number is a property it does not describe. */
bool isJucesOwn(const Finding& f)
{
    const auto lv2 = juce::String("http://lv2plug.in/ns/lv2core#");
    if (f.message.contains("Subject not in domain <" + lv2 + "Port>"))
        return f.subject.startsWith(lv2Uri + ":") && f.predicate == lv2 + "portProperty" &&
               (f.object == lv2 + "enumeration" || f.object == lv2 + "toggled");
    if (f.message.contains("Object not in range"))
        return f.subject == lv2Uri + ":UI" &&
               (f.object == "http://lv2plug.in/ns/extensions/ui#noUserResize" ||
                f.object == "http://lv2plug.in/ns/ext/options#interface");
    return f.predicate == lv2Uri + ":Program" &&
           (f.message.contains("Use of undefined property") || f.message.contains("has no label"));
}

/** One triple of an N-Triples document, its IRIs without the angle brackets, a literal without
    its quotes and type. */
struct Triple
{
    juce::String subject, predicate, object;
};

/** The triples of a Turtle file, in the order it states them, as sordi reads it. */
std::vector<Triple> readTurtle(const juce::File& file)
{
    const auto run = ToolRun::run(
        "sordi", {"-o", "ntriples", file.getFullPathName(), "file://" + file.getFullPathName()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto term = [](juce::String text)
    {
        text = text.trim();
        if (text.startsWith("<"))
            return text.substring(1, text.length() - 1);
        if (text.startsWith("\""))
            return text.substring(1, text.lastIndexOfChar('"'));
        return text;
    };
    std::vector<Triple> triples;
    for (auto line : juce::StringArray::fromLines(run.output))
    {
        line = line.trim();
        if (!line.endsWith("."))
            continue;
        line = line.dropLastCharacters(1).trim();
        const int firstSpace = line.indexOfChar(' ');
        const int secondSpace = line.indexOfChar(firstSpace + 1, ' ');
        if (firstSpace < 0 || secondSpace < 0)
            continue;
        triples.push_back({term(line.substring(0, firstSpace)),
                           term(line.substring(firstSpace + 1, secondSpace)),
                           term(line.substring(secondSpace + 1))});
    }
    return triples;
}

const juce::String lv2Core{"http://lv2plug.in/ns/lv2core#"};
const juce::String rdfsLabel{"http://www.w3.org/2000/01/rdf-schema#label"};
const juce::String patchWritable{"http://lv2plug.in/ns/ext/patch#writable"};

/** A hosted plug-in's parameter by its name (JUCE's LV2 hosting lists them in an order of its
    own, the "enabled" port's bypass first), or null. */
juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin,
                                              const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    return nullptr;
}

/** The sample root the plug-in looks in: inside the test's temporary home. */
juce::File sampleRoot()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile("Documents/Pellinax/Samples");
}
} // namespace

// --- As lilv and the LV2 standard see the bundle ---------------------------------------

TEST(Lv2Bundle, LilvListsThePluginByItsUri)
{
    EXPECT_EQ(PluginHosting::lv2PluginUris(lv2Bundle), juce::StringArray({lv2Uri}));
    const auto run = runLv2Tool("lv2ls", {}, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(juce::StringArray::fromLines(run.output.trim()), juce::StringArray({lv2Uri}));
}

TEST(Lv2Bundle, Lv2InfoDescribesAnInstrumentWithItsPortsStateAndWindow)
{
    const auto run = runLv2Tool("lv2info", {lv2Uri}, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& text = run.output;
    for (const auto* expected :
         {"Name:              Pellinax", "Class:             Instrument Plugin",
          "Author:            Brindlemoor", "Class:  http://lv2plug.in/ns/extensions/ui#X11UI",
          "Extension Data:    http://lv2plug.in/ns/ext/state#interface", "Symbol:      audio_out_1",
          "Symbol:      audio_out_2", "Symbol:      in"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text;

    // No author address: the vendor has none (JUCE's "<>" would show the Turtle file's path).
    EXPECT_FALSE(text.contains("Author Email")) << text;
    EXPECT_FALSE(text.contains("Author Homepage")) << text;

    int audioPorts = 0;
    for (const auto& line : juce::StringArray::fromLines(text))
        if (line.contains("http://lv2plug.in/ns/lv2core#AudioPort"))
            ++audioPorts;
    EXPECT_EQ(audioPorts, 2) << text;
}

// lv2_validate (sord_validate with the LV2 standard) finds nothing but what JUCE's LV2
// client writes into every plug-in's Turtle files (isJucesOwn says what and why).
TEST(Lv2Bundle, PassesLv2ValidateButForJucesOwnFindings)
{
    juce::StringArray files;
    for (const auto& file : lv2Bundle.findChildFiles(juce::File::findFiles, false, "*.ttl"))
        files.add(file.getFullPathName());
    files.sort(false);
    ASSERT_EQ(files.size(), 3) << files.joinIntoString(", ");
    const auto run = ToolRun::run("lv2_validate", files);
    ASSERT_NE(run.exitCode, -1) << "lv2_validate (Debian's lv2-dev) is missing";
    EXPECT_TRUE(run.output.contains("Found ")) << run.output;

    const auto findings = validatorFindings(run.output);
    int jucesOwn = 0;
    for (const auto& finding : findings)
    {
        if (isJucesOwn(finding))
            ++jucesOwn;
        else
            ADD_FAILURE() << finding.message << "\n  " << finding.subject << "\n  "
                          << finding.predicate << "\n  " << finding.object;
    }
    EXPECT_LE(jucesOwn, 48) << run.output; // for the 54 parameters
}

// The bundle's own description: the 51 parameters in the VST3's order, each with its name,
// range and default.
TEST(Lv2Bundle, DescribesThe51ParametersInOrderWithTheirRangesAndDefaults)
{
    const auto dsp = lv2Bundle.getChildFile("dsp.ttl");
    std::set<juce::String> writableStatements;
    std::map<juce::String, std::map<juce::String, juce::String>> properties;
    for (const auto& t : readTurtle(dsp))
    {
        if (t.subject == lv2Uri && t.predicate == patchWritable)
            writableStatements.insert(t.object);
        properties[t.subject][t.predicate] = t.object;
    }

    const auto writable = writableInWrittenOrder(dsp.loadFileAsString());
    const auto expected = expectedParameters();
    ASSERT_EQ(writable.size(), static_cast<int>(expected.size()));
    ASSERT_EQ(writableStatements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE(e.id.toStdString());
        const auto& parameter = writable[static_cast<int>(i)];
        EXPECT_EQ(writableStatements.count(parameter), 1u) << parameter;
        auto& p = properties[parameter];
        EXPECT_EQ(p[rdfsLabel], e.id);
        EXPECT_NEAR(p[lv2Core + "minimum"].getDoubleValue(), e.min, 1e-6);
        EXPECT_NEAR(p[lv2Core + "maximum"].getDoubleValue(), e.max, 1e-6);
        EXPECT_NEAR(p[lv2Core + "default"].getDoubleValue(), e.defaultValue, 1e-6);
    }
}

// --- Through JUCE's LV2 hosting --------------------------------------------------------------

TEST(Lv2Hosting, LoadsAsAnInstrumentWithMidiInAndOneStereoOutput)
{
    auto plugin = loadLv2();
    ASSERT_NE(plugin, nullptr);
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ(description.pluginFormatName, "LV2");
    EXPECT_EQ(description.fileOrIdentifier, lv2Uri);
    EXPECT_EQ(description.name, "Pellinax");
    EXPECT_EQ(description.manufacturerName, "Brindlemoor");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE(plugin->hasEditor());
}

// JUCE's LV2 hosting lists parameters in an order of its own (the Turtle's order is checked
// above): each of the 51 is there, at the VST3's default.
TEST(Lv2Hosting, ShowsTheVst3sParametersWithTheSameDefaults)
{
    auto lv2 = loadLv2();
    auto vst3 = loadBundle();
    ASSERT_NE(lv2, nullptr);
    ASSERT_NE(vst3, nullptr);
    const auto expected = expectedParameters();
    EXPECT_EQ(lv2->getParameters().size(), static_cast<int>(expected.size()) + 1)
        << "ours and the host's bypass";
    EXPECT_NE(parameterNamed(*lv2, "Bypass"), nullptr);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        auto* p = parameterNamed(*lv2, expected[i].id);
        ASSERT_NE(p, nullptr) << expected[i].id;
        const auto* v = vst3->getParameters()[static_cast<int>(i)];
        EXPECT_NEAR(p->getValue(), v->getValue(), 1e-6f) << expected[i].id;
        EXPECT_NEAR(p->getDefaultValue(), v->getDefaultValue(), 1e-6f) << expected[i].id;
    }
}

namespace
{
/** One setting of the table: parameters in their own units and the three layers' files. */
struct Setting
{
    const char* name;
    std::vector<std::pair<const char*, double>> values;
    std::array<const char*, 3> files{"Kick.wav", "Snare.wav", "Clap.aif"};
    int note = 60;
};

const Setting settings[] = {
    {"defaults", {}},
    {"shaped layers",
     {{"Attack 1", 0.2},
      {"Decay 1", 0.4},
      {"Sustain 1", 0.5},
      {"Release 1", 0.3},
      {"Filter 2", 0.2},
      {"Pitch 2", -5.0},
      {"Gain 3", -7.5},
      {"Pitch 3", 7.25}}},
    {"combined stage",
     {{"Filter 4", 0.8}, {"Pitch 4", 3.0}, {"Gain 4", 6.0}, {"Master Gain", 7.3}}},
    {"reshaped", {{"Compress", 2.0}, {"Reverb", 3.0}, {"Phase Invert 2", 1.0}, {"Reverse 3", 1.0}}},
    {"cut mode", {{"Cut", 1.0}, {"Active 2", 0.0}, {"Decay 4", 0.5}, {"Sustain 4", 0.2}}},
    {"one layer, pitch tracking", {{"Pitch Tracking", 1.0}}, {"Snare.wav", "", ""}, 67},
};

/** The plug-in's state for a setting, written by the VST3 (its component state). */
juce::MemoryBlock stateFor(const Setting& setting)
{
    auto plugin = loadBundle();
    auto xml = pluginStateXml(*plugin);
    for (int n = 0; n < 3; ++n)
        xml->setAttribute("selectedFile" + juce::String(n + 1), setting.files[n]);
    for (const auto& [id, value] : setting.values)
        xml->getChildByAttribute("id", id)->setAttribute("value", value);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*xml, block);
    return block;
}

/** Restores the state through the plug-in's host format, lets it settle and plays a note. */
juce::AudioBuffer<float> renderRestored(juce::AudioPluginInstance& plugin,
                                        const juce::MemoryBlock& state, int note = 60)
{
    plugin.setNonRealtime(true);
    plugin.prepareToPlay(48000.0, 512);
    const auto hostState = PluginHosting::hostStateFor(plugin, state);
    plugin.setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
    PluginHosting::pumpMessages(200);
    return PluginHosting::renderNote(plugin, {note, 100, 0.8, 48000.0, 512});
}

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < std::min(a.getNumSamples(), b.getNumSamples()); ++i)
            largest = std::max(largest, std::abs(a.getSample(ch, i) - b.getSample(ch, i)));
    return largest;
}

struct Lv2Sound : testing::Test
{
    void SetUp() override
    {
        sampleRoot().deleteRecursively();
        writeMonoFile(sampleRoot().getChildFile("Kicks/Kick.wav"), decayingTone(20000, 0.004),
                      48000.0);
        writeSampleFile(sampleRoot().getChildFile("Snares/Snare.wav"),
                        {decayingTone(15000, 0.03), decayingTone(15000, 0.021)}, 44100.0);
        writeMonoFile(sampleRoot().getChildFile("Claps/Clap.aif"), decayingTone(9000, 0.09),
                      48000.0, 16);
    }

    void TearDown() override { sampleRoot().deleteRecursively(); }
};
} // namespace

TEST_F(Lv2Sound, ANoteOnSoundsAndEndsAsTheVst3s)
{
    auto lv2 = loadLv2();
    ASSERT_NE(lv2, nullptr);
    const auto silence = PluginHosting::renderNote(*lv2, {60, 100, 0.2, 48000.0, 512});
    EXPECT_EQ(silence.getMagnitude(0, silence.getNumSamples()), 0.0f) << "no sample, no sound";

    const auto audio = renderRestored(*lv2, stateFor(settings[0]));
    EXPECT_GT(audio.getMagnitude(0, 0, 480), 0.05f) << "sound within 10 ms of the note-on";
    EXPECT_EQ(audio.getMagnitude(0, 30000, audio.getNumSamples() - 30000), 0.0f)
        << "the hit has ended";
}

// The same state restored in both formats renders the same hit: the LV2 host path adds nothing
// to the sound (nor takes anything from it).
TEST_F(Lv2Sound, RendersTheVst3sHitForATableOfSettings)
{
    for (const auto& setting : settings)
    {
        SCOPED_TRACE(setting.name);
        const auto state = stateFor(setting);
        auto vst3 = loadBundle();
        auto lv2 = loadLv2();
        ASSERT_NE(vst3, nullptr);
        ASSERT_NE(lv2, nullptr);
        const auto fromVst3 = renderRestored(*vst3, state, setting.note);
        const auto fromLv2 = renderRestored(*lv2, state, setting.note);
        ASSERT_EQ(fromLv2.getNumSamples(), fromVst3.getNumSamples());
        EXPECT_GT(fromVst3.getMagnitude(0, fromVst3.getNumSamples()), 0.01f);
        EXPECT_LE(largestDifference(fromLv2, fromVst3), 1e-6f);
    }
}

// A parameter the LV2 host moves (as automation: an LV2 patch:Set message) reaches the sound
// as the VST3 host's does.
TEST_F(Lv2Sound, AParameterMovedByTheHostSoundsAsInTheVst3)
{
    const auto state = stateFor(settings[0]);
    auto vst3 = loadBundle();
    auto lv2 = loadLv2();
    ASSERT_NE(vst3, nullptr);
    ASSERT_NE(lv2, nullptr);
    for (auto* plugin : {vst3.get(), lv2.get()})
    {
        renderRestored(*plugin, state);
        // "Gain 1" to -12 dB and "Pitch 4" to +2: normalised values of both hosts.
        parameterNamed(*plugin, "Gain 1")->setValueNotifyingHost(0.25f);
        parameterNamed(*plugin, "Pitch 4")->setValueNotifyingHost(14.0f / 24.0f);
        // Blocks without a note (velocity 0 is a note-off) carry the changes to the plug-in.
        PluginHosting::renderNote(*plugin, {60, 0, 0.05, 48000.0, 64});
        PluginHosting::pumpMessages(100);
    }
    const auto fromVst3 = PluginHosting::renderNote(*vst3, {60, 100, 0.8, 48000.0, 512});
    const auto fromLv2 = PluginHosting::renderNote(*lv2, {60, 100, 0.8, 48000.0, 512});
    EXPECT_EQ(
        pluginStateXml(*vst3)->getChildByAttribute("id", "Gain 1")->getDoubleAttribute("value"),
        -12.0);
    EXPECT_GT(fromVst3.getMagnitude(0, fromVst3.getNumSamples()), 0.01f);
    EXPECT_LE(largestDifference(fromLv2, fromVst3), 1e-6f);
}

// The LV2 state holds the same state document as the VST3's: a project saved in an LV2 host
// restores the same values and samples, in LV2 and in the VST3.
TEST_F(Lv2Sound, StateRoundTripsAndMatchesTheVst3s)
{
    const auto state = stateFor(settings[3]);
    auto lv2 = loadLv2();
    ASSERT_NE(lv2, nullptr);
    renderRestored(*lv2, state);

    juce::MemoryBlock saved;
    lv2->getStateInformation(saved);
    const auto component = PluginHosting::componentState(saved);
    const auto document = juce::AudioProcessor::getXmlFromBinary(
        component.getData(), static_cast<int>(component.getSize()));
    ASSERT_NE(document, nullptr) << saved.toString();
    const auto original =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    // Saved again, the document also says where each sample it found lies; that document is
    // what every later save gives.
    const auto withPlaces = document->toString();
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_TRUE(document->hasAttribute("samplePath" + juce::String(n))) << n;
        document->removeAttribute("samplePath" + juce::String(n));
        document->removeAttribute("sampleLibrary" + juce::String(n));
    }
    EXPECT_EQ(document->toString(), original->toString());

    // Into a fresh LV2 instance, through the host's own state text.
    auto restored = loadLv2();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    PluginHosting::pumpMessages(100);
    // The host hears of the restored values from the plug-in's output while it runs.
    PluginHosting::renderNote(*restored, {60, 100, 0.01, 48000.0, 64});
    juce::MemoryBlock again;
    restored->getStateInformation(again);
    const auto againComponent = PluginHosting::componentState(again);
    EXPECT_EQ(juce::AudioProcessor::getXmlFromBinary(againComponent.getData(),
                                                     static_cast<int>(againComponent.getSize()))
                  ->toString(),
              withPlaces);
    for (const auto& e : expectedParameters())
        EXPECT_NEAR(parameterNamed(*restored, e.id)->getValue(),
                    parameterNamed(*lv2, e.id)->getValue(), 1e-6f)
            << e.id;

    // And into the VST3: the same document, the same sound.
    auto vst3 = loadBundle();
    ASSERT_NE(vst3, nullptr);
    EXPECT_LE(
        largestDifference(renderRestored(*vst3, component), renderRestored(*restored, component)),
        1e-6f);
    EXPECT_EQ(pluginStateXml(*vst3)->toString(), withPlaces);
}
