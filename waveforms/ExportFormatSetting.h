#pragma once

#include "WavExport.h"

#include <optional>

/** The sample format exports are written in, as the user last picked it: remembered for every
    instance and session in a small file beside the presets, written through ReplacingFile. A
    missing or unreadable file means the default format. */
class ExportFormatSetting
{
public:
    /** file: where the choice is kept; no file keeps it for this object's life only. */
    explicit ExportFormatSetting(juce::File file);

    /** The format last picked, read afresh (another instance may have changed it). */
    WavExport::Format get() const;

    /** Remembers the format. Returns an empty string, or why it could not be saved (it is
        still used until this object goes). */
    juce::String set(WavExport::Format format);

private:
    const juce::File file;
    std::optional<WavExport::Format> unsaved;
};
