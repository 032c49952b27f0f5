#include "SampleRoot.h"

#include "SampleFormats.h"

namespace SampleRoot
{
namespace
{
juce::Array<juce::File> sortedChildren(const juce::File& folder, int whatToFind)
{
    auto children = folder.findChildFiles(whatToFind | juce::File::ignoreHiddenFiles, false, "*",
                                          juce::File::FollowSymlinks::yes);
    std::sort(children.begin(), children.end(),
              [](const juce::File& a, const juce::File& b)
              { return a.getFileName().compareNatural(b.getFileName()) < 0; });
    return children;
}
} // namespace

juce::Array<juce::File> folders(const juce::File& root)
{
    return sortedChildren(root, juce::File::findDirectories);
}

bool isSampleFile(const juce::File& file)
{
    // Ignoring case everywhere, so that a "Kick.WAV" chosen in the browser is found again when
    // a project is restored.
    return SampleFormats::hasSampleExtension(file.getFileName());
}

juce::Array<juce::File> samplesIn(const juce::File& folder)
{
    auto files = sortedChildren(folder, juce::File::findFiles);
    files.removeIf([](const juce::File& file) { return !isSampleFile(file); });
    return files;
}

juce::File child(const juce::File& folder, const juce::String& name)
{
    return juce::File(folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

juce::File find(const juce::File& root, const juce::String& fileName)
{
    return findIn(folders(root), fileName);
}

juce::File findIn(const juce::Array<juce::File>& searched, const juce::String& fileName)
{
    // The name comes from a saved state or preset: it must name a file inside a folder, never
    // a path that leads anywhere else.
    if (fileName.isEmpty() || fileName == "." || fileName == ".." || fileName.containsAnyOf("/\\"))
        return {};

    for (const auto& folder : searched)
    {
        const auto candidate = child(folder, fileName);
        if (candidate.existsAsFile() && isSampleFile(candidate))
            return candidate;
    }
    return {};
}
} // namespace SampleRoot
