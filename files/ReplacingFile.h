#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Writes a file by way of a temporary file beside it, which then takes the target's place in
    one step: the target is either left as it was or replaced by the complete new file. Every
    file the plug-in and its tools write goes through here.

    Durable: the temporary file's data are flushed to the disk before the rename, and the folder
    after it, so that a power cut at any moment leaves either the old file or the complete new
    one, never an empty or a partly written file under the target's name.

    A target that is a folder, not a regular file, or read-only is refused (a rename would
    otherwise replace what its owner protected, or remove an empty folder). The temporary file
    has a short name (".pellinax-XXXXXXXX.tmp"), so that every target name the system allows can
    be written, and it is removed when the writer goes without committing, or when a tool is
    interrupted (InterruptCleanup). A replaced file keeps its permissions.

    One writer is used on one thread. */
class ReplacingFile
{
public:
    /** What the target is: a file to replace (or create), or the first name tried for a new
        file that commitAsNew gives its final name, whatever lies at that name now. */
    enum class Target
    {
        replace,
        newFile
    };

    /** Checks the target and creates the temporary file beside it. */
    explicit ReplacingFile(juce::File target, Target kind = Target::replace);

    /** Removes the temporary file unless it was committed. */
    ~ReplacingFile();

    /** Empty when the temporary file is ready to be written; otherwise why the target cannot
        be written, as a message naming it. */
    const juce::String& getError() const noexcept { return error; }

    /** The file to write into. */
    const juce::File& getTemporaryFile() const noexcept { return temporary; }

    /** Flushes the temporary file's data to the disk, puts it in the target's place and
        flushes the folder. Returns an empty string, or why not (the target then stays as it
        was). */
    juce::String commit();

    /** Like commit, but gives the temporary file the name of newFile (in the same folder) only
        while no entry has that name, never replacing one, even one another program made a
        moment ago. When the name is taken, nameTaken is set and the temporary file stays, to be
        committed under another name. Returns an empty string, or why not. */
    juce::String commitAsNew(const juce::File& newFile, bool& nameTaken);

    /** Writes the whole file at once this way. Returns an empty string, or why not. */
    static juce::String write(const juce::File& file, const juce::MemoryBlock& data);

    /** Why the target cannot be replaced, or an empty string: its folder is missing, or it is
        a folder, not a regular file, or read-only. */
    static juce::String checkTarget(const juce::File& target);

    /** The moments of a commit, for tests that stop it there as a crash or a power cut would. */
    enum class Step
    {
        dataSynced, // the temporary file's data are on the disk; the target is untouched
        renamed     // the new file has the target's name; the folder is not yet synced
    };

    /** For tests: called at each step of every commit; returning false makes the commit fail
        there, as if the program had stopped. Null (the default) lets every commit through. */
    static std::atomic<bool (*)(Step)> stepHook;

private:
    bool reachedStep(Step step) const;
    juce::String syncTemporary() const;
    void syncFolder() const;
    void createTemporary(bool keepTargetMode);
    void forgetTemporary();

    const juce::File target;
    juce::File temporary;
    juce::String error;
    int cleanupTicket = -1;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE(ReplacingFile)
};
