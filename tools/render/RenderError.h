#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

/** A failure the renderer reports to its user, with the process exit code that goes with it. */
struct RenderError : std::runtime_error
{
    enum Code
    {
        badArguments = 1, // an option, parameter, value or folder the renderer cannot use
        unreadableInput = 2,
        unwritableOutput = 3
    };

    RenderError(Code codeToUse, const juce::String& message)
        : std::runtime_error(message.toStdString())
        , code(codeToUse)
    {
    }

    Code code;
};
