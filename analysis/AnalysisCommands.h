#pragma once

#include "MeasurementStore.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <ostream>

/** The analysis as a command-line program offers it: each command writes its answer to out,
    a line per file that cannot be read to err (saying why), and returns the exit status (0,
    or 1 when any file could not be read). A store, when given, keeps what is measured and
    answers for files measured before. */
namespace AnalysisCommands
{
/** "measure FILE...": a header line, then per file its full path and every measurement,
    tab-separated: type, length (s), peak (dBFS), loudness (LUFS), brightness (Hz), low, mid
    and high shares, attack (s), decay to -40 dB (s), flatness, pitch (Hz, 0 when none). */
int measure(const juce::StringArray& paths, MeasurementStore* store, std::ostream& out,
            std::ostream& err);

/** "type FILE...": per file its type, a tab and its full path. */
int type(const juce::StringArray& paths, MeasurementStore* store, std::ostream& out,
         std::ostream& err);

/** "similar FILE": the 20 samples of the store nearest to the file, nearest first: type, a
    tab and the full path. When given, only stored samples for which isCandidate is true are
    considered (the files of the library). */
int similar(const juce::String& path, MeasurementStore& store, std::ostream& out, std::ostream& err,
            int count = 20, const std::function<bool(const juce::File&)>& isCandidate = nullptr);
} // namespace AnalysisCommands
