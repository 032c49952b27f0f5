/*
 * Builds the index settings for a sample root: the library list is fetched from LibraryFolders on
 * each call, and a file counts as a sample by its extension alone, after its UTF-8 name is
 * decoded.
 */
#include "SampleIndex.h"

#include "LibraryFolders.h"
#include "SampleFormats.h"

namespace SampleIndex
{
LibraryIndex::Config config(const juce::File& sampleRoot)
{
    LibraryIndex::Config settings;
    settings.libraries = [sampleRoot] { return LibraryFolders::allLibraries(sampleRoot); };
    settings.isSample = [](const char* name)
    { return SampleFormats::hasSampleExtension(juce::String::fromUTF8(name)); };
    return settings;
}

std::shared_ptr<LibraryIndex> shared(const juce::File& sampleRoot)
{
    return LibraryIndex::shared(config(sampleRoot));
}
} // namespace SampleIndex
