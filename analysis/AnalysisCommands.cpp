/*
 * Implements the command-line commands. Each path is resolved against the working folder, and its
 * analysis comes from analysisOf: a stored entry when the store finds one for the file's current
 * stamp, otherwise a fresh read that is then stored when the stamp is valid. Rows go to out as
 * tab-separated text. A file that fails sends its reason to err and turns the exit status to 1,
 * but the remaining files are still processed. similar also collects the store's analysed entries
 * into SimilarSounds and prepares it before asking for the nearest sounds.
 */
#include "AnalysisCommands.h"

#include "SimilarSounds.h"

#include "../sample_library/SampleFile.h"

#include <cmath>

namespace
{
/** The analysis of a file named on the command line (relative to the working folder), from
    the store when it holds it unchanged. */
std::optional<FileAnalysis::Analysis> analysisOf(const juce::File& file, const SampleFile& reader,
                                                 MeasurementStore* store, std::ostream& err)
{
    const auto stamp = FileStamp::of(file);
    std::optional<MeasurementStore::Entry> entry;
    if (store != nullptr)
        entry = store->find(file, stamp);
    if (!entry)
    {
        // A fresh entry starts with no analysis and an empty error, and ofFile fills in the error
        // when the read fails.
        entry = MeasurementStore::Entry{file, stamp, std::nullopt, {}};
        entry->analysis = FileAnalysis::ofFile(reader, file, entry->error);
        // The entry is stored whether or not the analysis succeeded, as long as the stamp is
        // valid, so a later command gets the same failure and reason without reading the file
        // again.
        if (store != nullptr && stamp.valid)
            store->put(*entry);
    }
    if (!entry->analysis)
        err << (entry->error.isNotEmpty() ? entry->error
                                          : file.getFullPathName() + " cannot be read")
            << "\n";
    return entry->analysis;
}

juce::File fileNamed(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

juce::String number(double value, int decimals)
{
    // Any value that is not finite prints as -inf, for example the loudness of a sample that has
    // no measured loudness. Otherwise number(0.12345, 3) gives 0.123.
    return std::isfinite(value) ? juce::String(value, decimals) : juce::String("-inf");
}
} // namespace

namespace AnalysisCommands
{
int measure(const juce::StringArray& paths, MeasurementStore* store, std::ostream& out,
            std::ostream& err)
{
    const SampleFile reader;
    int status = 0;
    // The columns of this header must stay in the same order as the values written in each row
    // below.
    out << "path\ttype\tlength\tpeak\tloudness\tbrightness\tlow\tmid\thigh\tattack\tdecay\t"
           "flatness\tpitch\n";
    for (const auto& path : paths)
    {
        const auto file = fileNamed(path);
        const auto analysis = analysisOf(file, reader, store, err);
        if (!analysis)
        {
            // Once set, the status stays 1, and the loop goes on to the remaining paths.
            status = 1;
            continue;
        }
        const auto& m = analysis->measurements;
        out << file.getFullPathName() << "\t" << SoundTypes::name(analysis->type) << "\t"
            << number(m.lengthSeconds, 4) << "\t" << number(m.peakDecibels, 2) << "\t"
            << number(m.loudnessLufs, 2) << "\t" << number(m.centroidHz, 1) << "\t"
            << number(m.lowShare, 3) << "\t" << number(m.midShare, 3) << "\t"
            << number(m.highShare, 3) << "\t" << number(m.attackSeconds, 4) << "\t"
            << number(m.decaySeconds, 4) << "\t" << number(m.flatness, 3) << "\t"
            << number(m.pitchHz, 1) << "\n";
    }
    return status;
}

int type(const juce::StringArray& paths, MeasurementStore* store, std::ostream& out,
         std::ostream& err)
{
    const SampleFile reader;
    int status = 0;
    for (const auto& path : paths)
    {
        const auto file = fileNamed(path);
        if (const auto analysis = analysisOf(file, reader, store, err))
            out << SoundTypes::name(analysis->type) << "\t" << file.getFullPathName() << "\n";
        else
            status = 1;
    }
    return status;
}

int similar(const juce::String& path, MeasurementStore& store, std::ostream& out, std::ostream& err,
            int count, const std::function<bool(const juce::File&)>& isCandidate)
{
    const SampleFile reader;
    const auto file = fileNamed(path);
    const auto analysis = analysisOf(file, reader, &store, err);
    if (!analysis)
        return 1;
    SimilarSounds sounds;
    // Candidates come from every analysed entry in the store, filtered only when isCandidate is
    // given. The queried file may itself be among them, because analysisOf has just stored it, so
    // the file is passed to nearest as well.
    store.forEach(
        [&](const MeasurementStore::Entry& entry)
        {
            if (entry.analysis && (isCandidate == nullptr || isCandidate(entry.file)))
                sounds.add(entry.file, *entry.analysis);
        });
    // prepare comes after the last add and before nearest, the same order publish keeps in
    // LibraryAnalysis.
    sounds.prepare();
    for (const auto& neighbour : sounds.nearest(*analysis, count, file))
        out << SoundTypes::name(neighbour.type) << "\t" << neighbour.file.getFullPathName() << "\n";
    // The command succeeds even when nothing was found near the file.
    return 0;
}
} // namespace AnalysisCommands
