#pragma once

#include <juce_core/juce_core.h>

/** Runs one of the project's command-line programs and keeps what it printed and how it ended. */
struct ToolRun
{
    int exitCode = -1;   // -1 when the program could not be started
    juce::String output; // standard output and standard error together

    static ToolRun run(const juce::String& program, const juce::StringArray& arguments)
    {
        juce::StringArray command{program};
        command.addArray(arguments);
        juce::ChildProcess process;
        if (!process.start(command,
                           juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {};
        ToolRun result;
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish(60000);
        result.exitCode = static_cast<int>(process.getExitCode());
        return result;
    }
};
