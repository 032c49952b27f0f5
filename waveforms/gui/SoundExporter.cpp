/*
 * Exports one sound, the hit or a layer, either through a format menu and a save dialog or
 * straight into a numbered file for dragging out. render produces the sound and reports silence
 * itself. write and exportToNewFile lower the sound with ExportLevel before writing it in the
 * remembered format. Errors go through report to the context's onError, and lowering notices to
 * onNotice. The dialog path is asynchronous: the rendered sound travels in a shared pointer
 * through the menu and dialog callbacks, and the alive token lets a late menu answer do nothing.
 */
#include "SoundExporter.h"

#include "../ExportLevel.h"
#include "../WavExport.h"

#include "../../files/DragOutRenders.h"

#include <iterator>

namespace
{
// Save mode, files may be chosen, and the dialog asks before replacing an existing file.
constexpr int saveDialogFlags = juce::FileBrowserComponent::saveMode |
                                juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::warnAboutOverwriting;

/** The folder the last export was saved in, for every window while the host runs. */
juce::File& lastExportFolder()
{
    // A single folder shared by every exporter; it starts as an empty File, which is not a
    // directory, so the first dialog falls back to the exports folder.
    static juce::File folder;
    return folder;
}
} // namespace

SoundExporter::SoundExporter(ExportContext& exportContext, std::optional<int> layerIndex)
    : context(exportContext)
    , layer(layerIndex)
    , formatSetting(exportContext.formatSettingFile)
{
}

juce::String SoundExporter::suggestedName() const
{
    // A missing or blank preset name falls back to the fixed name.
    auto name = context.presetName != nullptr ? context.presetName().trim() : juce::String();
    if (name.isEmpty())
        name = "Pellinax";
    // Layers are stored from 0 but named from 1: layer 1 of preset "Deep Kick" gives "Deep Kick
    // layer 2".
    if (layer)
        name << " layer " << (*layer + 1);
    return juce::File::createLegalFileName(name);
}

juce::String SoundExporter::dialogFileName() const
{
    auto name = suggestedName();
    juce::StringArray samples;
    // The hit collects all three sample names, a layer only its own; for layer 1 with sample
    // "S1.wav" the result is "Deep Kick layer 2 - S1".
    for (int n = 0; n < 3; ++n)
        if ((!layer || *layer == n) && context.sampleName != nullptr)
            samples.add(juce::File::createFileWithoutCheckingPath(context.sampleName(n))
                            .getFileNameWithoutExtension());
    // Empty or switched-off layers give empty names, which are dropped so no stray " + " or " - "
    // appears.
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
    // The remembered folder may have been deleted since, or never set.
    if (!folder.isDirectory())
    {
        folder = context.exportsFolder;
        folder.createDirectory(); // a dialog cannot start in a folder that does not exist
    }
    return {title, folder.getChildFile(dialogFileName() + ".wav")};
}

void SoundExporter::exportWithDialog(juce::Component* button)
{
    // Rendered first, so that nothing to export is said before the user is asked anything;
    // the sound written is the one rendered at the click (rendering again would not give the
    // same sound: the engine's filters carry their state from one render to the next).
    auto sound = std::make_shared<RenderedSound>(render());
    // render has already reported the silence, so there is nothing more to do.
    if (sound->isSilent())
        return;

    // The weak token, rather than this, decides whether the exporter still exists when the menu
    // answers.
    auto chosen = [this, sound, token = std::weak_ptr<bool>(alive)](
                      std::optional<WavExport::Format> format)
    {
        if (token.expired() || !format)
            return;
        // The setting is written only when the pick differs; failing to remember it is reported,
        // but the export still goes ahead in the picked format.
        if (*format != formatSetting.get())
            if (const auto error = formatSetting.set(*format); error.isNotEmpty())
                report("The sample format could not be remembered: " + error);

        auto answer = [this, sound](const juce::File& file)
        {
            if (file == juce::File())
                return; // cancelled
            // Only a confirmed file updates the folder the next dialog starts in.
            lastExportFolder() = file.getParentDirectory();
            write(*sound, file);
        };
        if (askForFile != nullptr)
            askForFile(std::move(answer));
        else
            launchSaveDialog(std::move(answer));
    };
    if (askForFormat != nullptr)
        askForFormat(formatSetting.get(), std::move(chosen));
    else
        launchFormatMenu(button, formatSetting.get(), std::move(chosen));
}

