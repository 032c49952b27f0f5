#include "SoundExporter.h"

#include "../WavExport.h"

namespace
{
// Save mode, files may be chosen, and the dialog asks before replacing an existing file.
constexpr int saveDialogFlags = juce::FileBrowserComponent::saveMode |
                                juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::warnAboutOverwriting;

/** The folder the last export was saved in, for every window while the host runs. */
juce::File& lastExportFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

SoundExporter::SoundExporter(ExportContext& exportContext, std::optional<int> layerIndex)
    : context(exportContext)
    , layer(layerIndex)
{
}

juce::String SoundExporter::suggestedName() const
{
    auto name = context.presetName != nullptr ? context.presetName().trim() : juce::String();
    if (name.isEmpty())
        name = "Pellinax";
    if (layer)
        name << " layer " << (*layer + 1);
    return juce::File::createLegalFileName(name);
}

juce::String SoundExporter::dialogFileName() const
{
    auto name = suggestedName();
    juce::StringArray samples;
    for (int n = 0; n < 3; ++n)
        if ((!layer || *layer == n) && context.sampleName != nullptr)
            samples.add(juce::File::createFileWithoutCheckingPath(context.sampleName(n))
                            .getFileNameWithoutExtension());
    samples.removeEmptyStrings();
    if (!samples.isEmpty())
        name << " - " << samples.joinIntoString(" + ");
    return juce::File::createLegalFileName(name);
}

SoundExporter::DialogRequest SoundExporter::dialogRequest() const
{
    const auto title =
        layer ? "Export layer " + juce::String(*layer + 1) : juce::String("Export the hit");
    auto folder = lastExportFolder();
    if (!folder.isDirectory())
    {
        folder = context.exportsFolder;
        folder.createDirectory(); // a dialog cannot start in a folder that does not exist
    }
    return {title, folder.getChildFile(dialogFileName() + ".wav")};
}

void SoundExporter::exportWithDialog()
{
    // Rendered first, so that nothing to export is said before the user picks a file for it;
    // the sound written is the one rendered at the click (rendering again would not give the
    // same sound: the engine's filters carry their state from one render to the next).
    auto sound = std::make_shared<RenderedSound>(render());
    if (sound->isSilent())
        return;

    auto answer = [this, sound](const juce::File& file)
    {
        if (file == juce::File())
            return; // cancelled
        lastExportFolder() = file.getParentDirectory();
        write(*sound, file);
    };
    if (askForFile != nullptr)
        askForFile(std::move(answer));
    else
        launchSaveDialog(std::move(answer));
}

void SoundExporter::launchSaveDialog(std::function<void(const juce::File&)> answer)
{
    // A new dialog replaces (and so closes) one still open from an earlier click; the answer
    // never arrives after this exporter is gone, since the dialog goes with it.
    const auto request = dialogRequest();
    exportChooser = std::make_unique<juce::FileChooser>(request.title, request.initialFile, "*.wav",
                                                        true, false, nullptr);
    exportChooser->launchAsync(saveDialogFlags,
                               [answer = std::move(answer)](const juce::FileChooser& chooser)
                               { answer(chooser.getResult()); });
}

bool SoundExporter::exportTo(const juce::File& file)
{
    if (file == juce::File())
        return false; // cancelled

    const auto sound = render();
    if (sound.isSilent())
        return false;
    return write(sound, file);
}

bool SoundExporter::write(const RenderedSound& sound, const juce::File& file)
{
    const auto error = WavExport::write(sound, file);
    if (error.isNotEmpty())
    {
        report(error);
        return false;
    }
    return true;
}

juce::File SoundExporter::exportToNewFile()
{
    const auto sound = render();
    if (sound.isSilent())
        return {};

    const auto folder = context.exportsFolder;
    if (const auto created = folder.createDirectory(); created.failed())
    {
        report("Cannot create the folder \"" + folder.getFullPathName() +
               "\": " + created.getErrorMessage());
        return {};
    }

    const auto file = nextFreeFile(folder, suggestedName());
    const auto error = WavExport::write(sound, file);
    if (error.isNotEmpty())
    {
        report(error);
        return {};
    }
    return file;
}

juce::File SoundExporter::nextFreeFile(const juce::File& folder, const juce::String& name)
{
    for (int k = 1;; ++k)
    {
        const auto file = folder.getChildFile(name + " " + juce::String(k) + ".wav");
        if (!file.exists())
            return file;
    }
}

RenderedSound SoundExporter::render()
{
    auto sound = layer ? OfflineRender::renderLayer(context.renderTarget, *layer)
                       : OfflineRender::renderHit(context.renderTarget);
    if (sound.isSilent())
        report(layer ? "Layer " + juce::String(*layer + 1) +
                           " is silent: there is nothing to export. Is it loaded and switched on?"
                     : juce::String("The hit is silent: there is nothing to export. Are its "
                                    "layers loaded and switched on?"));
    return sound;
}

void SoundExporter::report(const juce::String& message) const
{
    if (context.onError != nullptr)
        context.onError(message);
}
