#pragma once

#include "../ExportFormatSetting.h"
#include "../OfflineRender.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** What the export actions of the four waveform views share: the render target, the name of
    the current preset, the folder that sounds dragged out of the window are written to, where
    failures and notices (a sound lowered so as not to clip) are told to the user, and where
    the chosen sample format is remembered. */
struct ExportContext
{
    OfflineRenderTarget renderTarget;
    std::function<juce::String()> presetName;
    juce::File exportsFolder;
    std::function<void(const juce::String& message)> onError;
    /** The sample file name (with extension) that layer 0, 1 or 2 adds to an export's name:
        empty for a layer that is empty or switched off. */
    std::function<juce::String(int layer)> sampleName;
    std::function<void(const juce::String& message)> onNotice;
    juce::File formatSettingFile; // none: the format is remembered for the window's life
};

/** The export of one sound, the whole hit or one layer, as a stereo WAV file at the rate the
    engine renders at, in the sample format the user picked (24-bit until then): to a file
    chosen in the save dialog (the export button), or to a new file in the exports folder (a
    drag out of the window). A sound whose true peak would exceed full scale is written lowered
    to -1 dBTP (ExportLevel), and the export button says by how much. Message thread. */
class SoundExporter
{
public:
    /** layer: 0 to 2 for a layer, none for the whole hit. */
    SoundExporter(ExportContext& context, std::optional<int> layer);

    /** The export button's action: offers the sample formats in a menu by the button (the one
        last picked ticked), then asks for a file in the save dialog and, once the user has
        chosen one, renders the sound and writes it there. The format picked is remembered. */
    void exportWithDialog(juce::Component* button = nullptr);

    /** What the save dialog shows: its title ("Export the hit", "Export layer 2") and the
        file it starts with, named after the preset and the samples, in the folder the last
        export went to (since the host started), else in the exports folder. */
    struct DialogRequest
    {
        juce::String title;
        juce::File initialFile;
    };
    DialogRequest dialogRequest() const;

    /** The file name an export is suggested as, without extension: the preset's name (or
        "Pellinax"), "layer n" for a layer, and the names of the samples heard, e.g.
        "Deep Kick - K1 + S1" or "Deep Kick layer 2 - S1". */
    juce::String dialogFileName() const;

    /** Renders the sound and writes it to the file, replacing it only once the new file is
        complete. No file (the dialog was cancelled) writes nothing. Returns true when the
        file was written; a failure or a silent sound writes nothing and is reported. */
    bool exportTo(const juce::File& file);

    /** Renders the sound into a new file in the exports folder, named after the preset and a
        counter, for dragging it out of the window. Returns the file, or no file when nothing
        was written (reported). */
    juce::File exportToNewFile();

    /** The name of the file a sound is first suggested as: "<preset>" for the hit, "<preset>
        layer <n>" for a layer, without extension. */
    juce::String suggestedName() const;

    /** Asks the user for the file to write and passes it on (no file when cancelled). The
        default shows the save dialog; a test answers in the user's place. */
    std::function<void(std::function<void(const juce::File&)> answer)> askForFile;

    /** Asks the user for the sample format, offering the current one, and passes the choice on
        (nothing when the menu was dismissed). The default shows the format menu; a test
        answers in the user's place. */
    std::function<void(WavExport::Format current,
                       std::function<void(std::optional<WavExport::Format>)> answer)>
        askForFormat;

    /** The sample format exports are written in now. */
    WavExport::Format currentFormat() const { return formatSetting.get(); }

    /** The first free "<name> <k>.wav" in the folder, k counting from 1. */
    static juce::File nextFreeFile(const juce::File& folder, const juce::String& name);

private:
    RenderedSound render();
    bool write(RenderedSound sound, const juce::File& file);
    void report(const juce::String& message) const;
    void launchSaveDialog(std::function<void(const juce::File&)> answer);
    void launchFormatMenu(juce::Component* button, WavExport::Format current,
                          std::function<void(std::optional<WavExport::Format>)> answer);
    juce::String whatIsExported() const;

    /** Lowers the sound when it would clip; returns what the user is told then, or nothing. */
    juce::String keepBelowFullScale(RenderedSound& sound) const;

    ExportContext& context;
    const std::optional<int> layer;
    ExportFormatSetting formatSetting;
    std::unique_ptr<juce::FileChooser> exportChooser;
    // Lets a menu's answer that arrives after this exporter has gone do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE(SoundExporter)
};
