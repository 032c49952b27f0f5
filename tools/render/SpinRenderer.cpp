#include "SpinRenderer.h"

#include "HitRenderer.h"
#include "RenderError.h"

#include "files/MessageText.h"
#include "processor/ParameterIds.h"
#include "sample_library/SampleRoot.h"

namespace
{
bool isOn(AudioPluginAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue(id)->load() != 0.0f;
}
} // namespace

SpinRenderer::SpinRenderer(const RenderOptions& o)
    : options(o)
{
    namespace ids = ParameterIds;
    AudioPluginAudioProcessor processor;
    warnings = HitRenderer::configure(processor, options);
    sampleRoot = processor.sampleLayers.getSampleRoot();
    const auto& root = sampleRoot;
    rootFolders = SampleRoot::folders(root);
    if (rootFolders.isEmpty())
        throw RenderError(RenderError::unreadableInput,
                          "the sample root " + MessageText::quoted(root) +
                              " holds no folders (pellinax-kit install puts a starter kit there)");

    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        held[index] = options.held[index] || isOn(processor, ids::slot(ids::holdFolder, n + 1));

        // "Lock 1" makes layer 2 follow layer 1's folder, "Lock 2" layer 3 follow layer 2's.
        const bool follows = n > 0 && isOn(processor, ids::slot(ids::lock, n));
        if (follows)
        {
            folders[index] = folders[index - 1];
            if (options.folders[index].isNotEmpty())
                warnings.add("--folder" + juce::String(n + 1) + " is ignored while \"Lock " +
                             juce::String(n) + "\" is on (add --set \"Lock " + juce::String(n) +
                             "=0\")");
        }
        else
        {
            folders[index] = options.folders[index].isNotEmpty()
                                 ? folderNamed(options.folders[index], n)
                                 : rootFolders.getFirst();
        }
    }

    seed = options.seed ? *options.seed : juce::Time::currentTimeMillis();
    random.setSeed(seed);
}

juce::File SpinRenderer::folderNamed(const juce::String& name, int layer) const
{
    for (const auto& folder : rootFolders)
        if (folder.getFileName() == name)
            return folder;

    juce::StringArray names;
    for (const auto& folder : rootFolders)
        names.add(folder.getFileName());
    throw RenderError(RenderError::badArguments,
                      "--folder" + juce::String(layer + 1) + ": no folder " +
                          MessageText::quoted(name) + " in " + MessageText::quoted(sampleRoot) +
                          " (there are: " + names.joinIntoString(", ") + ")");
}

void SpinRenderer::pickSamples(AudioPluginAudioProcessor& processor)
{
    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        if (held[index])
            continue;

        // As the plug-in's spin: every file can come, the current one included; a folder
        // without files leaves the layer's sample as it is.
        const auto files = SampleRoot::samplesIn(folders[index]);
        if (files.isEmpty())
            continue;
        const auto file = files[random.nextInt(files.size())];
        const auto error = processor.loadSample(n, file, false);
        if (error.isNotEmpty())
            warnings.add("layer " + juce::String(n + 1) + " kept its sample: " + error);
    }
    processor.sampleLayers.handlePendingWork();
}

juce::String SpinRenderer::hitName(int hit) const
{
    const int digits = std::max(3, static_cast<int>(juce::String(options.spinCount).length()));
    return "hit-" + juce::String(hit).paddedLeft('0', digits);
}

void SpinRenderer::refuseEarlierHits(const juce::File& folder) const
{
    // An earlier batch in the same folder is the user's work: it is replaced only on request.
    juce::StringArray existing;
    for (int hit = 1; hit <= options.spinCount; ++hit)
        for (const char* extension : {".wav", ".preset"})
            if (const auto file = folder.getChildFile(hitName(hit) + extension); file.exists())
                existing.add(file.getFileName());
    if (existing.isEmpty() || options.overwrite)
        return;

    const int more = existing.size() - 1;
    throw RenderError(RenderError::unwritableOutput,
                      MessageText::quoted(folder) + " already holds " + existing[0] +
                          (more > 0 ? " and " + juce::String(more) + " more of this spin's files"
                                    : juce::String()) +
                          "; nothing was written (add --overwrite to replace them)");
}

void SpinRenderer::run(const std::function<void(int, const juce::File&)>& progress)
{
    const auto& folder = options.output;
    if (folder.existsAsFile() || !folder.createDirectory())
        throw RenderError(RenderError::unwritableOutput,
                          "cannot use " + MessageText::quoted(folder) + " as the output folder");
    refuseEarlierHits(folder);

    for (int hit = 1; hit <= options.spinCount; ++hit)
    {
        AudioPluginAudioProcessor processor;
        HitRenderer::configure(processor, options); // its notes were given by the constructor
        pickSamples(processor);
        const auto audio = HitRenderer::renderHit(processor, options);

        const auto name = hitName(hit);
        const auto wav = folder.getChildFile(name + ".wav");
        HitRenderer::writeWav(audio, options, wav);
        try
        {
            HitRenderer::writePreset(processor, folder.getChildFile(name + ".preset"));
        }
        catch (const RenderError&)
        {
            wav.deleteFile(); // a hit is its sound and its preset, or nothing
            throw;
        }
        if (progress != nullptr)
            progress(hit, wav);
    }
}
