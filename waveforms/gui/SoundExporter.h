#pragma once

#include "../OfflineRender.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** What the export actions of the four waveform views share: the render target, the name of
    the current preset, the folder that sounds dragged out of the window are written to, and
    where failures are told to the user. */
struct ExportContext
{
    OfflineRenderTarget renderTarget;
    std::function<juce::String()> presetName;
    juce::File exportsFolder;
    std::function<void(const juce::String& message)> onError;
    /** The sample file name (with extension) that layer 0, 1 or 2 adds to an export's name:
        empty for a layer that is empty or switched off. */
    std::function<juce::String(int layer)> sampleName;
};

/** The export of one sound, the whole hit or one layer, as a 16-bit stereo WAV file at the
    rate the engine renders at: to a file chosen in the save dialog (the export button), or to
    a new file in the exports folder (a drag out of the window). Message thread. */
class SoundExporter
{
public:
    /** layer: 0 to 2 for a layer, none for the whole hit. */
    SoundExporter(ExportContext& context, std::optional<int> layer);

    /** The export button's action: says at once when there is nothing to export; else asks
        for a file in the save dialog and, once the user has chosen one, renders the sound and
        writes it there. */
    void exportWithDialog();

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

    /** The first free "<name> <k>.wav" in the folder, k counting from 1. */
    static juce::File nextFreeFile(const juce::File& folder, const juce::String& name);

private:
    RenderedSound render();
    bool write(const RenderedSound& sound, const juce::File& file);
    void report(const juce::String& message) const;
    void launchSaveDialog(std::function<void(const juce::File&)> answer);

    ExportContext& context;
    const std::optional<int> layer;
    std::unique_ptr<juce::FileChooser> exportChooser;

    JUCE_DECLARE_NON_COPYABLE(SoundExporter)
};
