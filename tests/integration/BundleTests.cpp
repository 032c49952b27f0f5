// The real VST3 bundle, loaded through JUCE's VST3 hosting code as a DAW loads it.

#include "BundleSupport.h"
#include "Vst3Factory.h"
#include "tests/support/ExpectedParameters.h"
#include "tests/support/JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
// Looked up once per process, so every test in this file reads the same bundle path.
const juce::File& bundle = testBundle();

// Gives the first four bytes of code as eight uppercase hex digits with no separators, e.g. "Qwer"
// gives "51776572", the form in which a four-character code shows up inside a class ID string.
juce::String hexOfCode(const char* code)
{
    return juce::String::toHexString(code, 4, 0).toUpperCase();
}
} // namespace

TEST(Bundle, FactoryCarriesTheProductsIdentity)
{
    juce::String error;
    // Reads the bundle's class factory directly, without instantiating anything through JUCE, so
    // the vendor, flags and class entries are the raw values a DAW's scanner sees.
    const auto factory = readVst3Factory(bundle, error);
    ASSERT_TRUE(factory.has_value()) << error;
    EXPECT_EQ(factory->vendor, "Brindlemoor");
    EXPECT_EQ(factory->url, "");
    EXPECT_EQ(factory->email, "");
    EXPECT_EQ(factory->flags, 16) << "Unicode strings";

    // The audio module and its controller are expected as two separate classes, in this order, and
    // the loop below indexes categories by that position.
    ASSERT_EQ(factory->classes.size(), 2u);
    // Both classes must end with the same sixteen hex digits, the two codes concatenated; only the
    // prefix may differ between the processor and the controller.
    const auto codes = hexOfCode("Qwer") + hexOfCode("Tyui");
    const char* categories[] = {"Audio Module Class", "Component Controller Class"};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto& entry = factory->classes[i];
        EXPECT_EQ(entry.category, categories[i]);
        EXPECT_EQ(entry.name, "Pellinax");
        EXPECT_TRUE(entry.classId.endsWith(codes)) << entry.classId;
        EXPECT_EQ(entry.subCategories, "Instrument|Synth");
        EXPECT_EQ(entry.vendor, "Brindlemoor");
        EXPECT_EQ(entry.version, "1.0.0");
        EXPECT_EQ(entry.sdkVersion, "VST 3.7.2");
    }
}

TEST(Bundle, LoadsAsAnInstrumentWithMidiInAndOneStereoOutput)
{
    auto plugin = loadBundle();
    ASSERT_NE(plugin, nullptr);
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ(description.name, "Pellinax");
    EXPECT_EQ(description.manufacturerName, "Brindlemoor");
    EXPECT_EQ(description.version, "1.0.0");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());

    EXPECT_EQ(plugin->getBusCount(true), 0);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(plugin->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    // Hosts ask again and again; the answer stays the same and the plug-in still renders.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PluginHosting::acceptedOutputLayouts(*plugin),
                  juce::StringArray({"mono", "stereo"}));
    // With default render options the note comes back 96000 samples long; a different count means
    // the queries above disturbed the plug-in's block setup.
    EXPECT_EQ(PluginHosting::renderNote(*plugin, {}).getNumSamples(), 96000);
}

TEST(Bundle, ListsTheParametersInOrderWithTheirDefaultTexts)
{
    auto plugin = loadBundle();
    ASSERT_NE(plugin, nullptr);
    const auto expected = expectedParameters();
    const int ours = static_cast<int>(expected.size());
    const auto& parameters = plugin->getParameters();
    // The parameter count must lie between the expected list's size and one more, so the index
    // loop below never reads past getParameters().
    ASSERT_GE(parameters.size(), ours);
    ASSERT_LE(parameters.size(), ours + 1) << "at most JUCE's own bypass follows ours";

    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        auto* p = parameters[static_cast<int>(i)];
        // Order matters: parameter i must carry the id of expected entry i, since other tests and
        // the state document rely on these indices.
        EXPECT_EQ(p->getName(100), expected[i].id);
        EXPECT_EQ(p->getText(p->getValue(), 100), expected[i].defaultText) << expected[i].id;
        EXPECT_TRUE(p->isAutomatable());
    }
    if (parameters.size() == ours + 1)
    {
        EXPECT_EQ(parameters[ours]->getName(100), "Bypass");
    }
}

TEST(Bundle, StateRoundTripsEveryValueThePresetNameAndTheFileNames)
{
    auto source = loadBundle();
    ASSERT_NE(source, nullptr);
    const int ours = static_cast<int>(expectedParameters().size());
    for (int i = 0; i < ours; ++i)
    {
        auto* p = source->getParameters()[i];
        // Switches (two steps) go to 1, every other parameter to 0.75; any parameter whose default
        // is above one half goes to 0 instead, so every value ends up away from its default.
        const float away = p->getNumSteps() == 2 ? 1.0f : 0.75f;
        p->setValueNotifyingHost(p->getDefaultValue() > 0.5f ? 0.0f : away);
    }
    // A short note makes the plug-in run blocks after the changes before its state is read.
    PluginHosting::renderNote(*source, {60, 100, 0.01, 48000.0, 64});

    auto xml = pluginStateXml(*source);
    ASSERT_NE(xml, nullptr);
    ASSERT_EQ(xml->getTagName(), "op");
    // The state document stores values in each parameter's own units, not normalised, so the moved
    // values appear here as 7.5 and 3.0.
    EXPECT_EQ(xml->getChildByAttribute("id", "Master Gain")->getDoubleAttribute("value"), 7.5);
    EXPECT_EQ(xml->getChildByAttribute("id", "Compress")->getDoubleAttribute("value"), 3.0);
    // The preset name and the three file names are written only into the document, so the round
    // trip must carry them even though no such files exist.
    xml->setAttribute("presetName", "Tight Kick");
    xml->setAttribute("selectedFile1", "Kick 03.wav");
    xml->setAttribute("selectedFile2", "Snare Room.aif");
    xml->setAttribute("selectedFile3", "Tail.wav");

    auto target = loadBundle();
    ASSERT_NE(target, nullptr);
    setPluginStateXml(*target, *xml);

    const auto restored = pluginStateXml(*target);
    ASSERT_NE(restored, nullptr);
    // Comparing the whole serialised document checks every attribute and child at once, including
    // the four set above.
    EXPECT_EQ(restored->toString(), xml->toString());
    for (int i = 0; i < ours; ++i)
    {
        EXPECT_FLOAT_EQ(target->getParameters()[i]->getValue(),
                        source->getParameters()[i]->getValue())
            << target->getParameters()[i]->getName(100);
    }
}

