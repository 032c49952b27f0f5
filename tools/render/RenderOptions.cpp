/*
 * Turns the command-line arguments into RenderOptions in one pass and throws
 * RenderError::badArguments on the first unusable option. Checks across options (the output,
 * --midi against --spin, options that only --spin takes) run after the loop, once every argument
 * is known. useLibraries then registers the --library folders for the process. It also replaces
 * each layer argument that is a bare sample name with the file it finds. layerFiles should
 * therefore be read only after useLibraries has run.
 */
#include "RenderOptions.h"

#include "processor/DataLocations.h"
#include "sample_library/LibraryFolders.h"
#include "sample_library/SampleRoot.h"

#include "RenderError.h"

#include "files/MessageText.h"

#include <cstdlib>

namespace
{
// Marked noreturn so the parsers that call it need no value after a failure.
[[noreturn]] void fail(const juce::String& message)
{
    throw RenderError(RenderError::badArguments, message);
}

// Requires strtod to consume the whole trimmed text: "3.5" passes, while "3.5x", an empty string,
// infinity and NaN all fail.
double parseNumber(const juce::String& option, const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    char* end = nullptr;
    const double value = std::strtod(utf8.c_str(), &end);
    if (utf8.empty() || end != utf8.c_str() + utf8.size() || !std::isfinite(value))
        fail(option + " needs a number, not " + MessageText::quoted(text, 60));
    return value;
}

// Goes through parseNumber, so "1e3" is accepted as 1000 while "2.5" is refused. The range is
// checked before the cast, so the cast to int cannot overflow.
int parseWhole(const juce::String& option, const juce::String& text, int lowest, int highest)
{
    const double value = parseNumber(option, text);
    if (value != std::floor(value) || value < lowest || value > highest)
        fail(option + " must be a whole number from " + juce::String(lowest) + " to " +
             juce::String(highest) + ", not " + MessageText::quoted(text, 60));
    return static_cast<int>(value);
}

// A relative path is resolved against the current working directory; an absolute path is kept as
// given.
juce::File fileArgument(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}
} // namespace

const char* RenderOptions::usage()
{
    return R"(usage:
  pellinax-render --layer1 FILE --layer2 FILE --layer3 FILE [options] -o OUT.wav
  pellinax-render --midi PATTERN.mid [--layerN FILE]... [options] -o OUT.wav
  pellinax-render --spin N [--folder1 NAME] [--folder2 NAME] [--folder3 NAME]
                  [--hold LAYER]... [--seed S] [options] -o FOLDER

Renders Pellinax drum hits to WAV files without a host: one hit from three sample files, a
MIDI pattern played with a designed hit, or N random hits from the sample folders, each
with a .preset file the plug-in can load.

options:
  --layer1/2/3 FILE     a sample file for a layer (.wav, .aif, .aiff, .flac, .ogg; a layer
                        without one stays empty), or a sample's name, found in the sample
                        root and the library folders
  --preset NAME|FILE    start from a preset (a name in the preset folder, or a file); its
                        layers' samples are found in the sample root
  --set "ID=VALUE"      set a parameter in its own range, e.g. --set "Pitch 1=3.5"
                        (switches take 0 or 1); repeatable; --list-parameters shows them
  --note N              MIDI note to play (default 60; matters with "Pitch Tracking" on)
  --peak DB|none        bring each file's true peak (4x oversampled) to DB dBTP, from -60
                        to 0, by moving "Master Gain" (in its 0.01 steps, so the peak lands
                        up to 0.025 dB below DB; the preset keeps the new value); "none"
                        keeps the plug-in's level. Default: -1 for --spin, none otherwise
  --rate HZ             sample rate to render at (default 44100)
  --block N             block size (default 512)
  --bits 16|24|32       WAV sample format (default 24; 32 is float). A 16- or 24-bit file
                        that would clip is written clipped, and the renderer says so
  --sample-root DIR     the folder of sample folders (default: Pellinax/Samples in your
                        documents folder)
  --library DIR         a library folder for this run, searched after the sample root and
                        the saved library folders (repeatable); --layerN NAME, --folderN
                        and the preset's samples are found there too
  -o, --output PATH     the WAV file, or for --spin the folder of hits

MIDI options:
  --midi FILE           play a standard MIDI file through the instrument: every note-on of
                        every track and channel starts the hit at its sample, with the
                        file's tempo map, and "Pitch Tracking" follows the notes as in the
                        plug-in. Note-offs are delivered too; controllers, pitch bend and
                        system-exclusive messages are not (a VST3 host does not send them as
                        events). The WAV starts at the file's time zero and ends when the
                        last hit has ended

spin options:
  --spin N              render N random hits: hit-001.wav, hit-001.preset, ...
  --folderN NAME        the folder layer N picks from (default: the first folder); with
                        "Lock 1" on (the default) layer 2 follows layer 1's folder, with
                        "Lock 2" on layer 3 follows layer 2's
  --hold N              layer N keeps its sample (the file given by --layerN)
  --seed S              the random seed; the same seed gives the same hits
  --overwrite           replace the hit files of an earlier spin in the folder (without
                        it, a folder holding any of them is refused)
  --vary "NAME=AMOUNT"  each hit also draws the parameters NAME covers within +-AMOUNT of
                        their value (as given by --set, --preset or the default), as the
                        plug-in's spin does with its amounts. NAME is "Pitch N" (AMOUNT in
                        semitones, up to 12), "Decay N" (the decay and release times, up to
                        1 on their 0-1 scale), "Filter N" (up to 1) or "Gain N" (dB, up to
                        24), N a layer 1-3 or 4 for the hit; a held layer keeps its shape.
                        Repeat it for several, e.g. --vary "Pitch 1=2" --vary "Decay 4=0.1".
                        The hits' presets keep the drawn values

  A batch never repeats the same three files (in any order) while the folders hold a
  combination it has not used, and layers that draw from one folder take different files
  while it holds enough of them (a held layer's file counts as taken). The plug-in's spin
  does the same over its last 20 spins.

exit codes: 0 done, 1 bad arguments, 2 an input cannot be read, 3 the output cannot be written
)";
}

