/*
 * Renders a batch of random hits into one folder. The constructor configures a processor from the
 * options only to read what it then sees: the sample root, the hold and lock switches, and from
 * them each layer's folder. It then fixes the seed and hands each free layer's folder contents to
 * a SpinPicker. run checks the output folder, then for each hit draws three files, renders them
 * through a factory that builds a freshly configured processor with those files and that hit's
 * shapes, and writes the matching preset. Warnings gather in one list across the constructor and
 * every hit, and the options are held by reference, so they must outlive the renderer.
 */
#include "SpinRenderer.h"

#include "BlockPlayer.h"
#include "HitRenderer.h"
#include "RenderError.h"
#include "RenderJob.h"

#include "files/MessageText.h"
#include "processor/ParameterIds.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/SampleRoot.h"

namespace
{
// Reads the switch's raw value, so any nonzero value counts as on.
bool isOn(AudioPluginAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue(id)->load() != 0.0f;
}
} // namespace

SpinRenderer::SpinRenderer(const RenderOptions& o)
    : options(o)
{
    namespace ids = ParameterIds;
    // A processor that lives only for this constructor: it is configured as each hit's processor
    // will be, so the folders and switches read here match what the render uses.
    AudioPluginAudioProcessor processor;
    // The notes of this one configuration start the warning list; the configurations made in run
    // drop theirs, so each note appears once.
    warnings = HitRenderer::configure(processor, options);
    sampleRoot = processor.sampleLayers.getSampleRoot();
    const auto& root = sampleRoot;
    rootFolders = LibraryFolders::sampleFolders(root);
    // Checked before any folder is resolved, since a layer without --folderN falls back to the
    // first top-level folder.
    if (rootFolders.isEmpty())
        throw RenderError(RenderError::unreadableInput,
                          "the sample root " + MessageText::quoted(root) +
                              " holds no folders (pellinax-kit install puts a starter kit there)");

    // Layers go in ascending order because a locked layer copies the folder already set for the
    // one before it; with both locks on, layer 3 takes layer 2's folder, which is layer 1's.
    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        // A layer is held when the options hold it or its hold switch is on.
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
            // Without --folderN a layer draws from the first top-level folder of the sample root.
            folders[index] = options.folders[index].isNotEmpty()
                                 ? folderNamed(options.folders[index], n)
                                 : rootFolders.getFirst();
        }
    }

    // A clock seed is kept in seed as well, so getSeed can report it and the same batch can be
    // drawn again.
    seed = options.seed ? *options.seed : juce::Time::currentTimeMillis();
    // The shapes follow a random sequence of their own, so that a seed picks the same samples
    // with or without --vary.
    shapeRandom.setSeed(seed ^ 0x5ba9e5);

    std::array<SpinPicker::Layer, 3> layers;
    for (std::size_t n = 0; n < 3; ++n)
    {
        layers[n].held = held[n];
        layers[n].file = options.layerFiles[n];
        // A held layer gets no choices; the picker returns its own file instead.
        if (!held[n])
            layers[n].choices = SampleRoot::samplesIn(folders[n]);
    }
    // The picker follows the same seed, so a given seed and options give the same files.
    picker = std::make_unique<SpinPicker>(std::move(layers), seed);
}

// Tries an exact match among the top-level folder names first, then a relative path below each
// library folder; a name starting with / or holding .. skips that second step, and the error lists
// the top-level names only.
juce::File SpinRenderer::folderNamed(const juce::String& name, int layer) const
{
    for (const auto& folder : rootFolders)
        if (folder.getFileName() == name)
            return folder;
    // A folder at any depth, by its path below the sample root or a library folder.
    if (!name.startsWith("/") && !name.contains(".."))
        for (const auto& library : LibraryFolders::allLibraries(sampleRoot))
            if (const auto folder = library.getChildFile(name); folder.isDirectory())
                return folder;

    juce::StringArray names;
    for (const auto& folder : rootFolders)
        names.add(folder.getFileName());
    throw RenderError(RenderError::badArguments,
                      "--folder" + juce::String(layer + 1) + ": no folder " +
                          MessageText::quoted(name) + " in " + MessageText::quoted(sampleRoot) +
                          " (there are: " + names.joinIntoString(", ") + ")");
}

