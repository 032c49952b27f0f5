/*
 * Loads one plug-in from a VST3 or LV2 bundle through JUCE's hosting, reports what it offers,
 * renders a single note offline and moves state between the host's wrapped form and the
 * component's own bytes. The bundle's extension decides the format; an LV2 bundle also needs its
 * parent folder searched and its plug-in URIs read from the manifest. VST3 host state is JUCE
 * binary XML holding the component state as base64 under "IComponent". LV2 state is Turtle text
 * with that base64 quoted after lv2StateKey. componentState takes the bytes out of either form,
 * and hostStateFor puts them back.
 */
#include "PluginHosting.h"
#include "tools/common/MessageLoop.h"

#include "files/SafeXml.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace PluginHosting
{
namespace
{
// The key under which JUCE's LV2 client keeps the plug-in's state (base64) in an LV2 state.
const juce::String lv2StateKey{":StateString>"};

/** Where the base64 text of the component state lies in an LV2 state: [start, end). */
juce::Range<int> lv2StateLiteral(const juce::String& text)
{
    // Takes the first quoted text after the key: in `:StateString> "QUJD"` the range covers QUJD.
    // A missing key, opening quote or closing quote gives an empty range, which callers treat as
    // no state.
    const int key = text.indexOf(lv2StateKey);
    if (key < 0)
        return {};
    const int open = text.indexOfChar(key + lv2StateKey.length(), '"');
    if (open < 0)
        return {};
    const int close = text.indexOfChar(open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int>(open + 1, close);
}

bool isLv2(const juce::AudioPluginInstance& plugin)
{
    return plugin.getPluginDescription().pluginFormatName == "LV2";
}
} // namespace

bool isLv2Bundle(const juce::File& bundle)
{
    return bundle.hasFileExtension("lv2");
}

// A bundle without manifest.ttl loads as empty text and gives no URIs.
juce::StringArray lv2PluginUris(const juce::File& bundle)
{
    // JUCE's manifest names each plug-in as "<uri>" followed by "a lv2:Plugin".
    juce::StringArray uris;
    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    for (int open = manifest.indexOfChar('<'); open >= 0;
         open = manifest.indexOfChar(open + 1, '<'))
    {
        // A URI counts only when "a lv2:Plugin" follows its closing bracket, so `<urn:x> a
        // lv2:Plugin` yields "urn:x" while `<urn:x> lv2:binary` is skipped; the same URI named
        // twice is kept once.
        const int close = manifest.indexOfChar(open, '>');
        if (close < 0)
            break;
        if (manifest.substring(close + 1).trimStart().startsWith("a lv2:Plugin"))
            uris.addIfNotAlreadyThere(manifest.substring(open + 1, close));
    }
    return uris;
}

std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double sampleRate,
                                                int blockSize, juce::String& error)
{
    if (!bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    juce::AudioPluginFormatManager formats;
    juce::OwnedArray<juce::PluginDescription> types;
    const bool lv2 = isLv2Bundle(bundle);
    if (lv2)
    {
        // JUCE's LV2 hosting finds plug-ins by URI among the bundles it has read: the default
        // LV2 folders, and here the folder that holds this bundle.
        auto* format = new juce::LV2PluginFormat();
        formats.addFormat(format);
        // This search must come before findAllTypesForFile, which looks URIs up only among bundles
        // already read.
        format->searchPathsForPlugins(
            juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false, false);
        for (const auto& uri : lv2PluginUris(bundle))
            format->findAllTypesForFile(types, uri);
    }
    else
    {
        formats.addFormat(new juce::VST3PluginFormat());
        for (auto* format : formats.getFormats())
            format->findAllTypesForFile(types, bundle.getFullPathName());
    }

    if (types.isEmpty())
    {
        error = juce::String(lv2 ? "no LV2" : "no VST3") + " plug-in found in " +
                bundle.getFullPathName();
        return nullptr;
    }

    // Only the first type found is instantiated. On success the error text is emptied, so a
    // returned plug-in never comes with a message.
    auto plugin = formats.createPluginInstance(*types[0], sampleRate, blockSize, error);
    if (plugin != nullptr)
        error.clear();
    return plugin;
}

juce::StringArray programListNames(juce::AudioPluginInstance& plugin)
{
    // Only the VST3 visit is overridden, so an LV2 plug-in yields an empty list.
    struct Visitor : juce::ExtensionsVisitor
    {
        juce::StringArray names;

        void visitVST3Client(const VST3Client& client) override
        {
            auto* component = client.getIComponentPtr();
            Steinberg::Vst::IUnitInfo* units = nullptr;
            // queryInterface adds a reference, which the release at the end of the loop gives
            // back.
            if (component == nullptr ||
                component->queryInterface(Steinberg::Vst::IUnitInfo::iid,
                                          reinterpret_cast<void**>(&units)) !=
                    Steinberg::kResultOk ||
                units == nullptr)
                return;

            for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Steinberg::Vst::ProgramListInfo info{};
                // A list whose info cannot be read is skipped, and so is any program whose name
                // fails; the names of every readable list go into one array in order.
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
    // Each candidate replaces only output bus 0 and keeps the rest of the current layout. The
    // plug-in is only asked; its layout is left as it is.
    for (const auto& [name, set] : candidates)
    {
        auto layout = original;
        // A plug-in with no output bus accepts none of them, so the list stays empty.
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
// Each bus reads as its quoted name, its layout's description and whether it is enabled; zero
// buses read as "none".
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
    // Each line shows the index padded to three columns, the name cut to 64 characters and padded
    // to 16, then the current value as the plug-in formats it.
    for (auto* parameter : parameters)
        text << "  " << juce::String(parameter->getParameterIndex()).paddedLeft(' ', 3) << "  "
             << parameter->getName(64).paddedRight(' ', 16) << "  "
             << parameter->getText(parameter->getValue(), 64) << "\n";
    return text;
}

juce::AudioBuffer<float> renderNote(juce::AudioPluginInstance& plugin, const RenderOptions& options)
{
    // At least two channels, so a mono plug-in still renders into a stereo buffer.
    const int channels = juce::jmax(2, plugin.getTotalNumOutputChannels());
    // Rounded up: 1.5 s at 48000 Hz gives 72000 frames, which is 141 blocks of 512 with 32 frames
    // in the last.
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
        // Keeping the allocation means shrinking the last block reuses the memory of the full one.
        block.setSize(channels, frames, false, false, true);
        // Cleared each time because processBlock works in place and would otherwise read the
        // previous block's output as input.
        block.clear();
        midi.clear();
        // The note-on goes at the first sample of the first block only, and no note-off is ever
        // sent.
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
    // An LV2 state is Turtle text, never JUCE's binary XML (which starts with a magic number).
    if (hostState.getSize() > 0 && hostState.getSize() < 16 * 1024 * 1024)
    {
        const auto text = hostState.toString();
        if (text.contains(lv2StateKey))
        {
            juce::MemoryBlock data;
            // If the key is present but no quoted literal follows it, the result is an empty block
            // and XML parsing is not tried.
            if (const auto literal = lv2StateLiteral(text); !literal.isEmpty())
                data.fromBase64Encoding(text.substring(literal.getStart(), literal.getEnd()));
            return data;
        }
    }

    // The wrapper may come from a file: measured before it is parsed. It holds one element
    // with the plug-in's state in base64 (so up to 16 MB of text), and perhaps the
    // controller's.
    constexpr SafeXml::Limits hostStateLimits{16 * 1024 * 1024, 4, 64};
    juce::String ignored;
    const auto xml =
        SafeXml::parseBinary(hostState.getData(), hostState.getSize(), hostStateLimits, ignored);
    // The result is empty when parsing fails or when there is no IComponent child.
    juce::MemoryBlock data;
    if (xml != nullptr)
        if (auto* component = xml->getChildByName("IComponent"))
            data.fromBase64Encoding(component->getAllSubText());
    return data;
}

juce::MemoryBlock hostStateFor(const juce::MemoryBlock& componentStateData)
{
    // This builds the wrapper that componentState reads: one IComponent child holding the base64
    // text, stored as JUCE binary XML.
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")
        ->addTextElement(componentStateData.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(state, result);
    return result;
}

juce::MemoryBlock hostStateFor(juce::AudioPluginInstance& plugin,
                               const juce::MemoryBlock& componentStateData)
{
    if (!isLv2(plugin))
        return hostStateFor(componentStateData);

    // For LV2 the plug-in's current state serves as a template: only the base64 literal is swapped
    // and the rest of the Turtle text stays.
    juce::MemoryBlock current;
    plugin.getStateInformation(current);
    auto text = current.toString();
    const auto literal = lv2StateLiteral(text);
    // Without a literal to replace, an empty block comes back.
    if (literal.isEmpty())
        return {};
    text = text.replaceSection(literal.getStart(), literal.getLength(),
                               componentStateData.toBase64Encoding());
    // The bytes are the UTF-8 text with no terminating null.
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

bool setParameterFromText(juce::AudioPluginInstance& plugin, const juce::String& name,
                          const juce::String& text)
{
    for (auto* parameter : plugin.getParameters())
    {
        // Names must match exactly, compared on up to 128 characters; the first parameter that
        // matches is set, and the host is notified.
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
    // Message thread only.
    MessageLoop::runFor(milliseconds);
}
} // namespace PluginHosting
