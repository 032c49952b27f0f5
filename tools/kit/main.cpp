// pellinax-kit: installs the starter kit of synthesised one-shots into the sample root.

#include "StarterKit.h"

#include "processor/DataLocations.h"

#include <iostream>

namespace
{
// The usage text goes to standard output for help or when there are no arguments, and to standard
// error for any command line that is not recognised.
const char* const usage = R"(usage:
  pellinax-kit install [--sample-root DIR]   put the starter kit into the sample root, only
                                             when the root holds no folders yet
  pellinax-kit write DIR                     write the kit into any folder (existing files
                                             are kept)
  pellinax-kit list                          list the kit's samples
  pellinax-kit root                          print where the sample root is

The sample root is Pellinax/Samples in your documents folder unless --sample-root is given.
)";

// fail writes the prefixed message to standard error and returns the code, so a caller can end
// with return fail(...).
int fail(const juce::String& message, int code)
{
    std::cerr << "pellinax-kit: " << message << std::endl;
    return code;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    // Help is recognised only as the first argument. With no arguments the usage is shown but the
    // exit code is 1.
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h")
    {
        std::cout << usage;
        return args.isEmpty() ? 1 : 0;
    }

    // Relative folders for write and for install --sample-root resolve against the working
    // directory. For example, "write kit" run in /tmp writes into /tmp/kit.
    const auto here = juce::File::getCurrentWorkingDirectory();
    if (args[0] == "list" && args.size() == 1)
    {
        for (const auto& sample : StarterKit::samples())
            std::cout << sample.folder << "/" << sample.fileName << "  (" << sample.sampleRate
                      << " Hz, " << sample.bits << "-bit)\n";
        return 0;
    }
    if (args[0] == "root" && args.size() == 1)
    {
        std::cout << DataLocations::sampleRoot().getFullPathName() << "\n";
        return 0;
    }
    if (args[0] == "write" && args.size() == 2)
    {
        int written = 0;
        const auto folder = here.getChildFile(args[1]);
        if (const auto error = StarterKit::writeAll(folder, written); error.isNotEmpty())
            return fail(error, 3);
        std::cout << "wrote " << written << " samples in " << folder.getFullPathName() << "\n";
        return 0;
    }
    // Only two forms are accepted: "install" alone, or exactly "install --sample-root DIR". Any
    // other form falls through to the usage text and exit 1.
    if (args[0] == "install" &&
        (args.size() == 1 || (args.size() == 3 && args[1] == "--sample-root")))
    {
        const auto root =
            args.size() == 3 ? here.getChildFile(args[2]) : DataLocations::sampleRoot();
        juce::String message;
        const auto result = StarterKit::install(root, message);
        // rootHoldsFolders is not a failure. Its message goes to standard output and the tool
        // exits 0.
        if (result == StarterKit::InstallResult::failed)
            return fail(message, 3);
        std::cout << message << "\n";
        return 0;
    }
    std::cerr << usage;
    return 1;
}
