#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

#include <stdlib.h>

/** A fresh, empty temporary folder, deleted with its contents when the object goes. */
class ScopedFolder
{
public:
    ScopedFolder()
        : folder(makeUniqueFolder())
    {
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
    /** Made atomically with a unique name, so that test programs running side by side (CTest
        runs several at once) never share a folder. */
    static juce::File makeUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                           .getChildFile("pellinax-test-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        return juce::File(pattern);
    }

    juce::File folder;
};
