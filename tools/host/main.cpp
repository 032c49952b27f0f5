// pellinax-host: loads a VST3 bundle through JUCE's VST3 hosting, as a DAW does, without a
// display; prints its identity, buses and parameters, saves and restores its state and
// renders a note into a WAV file.

#include "../common/WavWriter.h"
#include "PluginHosting.h"
#include "Vst3Factory.h"

#include <iostream>

namespace
{
const char* const usage = R"(usage: pellinax-host [options] BUNDLE.vst3

Loads a VST3 bundle as a host does and prints its factory, identity, buses and parameters.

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
)";

struct Options
{
    juce::File bundle;
    juce::StringPairArray settings;
    juce::StringArray settingOrder;
    juce::File loadState, saveState, render;
    PluginHosting::RenderOptions renderOptions;
    int bits = 24;
    bool quiet = false;
};

int fail(const juce::String& message, int code)
{
    std::cerr << "pellinax-host: " << message << std::endl;
    return code;
}

bool parse(const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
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
                error = error.isEmpty() ? "--set takes NAME=TEXT" : error;
                return false;
            }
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
            options.renderOptions.note = value().getIntValue();
        else if (arg == "--seconds")
            options.renderOptions.seconds = value().getDoubleValue();
        else if (arg == "--rate")
            options.renderOptions.sampleRate = value().getDoubleValue();
        else if (arg == "--block")
            options.renderOptions.blockSize = value().getIntValue();
        else if (arg == "--bits")
            options.bits = value().getIntValue();
        else if (arg.startsWith("--"))
            error = "unknown option " + arg;
        else if (options.bundle == juce::File())
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile(arg);
        else
            error = "more than one bundle given";

        if (error.isNotEmpty())
            return false;
    }

    if (options.bundle == juce::File())
        error = "no bundle given";
    else if (options.renderOptions.seconds <= 0.0 || options.renderOptions.seconds > 600.0)
        error = "--seconds must be above 0 and at most 600";
    else if (options.renderOptions.sampleRate < 8000.0 ||
             options.renderOptions.sampleRate > 384000.0)
        error = "--rate must be between 8000 and 384000";
    else if (options.renderOptions.blockSize < 1 || options.renderOptions.blockSize > 65536)
        error = "--block must be between 1 and 65536";
    else if (options.renderOptions.note < 0 || options.renderOptions.note > 127)
        error = "--note must be between 0 and 127";
    return error.isEmpty();
}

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

int run(const Options& options)
{
    juce::String error;
    const auto factory = readVst3Factory(options.bundle, error);
    if (!factory)
        return fail(error, 2);

    auto plugin = PluginHosting::load(options.bundle, options.renderOptions.sampleRate,
                                      options.renderOptions.blockSize, error);
    if (plugin == nullptr)
        return fail(error, 2);

    if (options.loadState != juce::File())
    {
        juce::MemoryBlock state;
        if (!options.loadState.loadFileAsData(state))
            return fail("cannot read " + options.loadState.getFullPathName(), 3);
        plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }

    for (const auto& name : options.settingOrder)
        if (!PluginHosting::setParameterFromText(*plugin, name, options.settings[name]))
            return fail("no parameter named \"" + name + "\"", 1);
    PluginHosting::pumpMessages();

    if (!options.quiet)
        std::cout << describeFactory(*factory) << PluginHosting::describe(*plugin) << std::flush;

    if (options.saveState != juce::File())
    {
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        if (!options.saveState.replaceWithData(state.getData(), state.getSize()))
            return fail("cannot write " + options.saveState.getFullPathName(), 3);
    }

    if (options.render != juce::File())
    {
        const auto audio = PluginHosting::renderNote(*plugin, options.renderOptions);
        error = writeWavFile(audio, options.renderOptions.sampleRate, options.bits, options.render);
        if (error.isNotEmpty())
            return fail(error, 3);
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

    // A console host has no JUCEApplication; without this a bare X server rejects the
    // window properties JUCE would otherwise set for one.
    juce::JUCEApplicationBase::createInstance = nullptr;
    juce::ScopedJuceInitialiser_GUI juce;
    const int code = run(options);
    juce::DeletedAtShutdown::deleteAll();
    return code;
}
