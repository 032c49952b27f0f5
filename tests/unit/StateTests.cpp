/*
 * Tests how the processor saves and restores its state as XML through getStateInformation and
 * setStateInformation. The helpers turn a processor's binary state into an XML tree and back, so a
 * test can edit the tree before restoring it. They also list attributes in order, move every
 * parameter off its default, and read every normalized value. The tests cover a fresh instance's
 * layout, a full round trip, absent versus empty attributes, rejected garbage and foreign
 * documents, and saving and restoring from another thread while the message thread keeps changing
 * the preset and file names.
 */
#include "processor/PluginProcessor.h"
#include "tests/support/JucePrinters.h"
#include "tools/common/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Returns null when the block holds no XML in the binary form, which the callers assert against
// before they use the tree.
std::unique_ptr<juce::XmlElement> savedXml(AudioPluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return juce::AudioProcessor::getXmlFromBinary(block.getData(),
                                                  static_cast<int>(block.getSize()));
}

// Writes the tree in the same binary form that getXmlFromBinary reads, so an edited tree reaches
// setStateInformation as a host would send it.
void restore(AudioPluginAudioProcessor& processor, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// Keeps the attributes' order, so the comparisons check their order as well as their names.
juce::StringArray attributeNames(const juce::XmlElement& xml)
{
    juce::StringArray names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add(xml.getAttributeName(i));
    return names;
}

/** Moves every parameter away from its default, to a value on its grid. */
void changeEveryParameter(AudioPluginAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        const float away = p->isBoolean() ? 1.0f : 0.75f;
        // A default above 0.5 goes to 0, and any other goes to `away`: a boolean that defaults to
        // 0 goes to 1, and a default of 0.5 goes to 0.75.
        p->setValueNotifyingHost(p->getDefaultValue() > 0.5f ? 0.0f : away);
    }
}

// The values are normalized and in getParameters order, so comparing two processors checks each
// parameter index by index.
std::vector<float> valuesOf(AudioPluginAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back(p->getValue());
    return values;
}
} // namespace

TEST(State, FreshInstanceSavesRootAttributesInOrderAndEveryParameterAtItsDefault)
{
    AudioPluginAudioProcessor processor;
    const auto xml = savedXml(processor);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "op");
    // A new project names the rule its samples are shaped by (SampleShaping::current).
    EXPECT_EQ(attributeNames(*xml),
              juce::StringArray({"sampleShaping", "presetName", "selectedFile1", "selectedFile2",
                                 "selectedFile3"}));
    EXPECT_EQ(xml->getStringAttribute("sampleShaping"), "2");
    // Starts at 1 to skip sampleShaping, the first attribute, and expects every other attribute to
    // be empty.
    for (int i = 1; i < xml->getNumAttributes(); ++i)
        EXPECT_EQ(xml->getAttributeValue(i), juce::String());

    const auto& parameters = processor.getParameters();
    // Each parameter has one PARAM child in parameter order, and its value is stored in real
    // units, which is the normalized default passed through convertFrom0to1.
    ASSERT_EQ(xml->getNumChildElements(), parameters.size());
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto* child = xml->getChildElement(i);
        auto& p = dynamic_cast<juce::RangedAudioParameter&>(*parameters[i]);
        SCOPED_TRACE(p.getParameterID().toStdString());
        EXPECT_EQ(child->getTagName(), "PARAM");
        EXPECT_EQ(attributeNames(*child), juce::StringArray({"id", "value"}));
        EXPECT_EQ(child->getStringAttribute("id"), p.getParameterID());
        EXPECT_FLOAT_EQ(static_cast<float>(child->getDoubleAttribute("value")),
                        p.convertFrom0to1(p.getDefaultValue()));
    }
}

