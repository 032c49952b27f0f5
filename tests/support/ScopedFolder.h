#pragma once

#include <juce_core/juce_core.h>

/** A fresh, empty temporary folder, deleted with its contents when the object goes. */
class ScopedFolder
{
public:
    ScopedFolder()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("pellinax-test", ""))
    {
        folder.createDirectory();
    }

    ~ScopedFolder() { folder.deleteRecursively(); }

    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }
    juce::File operator/(const juce::String& child) const { return folder.getChildFile(child); }

    /** Names of everything below the folder, relative to it, sorted. */
    juce::StringArray listing() const
    {
        juce::StringArray names;
        for (const auto& entry :
             juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getRelativePathFrom(folder));
        names.sort(false);
        return names;
    }

private:
    juce::File folder;
};
