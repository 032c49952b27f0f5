#pragma once

#include "FolderListing.h"
#include "IndexStore.h"

#include <cstdint>
#include <string>
#include <vector>

/** The index's names in memory, for searching as fast as the user types: every file's path
    below its library, as written and in lower case, with its size and time, packed into a few
    flat arrays (about a hundred bytes a file). Built from the database on the scanning
    thread; read-only once built, so any number of threads may search one at once. */
class SearchCache
{
public:
    /** Everything the store holds now. */
    explicit SearchCache(const IndexStore& store);

    /** The files whose path below their library holds every word (any order; words are
        matched in lower case, see IndexStore::fold), only in the given libraries, at most
        `limit`, in name order. */
    std::vector<IndexStore::IndexedFile> search(const juce::String& text, int limit,
                                                const juce::Array<juce::File>& libraries) const;

    /** The files in a folder and in all its subfolders, at any depth, at most `limit`, in the
        order they were indexed (by path). Given `drawFrom` and more than `limit` files below
        the folder, `limit` of them drawn at random, each as likely, so that only those are
        made into files. */
    std::vector<IndexStore::IndexedFile> filesBelow(const juce::File& folder, int limit,
                                                    juce::Random* drawFrom = nullptr) const;

    /** What the folder holds (see FolderListing): only the files directly in it, at most
        `fileLimit`, are made into files; everything deeper is only counted. */
    FolderListing listFolder(const juce::File& folder, int fileLimit) const;

    std::size_t size() const noexcept { return entries.size(); }
    /** The memory the cache holds, in bytes. */
    std::size_t memoryBytes() const noexcept;

private:
    struct Entry
    {
        std::uint32_t folded;   // offset of its lower-case path in `foldedText`
        std::uint32_t original; // offset of its path as written in `originalText`
        std::uint32_t library;  // index into `libraries`
        std::uint32_t unused = 0;
        juce::int64 size;
        juce::int64 modified;
    };

    std::vector<juce::String> libraries;
    std::string foldedText, originalText; // zero-terminated paths, one after another
    std::vector<Entry> entries;
};
