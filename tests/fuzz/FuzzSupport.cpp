#include "FuzzSupport.h"

#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

// The fuzz build has no editor: the doors under test never open one.
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return nullptr;
}

namespace FuzzSupport
{
namespace
{
struct ProcessorUnderTest
{
    AudioPluginAudioProcessor processor;
    juce::MemoryBlock defaults;

    ProcessorUnderTest() { processor.getStateInformation(defaults); }
};

ProcessorUnderTest& processorUnderTest()
{
    // Lives for the whole run, like the objects of initialise().
    static auto* shared = new ProcessorUnderTest;
    return *shared;
}
} // namespace

AudioPluginAudioProcessor& processor()
{
    return processorUnderTest().processor;
}

void resetProcessor()
{
    auto& [instance, defaults] = processorUnderTest();
    instance.setStateInformation(defaults.getData(), static_cast<int>(defaults.getSize()));
}

void initialise()
{
    // Both live for the whole run; the fuzzer ends the process without unwinding.
    static auto* home = new TemporaryHome;
    juce::JUCEApplicationBase::createInstance = nullptr;
    static auto* juceObjects = new juce::ScopedJuceInitialiser_GUI;
    juce::ignoreUnused(home, juceObjects);
    scratchFolder().createDirectory();
    processorUnderTest();
}

juce::File scratchFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("scratch");
}

void writeFile(const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    require(file.replaceWithData(data, size), "cannot write the scratch file");
}

void require(bool condition, const char* message)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", message);
        std::abort();
    }
}

void requireFinite(const juce::AudioBuffer<float>& buffer, const char* what)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            require(std::isfinite(buffer.getSample(channel, i)), what);
}

void requireSoundProcessor(AudioPluginAudioProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    require(xml != nullptr, "the saved state does not read back");
    // The tree's rule: a parameter takes its value from the last child of the root that
    // carries its id, whatever that child's tag, and writes its own value back there. Every
    // other child (of an unknown parameter, or an earlier one with a known id) is kept as it
    // came and never reaches the sound. The child each parameter reads must hold a finite
    // number.
    std::map<juce::String, const juce::XmlElement*> read;
    for (const auto* child : xml->getChildIterator())
        if (const auto id = child->getStringAttribute("id");
            processor.parameters.getParameter(id) != nullptr)
            read[id] = child;
    for (const auto& [id, child] : read)
    {
        if (!child->hasAttribute("value"))
            continue; // the tree takes the default
        const auto text = child->getStringAttribute("value");
        require(std::isfinite(text.getDoubleValue()) && !text.containsIgnoreCase("nan") &&
                    !text.containsIgnoreCase("inf"),
                "the saved state holds a value that is not a finite number");
    }

    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer noteOn, none;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
    for (int n = 0; n < 4; ++n)
    {
        block.clear();
        processor.processBlock(block, n == 0 ? noteOn : none);
        requireFinite(block, "the processor played a sample that is not a finite number");
    }
}
} // namespace FuzzSupport
