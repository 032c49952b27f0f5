#include "SoundExporter.h"

#include "../WavExport.h"

namespace
{
// Save mode, files may be chosen, and the dialog asks before replacing an existing file.
constexpr int saveDialogFlags = juce::FileBrowserComponent::saveMode |
                                juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::warnAboutOverwriting;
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

void SoundExporter::exportWithDialog()
{
    auto answer = [this](const juce::File& file) { exportTo(file); };
    if (askForFile != nullptr)
        askForFile(std::move(answer));
    else
        launchSaveDialog(std::move(answer));
}

void SoundExporter::launchSaveDialog(std::function<void(const juce::File&)> answer)
{
    // A new dialog replaces (and so closes) one still open from an earlier click; the answer
    // never arrives after this exporter is gone, since the dialog goes with it.
    const auto suggestion = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                .getChildFile(suggestedName() + ".wav");
    exportChooser = std::make_unique<juce::FileChooser>("Select a folder to save the sample",
                                                        suggestion, "*.wav", true, false, nullptr);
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