// A host that moved parameters to values between their steps (a switch at 0.3) and then
// restores a state reads exactly the state's values afterwards, also where a restored value
// equals the one the plug-in held before.
TEST(Bundle, AfterARestoreTheHostReadsExactlyTheRestoredValues)
{
    const auto expected = expectedParameters();
    for (const juce::int64 seed : {1, 2, 3})
    {
        auto plugin = loadBundle();
        ASSERT_NE(plugin, nullptr);
        juce::Random random(seed);
        // Random floats leave stepped parameters between their steps; pumping messages lets the
        // host side hear of each change before the state is taken.
        const auto setEveryParameterAtRandom = [&]
        {
            for (std::size_t i = 0; i < expected.size(); ++i)
                plugin->getParameters()[static_cast<int>(i)]->setValueNotifyingHost(
                    random.nextFloat());
            PluginHosting::pumpMessages(50);
        };

        setEveryParameterAtRandom();
        juce::MemoryBlock saved;
        plugin->getStateInformation(saved);
        // The plug-in's own document is kept to supply the expected values after the restore;
        // saved holds the host-wrapped bytes that are restored.
        const auto state = juce::AudioProcessor::getXmlFromBinary(
            PluginHosting::componentState(saved).getData(),
            static_cast<int>(PluginHosting::componentState(saved).getSize()));
        ASSERT_NE(state, nullptr);

        // Moving everything again before restoring means each restored value has to be applied,
        // not merely left in place.
        setEveryParameterAtRandom();
        plugin->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        PluginHosting::pumpMessages(100);

        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const auto& e = expected[i];
            const auto* child = state->getChildByAttribute("id", e.id);
            ASSERT_NE(child, nullptr) << e.id;
            // Converts the stored value back to normalised form: for a range of 0 to 10, a stored
            // 7.5 gives 0.75.
            const auto value =
                static_cast<float>((child->getDoubleAttribute("value") - e.min) / (e.max - e.min));
            const float read = plugin->getParameters()[static_cast<int>(i)]->getValue();
            if (e.step == 1.0f) // switches, "Compress" and "Reverb": exactly on a step
                EXPECT_EQ(read, value) << e.id << ", seed " << seed;
            else
                EXPECT_NEAR(read, value, 1e-6f) << e.id << ", seed " << seed;
        }
    }
}

TEST(Bundle, TheOneProgramHasAName)
{
    auto plugin = loadBundle();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(PluginHosting::programListNames(*plugin), juce::StringArray({"Default"}));
}

TEST(Bundle, GarbageAndForeignStatesChangeNothing)
{
    auto plugin = loadBundle();
    ASSERT_NE(plugin, nullptr);
    // 0.25 differs from the default, so a state that wrongly reset the parameter would show up in
    // the last check.
    plugin->getParameters()[24]->setValueNotifyingHost(0.25f); // "Gain 1"
    PluginHosting::renderNote(*plugin, {60, 100, 0.01, 48000.0, 64});
    const auto before = pluginStateXml(*plugin)->toString();

    // 300 random bytes with a fixed seed, so every run feeds the same garbage; an empty block
    // follows as the zero-length case.
    juce::MemoryBlock garbage(300);
    juce::Random(7).fillBitsRandomly(garbage.getData(), garbage.getSize());
    setPluginState(*plugin, garbage);
    setPluginState(*plugin, juce::MemoryBlock());

    // The root tag is foreign while its child names a real parameter id, so the plug-in must
    // reject by root tag rather than apply matching children.
    juce::XmlElement foreign("OTHER_PLUGIN");
    foreign.setAttribute("presetName", "Not ours");
    foreign.createNewChildElement("PARAM")->setAttribute("id", "Gain 1");
    setPluginStateXml(*plugin, foreign);

    EXPECT_EQ(pluginStateXml(*plugin)->toString(), before);
    EXPECT_FLOAT_EQ(plugin->getParameters()[24]->getValue(), 0.25f);
}

TEST(Bundle, RendersSilenceAndCopesWithEmptyBlocks)
{
    auto plugin = loadBundle();
    ASSERT_NE(plugin, nullptr);
    const auto audio = PluginHosting::renderNote(*plugin, {60, 100, 0.5, 44100.0, 256});
    EXPECT_EQ(audio.getNumChannels(), 2);
    // Half a second at 44100 Hz is 22050 frames; a magnitude of exactly 0 means every sample is
    // silent.
    EXPECT_EQ(audio.getNumSamples(), 22050);
    EXPECT_EQ(audio.getMagnitude(0, audio.getNumSamples()), 0.0f);

    plugin->prepareToPlay(44100.0, 256);
    // A zero-sample buffer carrying a note-on at offset 0; the test passes as long as processBlock
    // and releaseResources return.
    juce::AudioBuffer<float> empty(2, 0);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    plugin->processBlock(empty, midi);
    plugin->releaseResources();
}
