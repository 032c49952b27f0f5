// pellinax-host: loads a VST3 or LV2 bundle through JUCE's hosting of that format, as a DAW
// does, without a display; prints its identity, buses and parameters, saves and restores its
// state and renders a note into a WAV file.

#include "../common/WavWriter.h"
#include "PluginHosting.h"
#include "Vst3Factory.h"

#include "files/InterruptCleanup.h"
#include "files/MessageText.h"
#include "files/RegularFile.h"
#include "files/ReplacingFile.h"
#include "files/SafeXml.h"

#include <iostream>
#include <optional>

namespace
{
// Printed for --help, and after the error message whenever parsing fails.
const char* const usage = R"(usage: pellinax-host [options] BUNDLE.vst3|BUNDLE.lv2

Loads a VST3 or LV2 bundle as a host does and prints its identity, buses and parameters (and
a VST3 module's factory).

options:
  --set NAME=TEXT      set a parameter from text in its own units (repeatable)
  --load-state FILE    restore a state written by --save-state (before --set)
  --save-state FILE    write the plug-in's state (after --set)
  --render FILE.wav    render one note into a WAV file
  --note N             MIDI note to render (default 60)
  --seconds S          length of the render (default 2)
  --rate HZ            sample rate (default 48000)
  --block N            block size (default 512)
  --bits 16|24|32      WAV sample format (default 24; 32 is float)
  --quiet              print nothing but errors

exit codes: 0 done, 1 bad arguments, 2 the bundle or the state cannot be loaded,
            3 an output cannot be written
)";

// The largest state file read: a host's wrapper around a plug-in's state.
constexpr juce::int64 maxStateBytes = 16 * 1024 * 1024;

// Filled by parse(); a default juce::File() in bundle, loadState, saveState or render means that
// option was not given.
struct Options
{
    juce::File bundle;
    // settings maps each name to its text, and settingOrder keeps the names in command-line order
    // for run(). A name given twice is listed twice but maps to its last text, so it is applied
    // twice with that text.
    juce::StringPairArray settings;
    juce::StringArray settingOrder;
    juce::File loadState, saveState, render;
    PluginHosting::RenderOptions renderOptions;
    int bits = 24;
    bool quiet = false;
};

// Returns the code so that callers can write `return fail(...)`.
int fail(const juce::String& message, int code)
{
    std::cerr << "pellinax-host: " << message << std::endl;
    return code;
}

/** The number a whole argument holds, or nothing ("12abc", "", "nan" are no numbers). */
std::optional<double> numberIn(const juce::String& text)
{
    // Leading whitespace is skipped, readDoubleValue moves end past what it reads, and only
    // whitespace may follow. " 48000 " gives 48000; "12abc" stops at 'a', the "abc" that remains
    // makes it no number, and an infinite or NaN result is rejected too.
    auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const double value = juce::CharacterFunctions::readDoubleValue(end);
    if (start.isEmpty() || end == start || !end.findEndOfWhitespace().isEmpty() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

/** Reads a number option within limits (whole when asked), or sets error. */
template <typename Number>
void readNumber(const juce::String& option, const juce::String& text, double lowest, double highest,
                bool whole, Number& target, juce::String& error)
{
    const auto value = numberIn(text);
    // A missing value arrives as empty text and fails here. With whole set, "60.5" fails for
    // --note, while "44100.0" passes as a whole rate.
    if (!value || *value < lowest || *value > highest || (whole && *value != std::floor(*value)))
    {
        error = option + " must be " + (whole ? "a whole number" : "a number") + " from " +
                juce::String(lowest) + " to " + juce::String(highest) + ", not " +
                MessageText::quoted(text, 40);
        return;
    }
    // On failure the target is left untouched, so its default survives until parse() returns
    // false.
    target = static_cast<Number>(*value);
}

bool parse(const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Consumes the next argument by advancing i. At the end of args it sets error and returns
        // empty text, which every option taking a value then fails on.
        const auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return {};
            }
            return args[++i];
        };

        if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--set")
        {
            const auto pair = value();
            if (!pair.contains("="))
            {
                // Keeps the "needs a value" message when value() has already set one.
                error = error.isEmpty() ? "--set takes NAME=TEXT" : error;
                return false;
            }
            // Splits at the first '=' and trims both sides, so "Gain = -3 dB" gives the name
            // "Gain" and the text "-3 dB", and "a=b=c" gives the name "a" and the text "b=c".
            options.settingOrder.add(pair.upToFirstOccurrenceOf("=", false, false).trim());
            options.settings.set(options.settingOrder.strings.getLast(),
                                 pair.fromFirstOccurrenceOf("=", false, false).trim());
        }
        else if (arg == "--load-state")
            options.loadState = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (arg == "--save-state")
            options.saveState = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (arg == "--render")
            options.render = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (arg == "--note")
            readNumber(arg, value(), 0, 127, true, options.renderOptions.note, error);
        else if (arg == "--seconds")
            readNumber(arg, value(), 0.001, 600, false, options.renderOptions.seconds, error);
        else if (arg == "--rate")
            readNumber(arg, value(), 8000, 384000, true, options.renderOptions.sampleRate, error);
        else if (arg == "--block")
            readNumber(arg, value(), 1, 65536, true, options.renderOptions.blockSize, error);
        else if (arg == "--bits")
        {
            const auto text = value();
            const auto bits = numberIn(text);
            if (!bits || (*bits != 16.0 && *bits != 24.0 && *bits != 32.0))
                error = "--bits must be 16, 24 or 32, not " + MessageText::quoted(text, 40);
            else
                options.bits = static_cast<int>(*bits);
        }
        else if (arg.startsWith("--"))
            error = "unknown option " + MessageText::quoted(arg, 40);
        else if (options.bundle == juce::File())
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile(arg);
        else
            error = "more than one bundle given";

        // Parsing stops at the first bad argument; arguments after it are not checked.
        if (error.isNotEmpty())
            return false;
    }

