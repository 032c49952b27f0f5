/*
 * Prepares the plug-in's processor for an offline render and reports on it. configure sets the
 * rate and block size, optionally points the layers at another sample root, applies a preset, then
 * the individual settings, then the layer files given on the command line, in that order, and
 * waits for the load work to finish. Every problem is thrown as a RenderError tagged as bad
 * arguments, unreadable input or unwritable output. writePreset saves the current state with the
 * loaded layers' file names, and describeParameters and describeHit turn the parameters and a
 * rendered hit's length and level into text.
 */
#include "HitRenderer.h"

#include "RenderError.h"

#include "files/MessageText.h"
#include "presets/PresetFile.h"
#include "processor/StateIdentifiers.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/SampleRoot.h"

#include <cmath>

namespace HitRenderer
{
namespace
{
// The layer index counts from 0, but the message counts from 1: a failure on index 0 reads "layer
// 1: ...".
void loadLayer(AudioPluginAudioProcessor& processor, int layer, const juce::File& file)
{
    const auto error = processor.loadSample(layer, file, false);
    if (error.isNotEmpty())
        throw RenderError(RenderError::unreadableInput,
                          "layer " + juce::String(layer + 1) + ": " + error);
}

void applyPreset(AudioPluginAudioProcessor& processor, const RenderOptions& options,
                 juce::StringArray& warnings)
{
    auto& presets = processor.presetManager;
    // The preset option is first taken as a file path relative to the working directory. Only when
    // no such file exists is it looked up as a preset name.
    const auto asFile = juce::File::getCurrentWorkingDirectory().getChildFile(options.preset);
    PresetManager::LoadReport report;
    const bool loaded = asFile.existsAsFile() ? presets.loadPresetFile(asFile, &report)
                                              : presets.loadPreset(options.preset, &report);
    if (!loaded)
    {
        // The "no such file" message is chosen only when the option is not a file, is accepted by
        // isSafePresetName and names no existing preset file. Any other failure passes on the
        // report's own error.
        const bool missing = !asFile.existsAsFile() &&
                             PresetManager::isSafePresetName(options.preset) &&
                             !presets.getPresetFile(options.preset).exists();
        throw RenderError(RenderError::unreadableInput,
                          missing
                              ? "cannot load the preset " + MessageText::quoted(options.preset) +
                                    ": there is no such file, and no preset of that name in " +
                                    MessageText::quoted(presets.getPresetDirectory())
                              : "cannot load the preset: " + report.error);
    }
    // Repairs made while loading the preset do not stop the render; they become warnings.
    for (const auto& repair : report.repairs)
        warnings.add("the preset's " + repair);

    // The preset's samples, found in the sample root and the library folders as the plug-in
    // finds them; a layer given on the command line takes that file instead.
    const auto root = processor.sampleLayers.getSampleRoot();
    // This covers each of the three layers. A layer with no selected file name is skipped, and so
    // is a layer whose file was given on the command line, because configure loads that file
    // later.
    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        const auto name =
            processor.parameters.state[StateIdentifiers::selectedFile[index]].toString();
        if (name.isEmpty() || options.layerFiles[index] != juce::File())
            continue;
        const auto file = SampleRoot::findIn(LibraryFolders::sampleFolders(root), name);
        // A selected sample found in none of the folders throws, so the layer is never left
        // silently empty.
        if (file == juce::File())
            throw RenderError(RenderError::unreadableInput,
                              "the preset's layer " + juce::String(n + 1) + " sample " +
                                  MessageText::quoted(name) + " is in no folder of " +
                                  MessageText::quoted(root));
        loadLayer(processor, n, file);
    }
}
} // namespace

void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id,
                  const juce::String& value)
{
    auto* parameter = processor.parameters.getParameter(id);
    if (parameter == nullptr)
        throw RenderError(RenderError::badArguments, "unknown parameter " +
                                                         MessageText::quoted(id, 60) +
                                                         " (see --list-parameters)");

    // The trimmed text must parse as a number to its very end. This rejects "", "3dB" and "1 2",
    // and the isfinite test also rejects "inf" and "nan".
    const auto text = value.trim().toStdString();
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(number))
        throw RenderError(RenderError::badArguments,
                          "\"" + id + "\" needs a number, not " + MessageText::quoted(value, 60));

    const auto& range = parameter->getNormalisableRange();
    const bool isSwitch = dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr;
    const bool isWhole = isSwitch || dynamic_cast<juce::AudioParameterInt*>(parameter) != nullptr;
    // Booleans and integer parameters also need a whole number. For an integer parameter ranging 0
    // to 10, "2.5" is refused with "0 to 10 in whole steps".
    if (number < range.start || number > range.end || (isWhole && number != std::floor(number)))
        throw RenderError(RenderError::badArguments,
                          "\"" + id + "\" takes " +
                              (isSwitch
                                   ? juce::String("0 or 1")
                                   : juce::String(range.start) + " to " + juce::String(range.end) +
                                         (isWhole ? " in whole steps" : "")) +
                              ", not " + MessageText::quoted(value, 60));

    // The real value is mapped into the 0..1 normalised range before it is set, with the host
    // notified.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(number)));
}

