#pragma once

#include <juce_core/juce_core.h>

/** The sample formats Pellinax reads, and how a file's format is told.

    A file is listed as a sample by its extension (".wav", ".wave", ".aif", ".aiff", ".flac",
    ".ogg", in any case), so that a folder is listed without opening its files; it is read as
    the format its first bytes show, whatever its extension says (libraries hold AIFF files
    named ".wav"). Any thread. */
namespace SampleFormats
{
enum class Kind
{
    unknown,
    wav,  // RIFF, RF64 or BW64 with a WAVE form
    aiff, // FORM with an AIFF or AIFC form
    flac, // "fLaC", possibly after an ID3v2 tag
    ogg   // an Ogg stream ("OggS"); Pellinax reads Vorbis in it
};

/** True for a name a browser lists: one of the extensions above, in any case. */
bool hasSampleExtension(const juce::String& fileName);

/** The extensions, for messages: ".wav, .wave, .aif, .aiff, .flac or .ogg". */
juce::String extensionsText();

/** The format the stream's first bytes show. Reads at most a few dozen bytes from the
    stream's current position and leaves it anywhere. */
Kind detect(juce::InputStream& in);

/** The format a file's extension promises (Kind::unknown for another extension). */
Kind kindOfExtension(const juce::String& fileName);

/** The format's name for people: "WAV", "AIFF", "FLAC", "Ogg Vorbis", or "unknown". */
juce::String nameOf(Kind kind);
} // namespace SampleFormats
