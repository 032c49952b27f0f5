#pragma once

#include "../library_index/LibraryIndex.h"

/** The library index as Pellinax uses it: over the sample root and the library folders
    (LibraryFolders::allLibraries), indexing the files a browser lists (SampleFormats). */
namespace SampleIndex
{
/** The index's settings for a sample root. */
LibraryIndex::Config config(const juce::File& sampleRoot);

/** The process's shared index (see LibraryIndex::shared). */
std::shared_ptr<LibraryIndex> shared(const juce::File& sampleRoot);
} // namespace SampleIndex
