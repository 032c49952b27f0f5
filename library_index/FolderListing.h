#pragma once

#include "IndexStore.h"

#include <vector>

/** What a folder of the index holds, as the library view lists it: the files directly in it,
    its subfolders with how many samples lie below each, and how many lie below it in all.
    Counted from the index's names without making a file of any sample below a subfolder. */
struct FolderListing
{
    struct Subfolder
    {
        juce::String name;
        juce::File library; // the library it was found in
        int samples = 0;    // at any depth below it
    };

    std::vector<IndexStore::IndexedFile> files; // directly in the folder, at most the limit asked
    std::vector<Subfolder> subfolders;          // in the order first met (by path)
    int samples = 0;                            // at any depth, each path counted once

    /** The listing of `folder` from indexed files lying below it (any order, at any depth; a
        path given twice, as two nested libraries both hold it, counts once). */
    static FolderListing fromFiles(const juce::File& folder,
                                   const std::vector<IndexStore::IndexedFile>& below,
                                   int fileLimit);
};
