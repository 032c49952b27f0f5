/*
 * Builds a folder's listing in one pass over indexed files. Each distinct path below the folder
 * counts once toward the total. A file directly in the folder joins the listed files up to the
 * limit. A file deeper down adds to the count of the subfolder named by its first path component.
 */
#include "FolderListing.h"

#include <map>
#include <set>

FolderListing FolderListing::fromFiles(const juce::File& folder,
                                       const std::vector<IndexStore::IndexedFile>& below,
                                       int fileLimit)
{
    FolderListing listing;
    const auto base = folder.getFullPathName();
    std::set<juce::String> seen;
    std::map<juce::String, std::size_t> subfolderAt; // by name, into `subfolders`
    for (const auto& file : below)
    {
        const auto path = file.file.getFullPathName();
        if (!file.file.isAChildOf(folder) || !seen.insert(path).second)
            continue;
        ++listing.samples;
        // This is the path after the folder and its separator: folder /a and file /a/b/c.wav give
        // b/c.wav, cut at 1, so the file counts toward subfolder b.
        const auto rest = path.substring(base.length() + 1);
        const auto cut = rest.indexOfChar(juce::File::getSeparatorChar());
        if (cut < 0)
        {
            if (static_cast<int>(listing.files.size()) < fileLimit)
                listing.files.push_back(file);
            continue;
        }
        const auto name = rest.substring(0, cut);
        const auto [at, added] = subfolderAt.emplace(name, listing.subfolders.size());
        if (added)
            listing.subfolders.push_back({name, file.library, 0});
        ++listing.subfolders[at->second].samples;
    }
    return listing;
}