void SoundExporter::launchFormatMenu(juce::Component* button, WavExport::Format current,
                                     std::function<void(std::optional<WavExport::Format>)> answer)
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Export " + whatIsExported().toLowerCase() + " as WAV");
    // Item ids start at 1 because showMenuAsync reports 0 for a dismissed menu; id k stands for
    // allFormats[k - 1].
    int id = 1;
    for (const auto format : WavExport::allFormats)
        menu.addItem(id++, WavExport::nameOf(format), true, format == current);

    auto options = juce::PopupMenu::Options();
    // Without a button, as from a test or another caller, the menu opens at the mouse.
    options = button != nullptr ? options.withTargetComponent(button) : options.withMousePosition();
    menu.showMenuAsync(options,
                       [answer = std::move(answer)](int result)
                       {
                           // Any result outside 1 to the number of formats, including 0 for
                           // dismissal, answers with no format.
                           if (result < 1 ||
                               result > static_cast<int>(std::size(WavExport::allFormats)))
                               answer(std::nullopt);
                           else
                               answer(WavExport::allFormats[result - 1]);
                       });
}

juce::String SoundExporter::whatIsExported() const
{
    return layer ? "Layer " + juce::String(*layer + 1) : juce::String("The hit");
}

juce::String SoundExporter::keepBelowFullScale(RenderedSound& sound) const
{
    // The adjustment is applied to the audio in place; only a lowered sound produces a message.
    const auto adjustment = ExportLevel::keepBelowFullScale(sound.audio);
    return adjustment.lowered() ? ExportLevel::describe(adjustment, whatIsExported())
                                : juce::String();
}

void SoundExporter::launchSaveDialog(std::function<void(const juce::File&)> answer)
{
    // A new dialog replaces (and so closes) one still open from an earlier click; the answer
    // never arrives after this exporter is gone, since the dialog goes with it.
    const auto request = dialogRequest();
    // Assigning the new chooser destroys any earlier one, which is what closes a dialog left open.
    exportChooser = std::make_unique<juce::FileChooser>(request.title, request.initialFile, "*.wav",
                                                        true, false, nullptr);
    exportChooser->launchAsync(saveDialogFlags,
                               [answer = std::move(answer)](const juce::FileChooser& chooser)
                               { answer(chooser.getResult()); });
}

bool SoundExporter::exportTo(const juce::File& file)
{
    // Checked before rendering, so a cancelled dialog renders nothing.
    if (file == juce::File())
        return false; // cancelled

    auto sound = render();
    if (sound.isSilent())
        return false;
    return write(sound, file);
}

bool SoundExporter::write(RenderedSound sound, const juce::File& file)
{
    // The sound arrives by value, so lowering changes this copy only and the shared rendered sound
    // stays as it was.
    const auto lowered = keepBelowFullScale(sound);
    const auto error = WavExport::write(sound, file, formatSetting.get());
    if (error.isNotEmpty())
    {
        report(error);
        return false;
    }
    // The lowering notice is sent only after the file was written successfully.
    if (lowered.isNotEmpty() && context.onNotice != nullptr)
        context.onNotice(lowered);
    return true;
}

juce::File SoundExporter::exportToNewFile()
{
    auto sound = render();
    if (sound.isSilent())
        return {};
    // Lowered like an export, without a message box in the middle of the drag.
    keepBelowFullScale(sound);

    const auto folder = context.exportsFolder;
    // createDirectory also succeeds when the folder already exists, so only a real failure stops
    // the drag.
    if (const auto created = folder.createDirectory(); created.failed())
    {
        report("Cannot create the folder \"" + folder.getFullPathName() +
               "\": " + created.getErrorMessage());
        return {};
    }

    // With "Deep Kick 1.wav" already present, the drag writes "Deep Kick 2.wav".
    const auto file = nextFreeFile(folder, suggestedName());
    const auto error =
        WavExport::write(sound, file, formatSetting.get(), DragOutRenders::dragOutComment);
    if (error.isNotEmpty())
    {
        report(error);
        return {};
    }
    return file;
}

juce::File SoundExporter::nextFreeFile(const juce::File& folder, const juce::String& name)
{
    // Counts up until a name is unused; nothing is created here, so the name is free only when
    // checked.
    for (int k = 1;; ++k)
    {
        const auto file = folder.getChildFile(name + " " + juce::String(k) + ".wav");
        if (!file.exists())
            return file;
    }
}

RenderedSound SoundExporter::render()
{
    // A layer index selects that layer's render; no index renders the whole hit.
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
    // Without an onError handler, the message is dropped.
    if (context.onError != nullptr)
        context.onError(message);
}
