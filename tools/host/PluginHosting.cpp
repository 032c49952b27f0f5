#include "PluginHosting.h"
#include "tools/common/MessageLoop.h"

#include "files/SafeXml.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace PluginHosting
{
std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double sampleRate,
                                                int blockSize, juce::String& error)
{
    if (!bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> types;
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile(types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    auto plugin = formats.createPluginInstance(*types[0], sampleRate, blockSize, error);
    if (plugin != nullptr)
        error.clear();
    return plugin;
}

juce::StringArray programListNames(juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        juce::StringArray names;

        void visitVST3Client(const VST3Client& client) override
        {
            auto* component = client.getIComponentPtr();
            Steinberg::Vst::IUnitInfo* units = nullptr;
            if (component == nullptr ||
                component->queryInterface(Steinberg::Vst::IUnitInfo::iid,
                                          reinterpret_cast<void**>(&units)) !=
                    Steinberg::kResultOk ||
                units == nullptr)
                return;

            for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Steinberg::Vst::ProgramListInfo info{};
                if (units->getProgramListInfo(list, info) != Steinberg::kResultOk)
                    continue;
                for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                {
                    Steinberg::Vst::String128 name{};
                    if (units->getProgramName(info.id, program, name) == Steinberg::kResultOk)
                        names.add(juce::String(juce::CharPointer_UTF16(
                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name))));
                }
            }
            units->release();
        }
    } visitor;

    plugin.getExtensions(visitor);
    return visitor.names;
}

juce::StringArray acceptedOutputLayouts(juce::AudioPluginInstance& plugin)
{
    juce::StringArray accepted;
    const std::pair<const char*, juce::AudioChannelSet> candidates[] = {
        {"mono", juce::AudioChannelSet::mono()},
        {"stereo", juce::AudioChannelSet::stereo()},
        {"5.1", juce::AudioChannelSet::create5point1()}};

    const auto original = plugin.getBusesLayout();
    for (const auto& [name, set] : candidates)
    {
        auto layout = original;
        if (layout.outputBuses.isEmpty())
            break;
        layout.outputBuses.getReference(0) = set;
        if (plugin.checkBusesLayoutSupported(layout))
            accepted.add(name);
    }
    return accepted;
}

namespace
{
juce::String describeBuses(juce::AudioPluginInstance& plugin, bool isInput)
{
    const int count = plugin.getBusCount(isInput);
    if (count == 0)
        return "none";

    juce::StringArray buses;
    for (int i = 0; i < count; ++i)
    {
        const auto* bus = plugin.getBus(isInput, i);
        buses.add("\"" + bus->getName() + "\" " + bus->getCurrentLayout().getDescription() +
                  (bus->isEnabled() ? " (enabled)" : " (disabled)"));
    }
    return buses.joinIntoString(", ");
}
} // namespace

juce::String describe(juce::AudioPluginInstance& plugin)
{
    const auto description = plugin.getPluginDescription();
    juce::String text;
    text << "Plug-in\n"
         << "  name:           " << description.name << "\n"
         << "  vendor:         " << description.manufacturerName << "\n"
         << "  version:        " << description.version << "\n"
         << "  category:       " << description.category << "\n"
         << "  instrument:     " << (description.isInstrument ? "yes" : "no") << "\n"
         << "  MIDI in/out:    " << (plugin.acceptsMidi() ? "yes" : "no") << " / "
         << (plugin.producesMidi() ? "yes" : "no") << "\n"
         << "  input buses:    " << describeBuses(plugin, true) << "\n"
         << "  output buses:   " << describeBuses(plugin, false) << "\n"
         << "  output layouts: " << acceptedOutputLayouts(plugin).joinIntoString(", ") << "\n"
         << "  tail:           " << plugin.getTailLengthSeconds() << " s\n";

    const auto& parameters = plugin.getParameters();
    text << "Parameters (" << parameters.size() << ")\n";
    for (auto* parameter : parameters)
        text << "  " << juce::String(parameter->getParameterIndex()).paddedLeft(' ', 3) << "  "
             << parameter->getName(64).paddedRight(' ', 16) << "  "
             << parameter->getText(parameter->getValue(), 64) << "\n";
    return text;
}

juce::AudioBuffer<float> renderNote(juce::AudioPluginInstance& plugin, const RenderOptions& options)
{
    const int channels = juce::jmax(2, plugin.getTotalNumOutputChannels());
    const auto totalFrames = static_cast<int>(std::ceil(options.seconds * options.sampleRate));

    plugin.setNonRealtime(true);
    plugin.setRateAndBufferSizeDetails(options.sampleRate, options.blockSize);
    plugin.prepareToPlay(options.sampleRate, options.blockSize);

    juce::AudioBuffer<float> result(channels, totalFrames);
    result.clear();
    juce::AudioBuffer<float> block(channels, options.blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < totalFrames; start += options.blockSize)
    {
        const int frames = juce::jmin(options.blockSize, totalFrames - start);
        block.setSize(channels, frames, false, false, true);
        block.clear();
        midi.clear();
        if (start == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, options.note,
                                                    static_cast<juce::uint8>(options.velocity)),
                          0);
        plugin.processBlock(block, midi);
        for (int channel = 0; channel < channels; ++channel)
            result.copyFrom(channel, start, block, channel, 0, frames);
    }

    plugin.releaseResources();
    return result;
}

juce::MemoryBlock componentState(const juce::MemoryBlock& hostState)
{
    // The wrapper may come from a file: measured before it is parsed. It holds one element
    // with the plug-in's state in base64 (so up to 16 MB of text), and perhaps the
    // controller's.
    constexpr SafeXml::Limits hostStateLimits{16 * 1024 * 1024, 4, 64};
    juce::String ignored;
    const auto xml =
        SafeXml::parseBinary(hostState.getData(), hostState.getSize(), hostStateLimits, ignored);
    juce::MemoryBlock data;
    if (xml != nullptr)
        if (auto* component = xml->getChildByName("IComponent"))
            data.fromBase64Encoding(component->getAllSubText());
    return data;
}

juce::MemoryBlock hostStateFor(const juce::MemoryBlock& componentStateData)
{
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")
        ->addTextElement(componentStateData.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(state, result);
    return result;
}

bool setParameterFromText(juce::AudioPluginInstance& plugin, const juce::String& name,
                          const juce::String& text)
{
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter->getName(128) == name)
        {
            parameter->setValueNotifyingHost(parameter->getValueForText(text));
            return true;
        }
    }
    return false;
}

void pumpMessages(int milliseconds)
{
    MessageLoop::runFor(milliseconds);
}
} // namespace PluginHosting