RenderOptions RenderOptions::parse(const juce::StringArray& arguments)
{
    RenderOptions options;
    // The value lambda advances i itself, so an option's value is never read as an option.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Consumes the next argument. If the option is the last one, it fails with, for example,
        // "--rate needs a value".
        const auto value = [&]() -> juce::String
        {
            if (i + 1 >= arguments.size())
                fail(argument + " needs a value");
            return arguments[++i];
        };

        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--list-parameters")
            options.listParameters = true;
        else if (argument.startsWith("--layer") && argument.length() == 8)
        {
            const int layer = parseWhole(argument, argument.substring(7), 1, 3);
            // The typed text is kept verbatim for useLibraries' name lookup. layerFiles holds the
            // text resolved against the working directory, which useLibraries may later replace.
            const auto& typed = value();
            options.layerArguments[static_cast<std::size_t>(layer - 1)] = typed;
            options.layerFiles[static_cast<std::size_t>(layer - 1)] = fileArgument(typed);
        }
        else if (argument.startsWith("--folder") && argument.length() == 9)
        {
            // Same scheme as --layerN: the ninth character picks the folder, 1 to 3.
            const int layer = parseWhole(argument, argument.substring(8), 1, 3);
            options.folders[static_cast<std::size_t>(layer - 1)] = value();
        }
        else if (argument == "--preset")
            options.preset = value();
        else if (argument == "--set")
        {
            // Only the first '=' splits, so "Pitch 1=3.5" gives ID "Pitch 1" and value "3.5", and
            // a value may itself contain '='.
            const auto pair = value();
            if (!pair.containsChar('='))
                fail("--set takes \"ID=VALUE\", not " + MessageText::quoted(pair, 60));
            const auto id = pair.upToFirstOccurrenceOf("=", false, false).trim();
            // A repeated ID keeps its first place in settingOrder.
            options.settingOrder.addIfNotAlreadyThere(id);
            options.settings.set(id, pair.fromFirstOccurrenceOf("=", false, false).trim());
        }
        else if (argument == "--note")
        {
            options.note = parseWhole(argument, value(), 0, 127);
            // Recorded so that the check after the loop can refuse --note together with --midi.
            options.noteGiven = true;
        }
        else if (argument == "--midi")
            options.midiFile = fileArgument(value());
        else if (argument == "--peak")
        {
            const auto text = value();
            // Set even for "none", so an explicit none stops --spin's default of -1 from applying
            // after the loop.
            options.peakGiven = true;
            if (text.trim().equalsIgnoreCase("none"))
                options.peakDecibels.reset();
            else
            {
                const double decibels = parseNumber(argument, text);
                if (decibels < -60.0 || decibels > 0.0)
                    fail("--peak takes a level from -60 to 0 dBTP, or none, not " + text);
                options.peakDecibels = decibels;
            }
        }
        else if (argument == "--rate")
            options.sampleRate = parseWhole(argument, value(), 8000, 384000);
        else if (argument == "--block")
            options.blockSize = parseWhole(argument, value(), 1, 65536);
        else if (argument == "--bits")
        {
            // parseWhole accepts 16 to 32, then anything but the three formats is refused.
            options.bits = parseWhole(argument, value(), 16, 32);
            if (options.bits != 16 && options.bits != 24 && options.bits != 32)
                fail("--bits must be 16, 24 or 32");
        }
        else if (argument == "-o" || argument == "--output")
            options.output = fileArgument(value());
        else if (argument == "--sample-root")
            options.sampleRoot = fileArgument(value());
        else if (argument == "--library")
        {
            const auto folder = fileArgument(value());
            // The folder must already exist when the arguments are parsed.
            if (!folder.isDirectory())
                fail("--library: " + folder.getFullPathName() + " is not a folder");
            options.libraries.add(folder);
        }
        else if (argument == "--spin")
            options.spinCount = parseWhole(argument, value(), 1, 100000);
        else if (argument == "--hold")
            options.held[static_cast<std::size_t>(parseWhole(argument, value(), 1, 3) - 1)] = true;
        else if (argument == "--overwrite")
            options.overwrite = true;
        else if (argument == "--vary")
        {
            const auto pair = value();
            // Without '=', this is the whole text. Parsing it first is harmless because the check
            // below also requires '='.
            const auto name = pair.upToFirstOccurrenceOf("=", false, false).trim();
            const auto known = SpinAmounts::parseName(name);
            if (!pair.containsChar('=') || !known)
                fail("--vary takes \"NAME=AMOUNT\" with NAME one of \"Pitch N\", \"Decay N\", "
                     "\"Filter N\", \"Gain N\" (N from 1 to 4), not " +
                     MessageText::quoted(pair, 60));
            const auto [family, slot] = *known;
            const double amount =
                parseNumber("--vary", pair.fromFirstOccurrenceOf("=", false, false));
            const double most = SpinAmounts::maximum(family);
            // Negative amounts are refused, as is anything above the family's maximum from
            // SpinAmounts::maximum.
            if (amount < 0.0 || amount > most)
                fail("--vary \"" + name + "\" takes an amount from 0 to " + juce::String(most) +
                     ", not " + juce::String(amount));
            options.vary.set(family, slot, static_cast<float>(amount));
        }
        else if (argument == "--seed")
        {
            const auto text = value().trim();
            // Leading minus signs are stripped before the digit check. The length limit of 18
            // keeps every accepted value below 10^18, inside the range of a 64-bit integer.
            if (text.isEmpty() || !text.trimCharactersAtStart("-").containsOnly("0123456789") ||
                text.length() > 18)
                fail("--seed needs a whole number, not " + MessageText::quoted(text, 60));
            options.seed = text.getLargeIntValue();
        }
        else
            fail("unknown option " + MessageText::quoted(argument, 60) + " (see --help)");
    }

    // Help and the parameter list skip every later check, including the need for an output.
    if (options.help || options.listParameters)
        return options;
    // A default-constructed File means that no -o or --output was given.
    if (options.output == juce::File())
        fail("no output given: add -o " +
             juce::String(options.spinCount > 0 ? "FOLDER" : "OUT.wav"));
    // --spin defaults to a -1 dBTP target unless --peak was given, even as "none".
    if (options.spinCount > 0 && !options.peakGiven)
        options.peakDecibels = -1.0;
    if (options.midiFile != juce::File())
    {
        if (options.spinCount > 0)
            fail("--midi and --spin cannot be combined");
        if (options.noteGiven)
            fail("--note has no effect with --midi: the notes come from the MIDI file");
    }
    // Outside --spin, the options that only --spin uses are refused rather than ignored.
    if (options.spinCount == 0)
    {
        for (std::size_t n = 0; n < 3; ++n)
            if (options.folders[n].isNotEmpty() || options.held[n])
                fail("--folderN and --hold belong to --spin");
        if (options.seed)
            fail("--seed belongs to --spin");
        if (options.overwrite)
            fail("--overwrite belongs to --spin (-o replaces a writable file anyway)");
        if (!options.vary.isOff())
            fail("--vary belongs to --spin");
    }
    return options;
}

