// pellinax-render: renders Pellinax drum hits to WAV files without a host, through the
// plug-in's own processor.

#include "BlockPlayer.h"
#include "HitRenderer.h"
#include "MidiFileEvents.h"
#include "RenderError.h"
#include "RenderJob.h"
#include "SpinRenderer.h"

#include "files/InterruptCleanup.h"

#include <iostream>

#include <unistd.h>

namespace
{
void warn(const juce::String& message)
{
    std::cerr << "pellinax-render: warning: " << message << "\n";
}

// Redraws one 30-cell bar on stderr with a carriage return; with 7 of 20 done, 7 * 30 / 20 = 10
// cells are filled and 20 left blank. The newline comes only after the last hit; total must not be
// 0, and only the spin path, with spinCount above 0, calls this.
void printProgress(int done, int total)
{
    constexpr int width = 30;
    const int filled = done * width / total;
    std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(width - filled), ' ') << "] " << done << "/"
              << total << std::flush;
    if (done == total)
        std::cerr << "\n";
}

// Picks one mode: listing the parameters, a single render of one note or a MIDI file when
// spinCount is 0, otherwise a spin.
int run(const RenderOptions& options)
{
    if (options.listParameters)
    {
        AudioPluginAudioProcessor processor;
        std::cout << HitRenderer::describeParameters(processor);
        return 0;
    }

    if (options.spinCount == 0)
    {
        // A MIDI file, when given, replaces the single note.
        const auto events = options.midiFile != juce::File()
                                ? MidiFileEvents::read(options.midiFile, options.sampleRate)
                                : BlockPlayer::singleNote(options.note);
        juce::StringArray presetNotes; // the same for every processor made: kept once
        const auto outcome = RenderJob::renderToWav(
            [&options, &presetNotes]
            {
                auto processor = std::make_unique<AudioPluginAudioProcessor>();
                presetNotes = HitRenderer::configure(*processor, options);
                return processor;
            },
            events, options, options.output);

        std::cout << options.output.getFullPathName() << ": "
                  << HitRenderer::describeHit(outcome.level, options.sampleRate) << std::endl;
        // A render with no measured frames is still written and only warned about.
        if (outcome.level.frames == 0)
            warn("the render is silent (are the layers empty?)");
        for (const auto& warning : presetNotes)
            warn(warning);
        for (const auto& warning : outcome.warnings)
            warn(warning);
        return 0;
    }

    SpinRenderer spin(options);
    std::cout << "Spinning " << options.spinCount << " hits with seed " << spin.getSeed()
              << " into " << options.output.getFullPathName() << std::endl;
    // The bar is drawn only on a terminal, so a redirected stderr does not fill with carriage
    // returns.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    spin.run(
        [&](int done, const juce::File&)
        {
            if (terminal)
                printProgress(done, options.spinCount);
        });
    // Printed only when a true-peak target was set.
    if (options.peakDecibels)
        std::cout << "Every hit's true peak is at " << juce::String(*options.peakDecibels, 1)
                  << " dBTP (within 0.025 dB below)" << std::endl;
    for (const auto& warning : spin.getWarnings())
        warn(warning);
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    try
    {
        auto options = RenderOptions::parse(arguments);
        // The library folders are set up right after parsing, before the help check.
        options.useLibraries();
        // With no arguments at all the usage is printed and the exit code is 0.
        if (options.help || arguments.isEmpty())
        {
            std::cout << RenderOptions::usage();
            return 0;
        }

        // An interrupted write leaves no temporary file behind.
        InterruptCleanup::install();
        // Lets the initialiser start JUCE without creating an application object.
        juce::JUCEApplicationBase::createInstance = nullptr;
        juce::ScopedJuceInitialiser_GUI juce;
        const int code = run(options);
        // Runs while the initialiser is still alive, before JUCE shuts down as it leaves scope.
        juce::DeletedAtShutdown::deleteAll();
        return code;
    }
    catch (const RenderError& error)
    {
        std::cerr << "pellinax-render: " << error.what() << std::endl;
        if (error.code == RenderError::badArguments)
            std::cerr << "(pellinax-render --help shows the options)" << std::endl;
        // The error's code becomes the exit status.
        return error.code;
    }
}
