#pragma once

#include <juce_core/juce_core.h>

/** Writes a file by way of a temporary file beside it, which then takes the target's place in
    one step: the target is either left as it was or replaced by the complete new file.

    A target that is a folder, not a regular file, or read-only is refused (a rename would
    otherwise replace what its owner protected, or remove an empty folder). The temporary file
    has a short name (".pellinax-XXXXXXXX.tmp"), so that every target name the system allows can
    be written, and it is removed when the writer goes without committing, or when a tool is
    interrupted (InterruptCleanup). A replaced file keeps its permissions.

    One writer is used on one thread. */
class ReplacingFile
{
public:
    /** Checks the target and creates the temporary file. */
    explicit ReplacingFile(juce::File target);

    /** Removes the temporary file unless it was committed. */
    ~ReplacingFile();

    /** Empty when the temporary file is ready to be written; otherwise why the target cannot
        be written, as a message naming it. */
    const juce::String& getError() const noexcept { return error; }

    /** The file to write into. */
    const juce::File& getTemporaryFile() const noexcept { return temporary; }

    /** Puts the temporary file in the target's place. Returns an empty string, or why not. */
    juce::String commit();

    /** Writes the whole file at once this way. Returns an empty string, or why not. */
    static juce::String write(const juce::File& file, const juce::MemoryBlock& data);

    /** Why the target cannot be replaced, or an empty string: its folder is missing, or it is
        a folder, not a regular file, or read-only. */
    static juce::String checkTarget(const juce::File& target);

private:
    void createTemporary();
    void forgetTemporary();

    const juce::File target;
    juce::File temporary;
    juce::String error;
    int cleanupTicket = -1;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE(ReplacingFile)
};