void RenderOptions::useLibraries()
{
    for (const auto& library : libraries)
        LibraryFolders::addForThisProcess(library);

    // An explicit --sample-root wins over the default from DataLocations.
    const auto root = sampleRoot != juce::File() ? sampleRoot : DataLocations::sampleRoot();
    for (std::size_t n = 0; n < layerFiles.size(); ++n)
    {
        const auto& name = layerArguments[n];
        // Skips layers that were not given, arguments that already name an existing file, and
        // arguments holding a path separator, which are taken as paths rather than names.
        if (layerFiles[n] == juce::File() || layerFiles[n].existsAsFile() ||
            name.containsAnyOf("/\\"))
            continue;
        // The sample root's folders are searched first. Only if nothing is found there are the
        // libraries searched recursively, in order, for an exact file name with a sample
        // extension; the first match wins.
        auto found = SampleRoot::findIn(LibraryFolders::sampleFolders(root), name);
        for (const auto& library : LibraryFolders::allLibraries(root))
        {
            if (found != juce::File())
                break;
            for (const auto& entry : juce::RangedDirectoryIterator(
                     library, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
                if (entry.getFile().getFileName() == name &&
                    SampleRoot::isSampleFile(entry.getFile()))
                {
                    found = entry.getFile();
                    break;
                }
        }
        // When nothing matches, layerFiles keeps the path resolved against the working directory.
        if (found != juce::File())
            layerFiles[n] = found;
    }
}