    // Only non-option arguments set the bundle, so options alone leave it default.
    if (options.bundle == juce::File())
        error = "no bundle given";
    return error.isEmpty();
}

// One block for the factory, then one per class; fields that the module left empty (all extra
// fields of a plain PClassInfo class) print as empty values.
juce::String describeFactory(const Vst3FactoryInfo& factory)
{
    juce::String text;
    text << "Factory\n"
         << "  vendor:         " << factory.vendor << "\n"
         << "  url:            " << factory.url << "\n"
         << "  e-mail:         " << factory.email << "\n"
         << "  flags:          " << factory.flags << "\n";
    for (const auto& entry : factory.classes)
        text << "Class \"" << entry.category << "\"\n"
             << "  name:           " << entry.name << "\n"
             << "  class id:       " << entry.classId << "\n"
             << "  sub-categories: " << entry.subCategories << "\n"
             << "  vendor:         " << entry.vendor << "\n"
             << "  version:        " << entry.version << "\n"
             << "  SDK version:    " << entry.sdkVersion << "\n";
    return text;
}

/** The plug-in's own state document (the XML inside its component state), or null. It comes
    from a file, so it is measured before it is parsed. */
std::unique_ptr<juce::XmlElement> pluginState(const juce::MemoryBlock& hostState)
{
    const auto component = PluginHosting::componentState(hostState);
    // The parse error is dropped because callers only need null for a missing or unreadable
    // document.
    juce::String ignored;
    return SafeXml::parseBinary(component.getData(), component.getSize(), SafeXml::documentLimits,
                                ignored);
}

bool sameState(const juce::XmlElement* a, const juce::XmlElement* b)
{
    // Two nulls count as the same and one null against a document does not; attribute order is
    // ignored in the comparison.
    return a == nullptr ? b == nullptr : b != nullptr && a->isEquivalentTo(b, true);
}

/** Restores a state written by --save-state and says when the plug-in did not take it. */
int restoreState(juce::AudioPluginInstance& plugin, const juce::File& file)
{
    const auto name = MessageText::quoted(file);
    juce::String error;
    // Reads at most maxStateBytes; a larger, missing or unreadable file sets error and returns
    // nothing.
    const auto state = RegularFile::readAll(file, maxStateBytes, error);
    if (!state)
        return fail("cannot load the state: " + name + " " + error, 2);
    // Rejects a file with no component state before the plug-in is touched.
    if (PluginHosting::componentState(*state).isEmpty())
        return fail("cannot load the state: " + name +
                        " holds no plug-in state (it is not a file "
                        "written by --save-state)",
                    2);

    // Snapshots before and after setStateInformation are what show whether the plug-in took the
    // state.
    juce::MemoryBlock before, after;
    plugin.getStateInformation(before);
    plugin.setStateInformation(state->getData(), static_cast<int>(state->getSize()));
    plugin.getStateInformation(after);

    const auto wanted = pluginState(*state), was = pluginState(before), now = pluginState(after);
    // Counts as ignored only when nothing changed although the file's document differs from what
    // the plug-in had; loading a file equal to the current state is therefore not an error.
    if (sameState(now.get(), was.get()) && !sameState(wanted.get(), was.get()))
        return fail("the plug-in ignored the state in " + name +
                        " (not its own, damaged, or larger or deeper than it reads)",
                    2);
    // Only a warning: the plug-in took the state but adjusted it, and the exit code stays 0.
    if (wanted != nullptr && !sameState(now.get(), wanted.get()))
        std::cerr << "pellinax-host: warning: the plug-in changed values of the state in " << name
                  << " while restoring it (values out of range or not numbers)" << std::endl;
    return 0;
}