juce::StringArray configure(AudioPluginAudioProcessor& processor, const RenderOptions& options)
{
    juce::StringArray warnings;
    // An offline render: every block waits for the layers' data to be ready.
    processor.setNonRealtime(true);
    // The rate and block size are set on the processor before prepareToPlay is called with them.
    processor.setRateAndBufferSizeDetails(options.sampleRate, options.blockSize);
    processor.prepareToPlay(options.sampleRate, options.blockSize);
    // A default File means no sample root was given, so the processor keeps its own. A root that
    // was given must be an existing folder.
    if (options.sampleRoot != juce::File())
    {
        if (!options.sampleRoot.isDirectory())
            throw RenderError(RenderError::unreadableInput,
                              "the sample root " + MessageText::quoted(options.sampleRoot) +
                                  " is not a folder");
        processor.sampleLayers.setSampleRoot(options.sampleRoot);
    }

    // Settings come before the layers: a layer's phase switch then acts as its file loads.
    if (options.preset.isNotEmpty())
        applyPreset(processor, options, warnings);
    // Each setting is applied in settingOrder, with its value looked up by id, so a later setting
    // can override a value from the preset.
    for (const auto& id : options.settingOrder)
        setParameter(processor, id, options.settings[id]);

    // These files load last and so replace the preset's samples for their layers.
    for (int n = 0; n < 3; ++n)
        if (const auto& file = options.layerFiles[static_cast<std::size_t>(n)];
            file != juce::File())
            loadLayer(processor, n, file);

    // This runs the pending load work, so the layers are ready before configure returns.
    processor.sampleLayers.handlePendingWork();
    return warnings;
}

void writePreset(AudioPluginAudioProcessor& processor, const juce::File& target)
{
    auto tree = processor.parameters.copyState();
    // The preset name is dropped, and each layer's stored name is replaced by the file the
    // processor currently holds.
    tree.removeProperty(StateIdentifiers::presetName, nullptr);
    for (int n = 0; n < 3; ++n)
        tree.setProperty(StateIdentifiers::selectedFile[static_cast<std::size_t>(n)],
                         processor.getSelectedFileName(n), nullptr);

    const auto xml = tree.createXml();
    // A state that yields no XML is reported as a write failure, the same as an error from
    // PresetFile::write.
    const auto error = xml != nullptr ? PresetFile::write(*xml, target)
                                      : "cannot write " + MessageText::quoted(target);
    if (error.isNotEmpty())
        throw RenderError(RenderError::unwritableOutput, error);
}

juce::String describeParameters(AudioPluginAudioProcessor& processor)
{
    juce::String text;
    for (auto* p : processor.getParameters())
    {
        // This cast to a reference throws std::bad_cast for any parameter that is not a
        // RangedAudioParameter.
        auto& parameter = dynamic_cast<juce::RangedAudioParameter&>(*p);
        const auto& range = parameter.getNormalisableRange();
        const bool isSwitch = dynamic_cast<juce::AudioParameterBool*>(&parameter) != nullptr;
        // Each line holds the id padded to 16 characters, the range padded to 12, the current
        // value in real units, and its display text.
        text << parameter.getParameterID().paddedRight(' ', 16) << " "
             << (isSwitch ? juce::String("0 or 1")
                          : juce::String(range.start) + " to " + juce::String(range.end))
                    .paddedRight(' ', 12)
             << " now " << parameter.convertFrom0to1(parameter.getValue()) << " ("
             << parameter.getCurrentValueAsText() << ")\n";
    }
    return text;
}

juce::String describeHit(const LevelReport& level, double sampleRate)
{
    // For example, 44100 frames at 44100 Hz begin "1.000 s (44100 frames at 44100 Hz), ", followed
    // by the level report.
    return juce::String(static_cast<double>(level.frames) / sampleRate, 3) + " s (" +
           juce::String(level.frames) + " frames at " + juce::String(sampleRate, 0) + " Hz), " +
           level.describe();
}
} // namespace HitRenderer
