#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

/** A file's permission bits (07777), or -1 when it cannot be examined. */
inline int permissionsOf(const juce::File& file)
{
    struct stat status = {};
    if (::stat(file.getFullPathName().toRawUTF8(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

/** Every output that replaces an existing file keeps that file's permissions: for a private
    file (0600) and an executable one (0755), the targets are made to hold other content with
    that mode, write() replaces them, and each must then hold new content with its mode. */
inline void expectReplacedFilesKeepTheirModes(const juce::Array<juce::File>& targets,
                                              const std::function<void()>& write,
                                              const juce::String& what)
{
    for (const int mode : {0600, 0755})
    {
        for (const auto& target : targets)
        {
            target.deleteFile();
            ASSERT_TRUE(target.replaceWithText("an older file")) << target.getFullPathName();
            ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), static_cast<mode_t>(mode)), 0);
        }
        write();
        for (const auto& target : targets)
        {
            EXPECT_NE(target.loadFileAsString(), "an older file")
                << what << ": " << target.getFileName() << " was not replaced";
            EXPECT_EQ(permissionsOf(target), mode)
                << what << ": " << target.getFileName() << " had mode 0" << std::oct << mode;
        }
    }
}
