// pellinax-render: renders Pellinax drum hits to WAV files without a host, through the
// plug-in's own processor.

#include "HitRenderer.h"
#include "RenderError.h"
#include "SpinRenderer.h"

#include "files/InterruptCleanup.h"

#include <iostream>

#include <unistd.h>

namespace
{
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
        AudioPluginAudioProcessor processor;
        for (const auto& warning : HitRenderer::configure(processor, options))
            std::cerr << "pellinax-render: warning: " << warning << "\n";
        const auto audio = HitRenderer::renderHit(processor, options);
        if (audio.getNumSamples() == 0)
            std::cerr << "pellinax-render: warning: the hit is silent (are the layers empty?)\n";
        HitRenderer::writeWav(audio, options, options.output);
        std::cout << options.output.getFullPathName() << ": "
                  << HitRenderer::describeHit(audio, options.sampleRate) << std::endl;
        return 0;
    }

    SpinRenderer spin(options);
    std::cout << "Spinning " << options.spinCount << " hits with seed " << spin.getSeed()
              << " into " << options.output.getFullPathName() << std::endl;
    const bool terminal = isatty(STDERR_FILENO) != 0;
    spin.run(
        [&](int done, const juce::File&)
        {
            if (terminal)
                printProgress(done, options.spinCount);
        });
    for (const auto& warning : spin.getWarnings())
        std::cerr << "pellinax-render: warning: " << warning << "\n";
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
        const auto options = RenderOptions::parse(arguments);
        if (options.help || arguments.isEmpty())
        {
            std::cout << RenderOptions::usage();
            return 0;
        }

        // An interrupted write leaves no temporary file behind.
        InterruptCleanup::install();
        juce::JUCEApplicationBase::createInstance = nullptr;
        juce::ScopedJuceInitialiser_GUI juce;
        const int code = run(options);
        juce::DeletedAtShutdown::deleteAll();
        return code;
    }
    catch (const RenderError& error)
    {
        std::cerr << "pellinax-render: " << error.what() << std::endl;
        if (error.code == RenderError::badArguments)
            std::cerr << "(pellinax-render --help shows the options)" << std::endl;
        return error.code;
    }
}