int run(const Options& options)
{
    juce::String error;
    std::optional<Vst3FactoryInfo> factory;
    // An LV2 bundle has no VST3 factory, so factory stays empty and run() prints no factory block.
    if (!PluginHosting::isLv2Bundle(options.bundle))
    {
        // Opens, queries and exits the module on its own before JUCE loads it; any failure here
        // ends the run with code 2 before hosting starts.
        factory = readVst3Factory(options.bundle, error);
        if (!factory)
            return fail(error, 2);
    }

    auto plugin = PluginHosting::load(options.bundle, options.renderOptions.sampleRate,
                                      options.renderOptions.blockSize, error);
    if (plugin == nullptr)
        return fail(error, 2);

    // The state is restored before any --set, so explicit settings override values from the file.
    if (options.loadState != juce::File())
        if (const auto code = restoreState(*plugin, options.loadState); code != 0)
            return code;

    // Settings are applied in command-line order; an unknown name ends the run with code 1 (bad
    // arguments), and no state is saved and no render made.
    for (const auto& name : options.settingOrder)
        if (!PluginHosting::setParameterFromText(*plugin, name, options.settings[name]))
            return fail("no parameter named \"" + name + "\"", 1);
    // Lets queued parameter changes reach the plug-in before it is described, saved or rendered.
    PluginHosting::pumpMessages();

    if (!options.quiet)
        std::cout << (factory ? describeFactory(*factory) : juce::String())
                  << PluginHosting::describe(*plugin) << std::flush;

    // The state is saved before the render, so it holds the restored and set values only.
    if (options.saveState != juce::File())
    {
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        // ReplacingFile::write returns an error message, which is empty on success.
        if (const auto failed = ReplacingFile::write(options.saveState, state); failed.isNotEmpty())
            return fail(failed, 3);
    }

    if (options.render != juce::File())
    {
        const auto audio = PluginHosting::renderNote(*plugin, options.renderOptions);
        error = writeWavFile(audio, options.renderOptions.sampleRate, options.bits, options.render);
        if (error.isNotEmpty())
            return fail(error, 3);
        // getMagnitude spans every channel, so the peak is the largest absolute sample anywhere; a
        // peak of 0.5 prints about -6.02 dB.
        if (!options.quiet)
            std::cout << "Rendered " << options.render.getFullPathName() << ": "
                      << audio.getNumSamples() << " frames, peak "
                      << juce::Decibels::toString(juce::Decibels::gainToDecibels(
                             audio.getMagnitude(0, audio.getNumSamples())))
                      << std::endl;
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    // Help anywhere among the arguments wins, even next to arguments that would fail to parse.
    if (args.contains("--help") || args.contains("-h"))
    {
        std::cout << usage;
        return 0;
    }

    Options options;
    juce::String error;
    if (!parse(args, options, error))
    {
        std::cerr << "pellinax-host: " << error << "\n\n" << usage;
        return 1;
    }

    InterruptCleanup::install(); // an interrupted render leaves no temporary file behind

    // A console program, not a JUCE application: it opens no window, so JUCE needs neither an
    // application instance nor its X error handlers.
    juce::JUCEApplicationBase::createInstance = nullptr;
    // Must stay alive for all of run(), since loading and pumping messages use JUCE's message
    // thread.
    juce::ScopedJuceInitialiser_GUI juce;
    const int code = run(options);
    // Deletes the DeletedAtShutdown singletons while `juce` is still initialised; its destructor
    // runs after this, on return.
    juce::DeletedAtShutdown::deleteAll();
    return code;
}
