#pragma once

#include <juce_core/juce_core.h>

/** Library folders: folders anywhere on disk that serve as sample sources beside the sample
    root. They are read where they lie and never written (the starter kit installed with the
    package lives in a folder users cannot write). Like the sample root, a library folder holds
    folders of samples.

    The list is kept in the settings file "library-folders.xml" in the "Pellinax" folder of
    $XDG_CONFIG_HOME (~/.config when unset): one <Folder path="..."/> per library folder, in
    the order they were added. Every call reads or writes that file, so all instances in all
    hosts share one list. Any thread, but not the audio thread. */
namespace LibraryFolders
{
/** The settings file that keeps the list. */
juce::File settingsFile();

/** The library folders, in order, including any that are missing now (a drive not mounted).
    A missing, unreadable or damaged settings file reads as no folders. */
juce::Array<juce::File> list();

/** Adds a library folder for this process only (a command-line tool's --library): listed by
    list() after the saved ones, never written to the settings file. */
void addForThisProcess(const juce::File& folder);

/** The list as read, with why the settings file could not be read (empty when it was read,
    or is simply not there yet): "... is damaged: ...", "... could not be read: ...". */
struct Settings
{
    juce::Array<juce::File> folders;
    juce::String problem;
};
Settings read();

/** Appends a folder to the list unless it is in it already. Returns an empty string, or why
    the list could not be written. A damaged settings file is kept beside the new one as
    "library-folders.xml.damaged" (never silently overwritten). */
juce::String add(const juce::File& folder);

/** Takes a folder off the list (its files are never touched). Returns an empty string, or why
    the list could not be written. Removing a folder that is not listed is no error. */
juce::String remove(const juce::File& folder);

/** Every folder whose samples Pellinax offers: the sample root first, then the library
    folders (missing ones included), without repeats. */
juce::Array<juce::File> allLibraries(const juce::File& sampleRoot);

/** The library (of allLibraries) a file lies in, or none. */
juce::File libraryOf(const juce::File& file, const juce::File& sampleRoot);

/** The folders a layer's sample is looked for in by its name, in order: the sample root's
    folders, then the folders of each library folder. */
juce::Array<juce::File> sampleFolders(const juce::File& sampleRoot);

/** The name of the starter kit's folder where the package installs it. */
inline constexpr const char* starterKitName = "Starter Kit";

/** The starter kit installed with Pellinax for a program or plug-in module at this path: the
    folder "share/pellinax/Starter Kit" under the nearest ancestor that holds one (the install
    prefix: /usr for /usr/lib/vst3/Pellinax.vst3/.../Pellinax.so, /usr/lib/lv2/Pellinax.lv2 or
    /usr/bin/pellinax), else /usr/share/pellinax/Starter Kit. None when neither exists. */
juce::File installedStarterKitFor(const juce::File& module);

/** The starter kit installed beside the running program or plug-in. */
juce::File installedStarterKit();
} // namespace LibraryFolders