void SpinRenderer::loadPicks(AudioPluginAudioProcessor& processor,
                             const std::array<juce::File, 3>& picks,
                             juce::StringArray& problems) const
{
    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        // A held layer keeps the sample the options gave it; so does a layer whose folder
        // holds no files.
        if (held[index] || picks[index] == juce::File() ||
            picks[index] == options.layerFiles[index])
            continue;
        // A failed load is collected rather than thrown, so the layer keeps what it had and the
        // hit still renders; addIfNotAlreadyThere keeps a single message when the factory runs
        // more than once for one hit.
        const auto error = processor.loadSample(n, picks[index], false);
        if (error.isNotEmpty())
            problems.addIfNotAlreadyThere("layer " + juce::String(n + 1) +
                                          " kept its sample: " + error);
    }
    // Called once after all three loads, before the processor is returned for rendering.
    processor.sampleLayers.handlePendingWork();
}

juce::String SpinRenderer::hitName(int hit) const
{
    // At least three digits, more when the count needs them, so the names sort in order: a spin of
    // 50 gives hit-007, one of 1500 gives hit-0007.
    const int digits = std::max(3, static_cast<int>(juce::String(options.spinCount).length()));
    return "hit-" + juce::String(hit).paddedLeft('0', digits);
}

void SpinRenderer::refuseEarlierHits(const juce::File& folder) const
{
    // An earlier batch in the same folder is the user's work: it is replaced only on request.
    juce::StringArray existing;
    // Looks only for the names this spin would write, hits 1 to spinCount as .wav and .preset;
    // other files in the folder are ignored.
    for (int hit = 1; hit <= options.spinCount; ++hit)
        for (const char* extension : {".wav", ".preset"})
            if (const auto file = folder.getChildFile(hitName(hit) + extension); file.exists())
                existing.add(file.getFileName());
    if (existing.isEmpty() || options.overwrite)
        return;

    // With three clashing files the message names the first and adds "and 2 more".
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
    // createDirectory succeeds for a folder that already exists, so only a file in the way or a
    // folder that cannot be made fails here.
    if (folder.existsAsFile() || !folder.createDirectory())
        throw RenderError(RenderError::unwritableOutput,
                          "cannot use " + MessageText::quoted(folder) + " as the output folder");
    // Checked before the first hit, so a refusal leaves the folder untouched.
    refuseEarlierHits(folder);

    const auto events = BlockPlayer::singleNote(options.note);
    for (int hit = 1; hit <= options.spinCount; ++hit)
    {
        // Drawn outside the factory, so every processor built for this hit loads the same files.
        const auto picks = picker->next();
        juce::StringArray problems;
        std::optional<std::vector<std::pair<juce::String, float>>> shapes;
        const auto makeProcessor = [&]
        {
            auto processor = std::make_unique<AudioPluginAudioProcessor>();
            HitRenderer::configure(*processor, options); // its notes were given at the start
            loadPicks(*processor, picks, problems);
            // The shapes are drawn once per hit, around the values the options give.
            if (!shapes)
                shapes = options.vary.draw(processor->parameters, held, shapeRandom);
            // If the factory runs again for this hit, the shapes from its first run are reused, so
            // shapeRandom moves on once per hit and every processor of the hit sounds alike.
            for (const auto& [id, value] : *shapes)
            {
                auto* parameter = processor->parameters.getParameter(id);
                // The drawn values are in each parameter's own range and are converted to the
                // normalized value setValueNotifyingHost takes.
                parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
            }
            return processor;
        };

        const auto name = hitName(hit);
        const auto wav = folder.getChildFile(name + ".wav");
        // The WAV is written before the preset, and the preset is taken from the processor the
        // render used.
        auto outcome = RenderJob::renderToWav(makeProcessor, events, options, wav);
        try
        {
            HitRenderer::writePreset(*outcome.processor, folder.getChildFile(name + ".preset"));
        }
        catch (const RenderError&)
        {
            wav.deleteFile(); // a hit is its sound and its preset, or nothing
            throw;
        }

        problems.addArray(outcome.warnings);
        // Zero measured frames marks a silent hit; the hit is kept and only reported.
        if (outcome.level.frames == 0)
            problems.add("the hit is silent");
        for (const auto& problem : problems)
            warnings.add(wav.getFileName() + ": " + problem);
        // Progress is reported only once both files of the hit exist.
        if (progress != nullptr)
            progress(hit, wav);
    }

    // Reported once after the batch, since the picker only knows the folders ran out after it has
    // begun to repeat.
    if (const auto combinations = picker->combinationsBeforeRepeating(); combinations > 0)
        warnings.add("the folders hold only " +
                     juce::String(static_cast<juce::int64>(combinations)) +
                     " combinations of three files: later hits repeat earlier ones");
}
