#pragma once

#include <juce_core/juce_core.h>

/** Temporary files that must not outlive an interrupted program. A command-line tool installs
    the handlers; when it is interrupted (SIGINT, SIGTERM, SIGHUP) the files registered at that
    moment are removed and the program then ends as the signal would have ended it. A plug-in
    never installs them: its host owns the process's signals, and registering is then harmless.

    Registering and releasing may happen on any thread; the handler only removes files. */
namespace InterruptCleanup
{
/** Installs the handlers. Call once, early in a command-line tool's main. */
void install();

/** Registers a file to remove on interruption. Returns a ticket for release, or -1 when no
    more files can be registered (the file is then simply not protected). */
int add(const juce::File& file);

/** Forgets a registered file (it has been renamed or removed). */
void release(int ticket);
} // namespace InterruptCleanup