TEST(State, RoundTripRestoresEveryValueThePresetNameAndTheFileNames)
{
    AudioPluginAudioProcessor source;
    changeEveryParameter(source);
    source.presetManager.setCurrentPreset("Big Kick");
    source.setSelectedFileName(0, "Kick 03.wav");
    source.setSelectedFileName(1, "Snare Room.aif");
    source.setSelectedFileName(2, "Tail.wav");
    const auto xml = savedXml(source);

    AudioPluginAudioProcessor target;
    restore(target, *xml);
    EXPECT_EQ(valuesOf(target), valuesOf(source));
    EXPECT_EQ(target.presetManager.getCurrentPreset(), "Big Kick");
    EXPECT_EQ(target.getSelectedFileName(0), "Kick 03.wav");
    EXPECT_EQ(target.getSelectedFileName(1), "Snare Room.aif");
    EXPECT_EQ(target.getSelectedFileName(2), "Tail.wav");

    // Saving again keeps the attribute places the restored tree now carries.
    EXPECT_EQ(attributeNames(*savedXml(target)), attributeNames(*xml));
    // Saving again must give the same document text, not just the same attribute names.
    EXPECT_EQ(savedXml(target)->toString(), xml->toString());
}

TEST(State, PresetNameIsKeptWithoutTheAttributeAndClearedByAnEmptyOne)
{
    AudioPluginAudioProcessor processor;
    processor.presetManager.setCurrentPreset("Kept");
    processor.setSelectedFileName(1, "Old.wav");

    auto xml = savedXml(processor);
    // Checks an absent attribute against an empty one: an absent presetName keeps the current
    // preset, while an absent file attribute clears the name.
    xml->removeAttribute("presetName");
    xml->removeAttribute("selectedFile2");
    restore(processor, *xml);
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), "Kept");
    EXPECT_EQ(processor.getSelectedFileName(1), juce::String())
        << "a missing file attribute empties the name";

    xml->setAttribute("presetName", "");
    restore(processor, *xml);
    EXPECT_EQ(processor.presetManager.getCurrentPreset(), juce::String());
}

TEST(State, GarbageAndForeignDocumentsChangeNothing)
{
    AudioPluginAudioProcessor processor;
    changeEveryParameter(processor);
    processor.presetManager.setCurrentPreset("Mine");
    processor.setSelectedFileName(0, "Keep.wav");
    const auto before = savedXml(processor)->toString();

    const char garbage[] = "definitely not a plug-in state";
    // The size passed includes the terminating null.
    processor.setStateInformation(garbage, sizeof(garbage));
    processor.setStateInformation(nullptr, 0);

    // The tag differs, so this document must be ignored even though it carries a presetName and a
    // PARAM child.
    juce::XmlElement foreign("SOMETHING_ELSE");
    foreign.setAttribute("presetName", "Theirs");
    foreign.createNewChildElement("PARAM")->setAttribute("id", "Gain 1");
    restore(processor, foreign);

    EXPECT_EQ(savedXml(processor)->toString(), before);
}

TEST(State, HostsMaySaveAndRestoreOnOtherThreadsWhileTheMessageThreadWorks)
{
    AudioPluginAudioProcessor processor;
    processor.setSelectedFileName(0, "Kick.wav");
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);

    std::atomic<bool> done{false};
    // The host thread restores and saves 200 times, and every block it saves must parse back to
    // XML.
    std::thread host([&] {
        for (int i = 0; i < 200; ++i)
        {
            processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
            juce::MemoryBlock block;
            processor.getStateInformation(block);
            EXPECT_NE(juce::AudioProcessor::getXmlFromBinary(block.getData(),
                                                             static_cast<int>(block.getSize())),
                      nullptr);
        }
        done = true;
    });
    // Runs until the host thread sets done, changing names on this thread and pumping the message
    // loop in between.
    for (int i = 0; ! done; ++i)
    {
        processor.presetManager.setCurrentPreset("Preset " + juce::String(i));
        processor.setSelectedFileName(1, "Snare " + juce::String(i) + ".wav");
        MessageLoop::runFor(1);
    }
    host.join();

    // Only slot 0 was set before the saved state was taken, and every restore brings back that
    // same state.
    EXPECT_EQ(processor.getSelectedFileName(0), "Kick.wav");
    EXPECT_EQ(savedXml(processor)->getTagName(), "op");
}
