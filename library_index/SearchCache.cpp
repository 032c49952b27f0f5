/*
 * Packs every indexed file into three flat arrays so that searches and folder views never touch
 * the database. The constructor assigns each library a number and appends each file's path below
 * its library twice, folded and as written, each ending in a zero byte. An Entry records where
 * both copies start, plus the library number, size and time. `search`, `filesBelow` and
 * `listFolder` scan the entries in store order, match paths as `string_view`s into the shared
 * text, and build `IndexStore::IndexedFile` objects only for the entries they keep.
 */
#include "SearchCache.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

SearchCache::SearchCache(const IndexStore& store)
{
    // Kept parallel to `libraries`: the position of a library here is the number stored in
    // `Entry::library`.
    std::vector<juce::File> libraryFiles;
    store.forEachFile(
        [&](const IndexStore::IndexedFile& file)
        {
            // A linear search per file, so building costs time in proportion to files times
            // libraries.
            auto it = std::find(libraryFiles.begin(), libraryFiles.end(), file.library);
            if (it == libraryFiles.end())
            {
                libraryFiles.push_back(file.library);
                libraries.push_back(file.library.getFullPathName());
                it = libraryFiles.end() - 1;
            }
            const auto library = static_cast<std::uint32_t>(it - libraryFiles.begin());
            // Skips the library path and its separator: file "/lib/Kicks/a.wav" in library "/lib"
            // becomes "Kicks/a.wav".
            const auto relative =
                file.file.getFullPathName().substring(libraries[library].length() + 1);

            // Both offsets are taken before appending, so they point at the start of this file's
            // text. With "Kicks/a.wav" first, the next entry's offsets are 12 (11 characters plus
            // the zero byte).
            Entry entry{static_cast<std::uint32_t>(foldedText.size()),
                        static_cast<std::uint32_t>(originalText.size()),
                        library,
                        0,
                        file.size,
                        file.modified};
            foldedText += IndexStore::fold(relative).toStdString();
            // The zero byte is where a `string_view` built from a bare pointer ends.
            foldedText.push_back('\0');
            originalText += relative.toStdString();
            originalText.push_back('\0');
            entries.push_back(entry);
        });
    // `memoryBytes` counts capacities, so trimming them here makes that figure match what is used.
    entries.shrink_to_fit();
    foldedText.shrink_to_fit();
    originalText.shrink_to_fit();
}

std::size_t SearchCache::memoryBytes() const noexcept
{
    return sizeof(*this) + entries.capacity() * sizeof(Entry) + foldedText.capacity() +
           originalText.capacity();
}

std::vector<IndexStore::IndexedFile>
SearchCache::search(const juce::String& text, int limit,
                    const juce::Array<juce::File>& wanted) const
{
    std::vector<IndexStore::IndexedFile> found;
    std::vector<std::string> words;
    for (const auto& word : IndexStore::searchWords(text))
        words.push_back(word.toStdString());
    // No words, or a limit of zero or less, gives an empty result without scanning.
    if (words.empty() || limit <= 0)
        return found;
    // The longest word first: it rules out most paths soonest.
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

    // Indexed by library number, so each entry is tested with one lookup rather than a comparison
    // of files.
    std::vector<bool> searched(libraries.size());
    for (std::size_t i = 0; i < libraries.size(); ++i)
        searched[i] = wanted.contains(juce::File(libraries[i]));

    for (const auto& entry : entries)
    {
        if (!searched[entry.library])
            continue;
        // Runs up to this path's zero byte, so a word can never match across two paths.
        const std::string_view path(foldedText.data() + entry.folded);
        bool all = true;
        for (const auto& word : words)
            if (path.find(word) == std::string_view::npos)
            {
                all = false;
                break;
            }
        if (!all)
            continue;

        const auto& library = libraries[entry.library];
        found.push_back({juce::File(library + "/" +
                                    juce::String::fromUTF8(originalText.data() + entry.original)),
                         juce::File(library), entry.size, entry.modified});
        // The limit is applied in store order and the name sort comes after it, so the result is
        // the first `limit` matches found, not the first `limit` by name.
        if (static_cast<int>(found.size()) >= limit)
            break;
    }
    IndexStore::sortByName(found);
    return found;
}

std::vector<IndexStore::IndexedFile> SearchCache::filesBelow(const juce::File& folder, int limit,
                                                             juce::Random* drawFrom) const
{
    std::vector<IndexStore::IndexedFile> found;
    const auto folderPath = folder.getFullPathName();
    const auto separator = juce::File::getSeparatorString();
    // Matching a path costs little; making it a file costs most. Only the files kept are made.
    std::vector<std::size_t> matching;
    // With `drawFrom` every match is collected, because the draw needs the full count; without it,
    // collecting stops at `limit`.
    const auto enough = [&]
    { return drawFrom == nullptr && static_cast<int>(matching.size()) >= limit; };
    for (std::size_t i = 0; i < libraries.size() && !enough(); ++i)
    {
        // The folder's path below this library, ending with a separator ("" for the library).
        const auto& library = libraries[i];
        // (A library lying inside the folder, nested in another, is below it as a whole.)
        std::string prefix;
        // The added separator keeps folder "/lib/Drum" from matching library "/lib/Drums". An
        // empty prefix, where the folder is the library or lies above it, matches every path in
        // that library.
        if (folderPath != library && !library.startsWith(folderPath + separator))
        {
            if (!folderPath.startsWith(library + separator))
                continue;
            // Folder "/lib/Drums" in library "/lib" gives prefix "Drums/": "Drums/Kick/a.wav"
            // matches, while "DrumsOld/b.wav" does not.
            prefix = (folderPath.substring(library.length() + 1) + separator).toStdString();
        }
        for (std::size_t e = 0; e < entries.size() && !enough(); ++e)
        {
            const auto& entry = entries[e];
            if (entry.library != i)
                continue;
            const std::string_view path(originalText.data() + entry.original);
            if (path.compare(0, prefix.size(), prefix) == 0)
                matching.push_back(e);
        }
    }

    // A negative limit counts as zero.
    const auto kept = std::min(matching.size(), static_cast<std::size_t>(std::max(limit, 0)));
    if (drawFrom != nullptr && kept < matching.size())
    {
        // The first `kept` places of a shuffle, in path order again.
        for (std::size_t n = 0; n < kept; ++n)
        {
            // A partial Fisher–Yates shuffle. Place n swaps with a uniform pick from places n to
            // the end, and masking off the sign bit keeps the modulo non-negative. With 10 matches
            // and 3 kept, the picks range over 0–9, then 1–9, then 2–9.
            const auto other =
                n + static_cast<std::size_t>(drawFrom->nextInt64() & 0x7fffffffffffffff) %
                        (matching.size() - n);
            std::swap(matching[n], matching[other]);
        }
        // Entry numbers follow store order, so sorting the chosen numbers restores path order.
        std::sort(matching.begin(), matching.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    found.reserve(kept);
    for (std::size_t n = 0; n < kept; ++n)
    {
        const auto& entry = entries[matching[n]];
        const auto& library = libraries[entry.library];
        found.push_back({juce::File(library + separator +
                                    juce::String::fromUTF8(originalText.data() + entry.original)),
                         juce::File(library), entry.size, entry.modified});
    }
    return found;
}

FolderListing SearchCache::listFolder(const juce::File& folder, int fileLimit) const
{
    FolderListing listing;
    const auto folderPath = folder.getFullPathName();
    const auto separator = juce::File::getSeparatorString();
    const auto separatorChar = static_cast<char>(juce::File::getSeparatorChar());

    // How each library meets the folder: the folder lies in it (with the folder's path below
    // it, "" for the library itself, else ending with a separator), or it lies inside the
    // folder, nested in another library (all of it then in one subfolder of the folder).
    std::vector<std::string> prefixes(libraries.size()), inside(libraries.size());
    // Marks the libraries that hold the folder or lie inside it; `holding` counts them, so zero
    // means the folder is unknown.
    std::vector<bool> holds(libraries.size());
    int holding = 0;
    for (std::size_t i = 0; i < libraries.size(); ++i)
    {
        const auto& library = libraries[i];
        if (folderPath == library)
            holds[i] = true;
        else if (folderPath.startsWith(library + separator))
        {
            holds[i] = true;
            prefixes[i] = (folderPath.substring(library.length() + 1) + separator).toStdString();
        }
        else if (library.startsWith(folderPath + separator))
        {
            holds[i] = true;
            // Folder "/a" with library "/a/b/c" gives "b", the subfolder through which that whole
            // library is reached.
            inside[i] = library.substring(folderPath.length() + 1)
                            .upToFirstOccurrenceOf(separator, false, false)
                            .toStdString();
        }
        holding += holds[i] ? 1 : 0;
    }
    if (holding == 0)
        return listing;

    // Paths below the folder, as views into the names (they live as long as the cache).
    std::unordered_map<std::string_view, std::size_t> subfolderAt; // name -> place in listing
    // Filled only when more than one library holds the folder, so that a file reachable through
    // nested libraries is counted once.
    std::unordered_set<std::string> seen; // full paths, only where nested libraries overlap
    const auto countIn = [&](std::string_view name, std::uint32_t library)
    {
        // The first entry to name a subfolder adds it and sets its library; every later entry with
        // that name only raises its count.
        const auto [at, added] = subfolderAt.emplace(name, listing.subfolders.size());
        if (added)
            listing.subfolders.push_back(
                {juce::String::fromUTF8(name.data(), static_cast<int>(name.size())),
                 juce::File(libraries[library]), 0});
        ++listing.subfolders[at->second].samples;
    };
    for (const auto& entry : entries)
    {
        if (!holds[entry.library])
            continue;
        const auto& prefix = prefixes[entry.library];
        const std::string_view path(originalText.data() + entry.original);
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The key is the full path, because the same relative path in two libraries names two
        // different files.
        if (holding > 1 &&
            !seen.insert(libraries[entry.library].toStdString() + separatorChar + std::string(path))
                 .second)
            continue;

        // Counts every sample at any depth, including files left out by `fileLimit`.
        ++listing.samples;
        const auto rest = path.substr(prefix.size());
        const auto cut = rest.find(separatorChar);
        // A library inside the folder has an empty prefix, so all of its entries go to its one
        // subfolder.
        if (!inside[entry.library].empty())
            countIn(inside[entry.library], entry.library);
        else if (cut == std::string_view::npos)
        {
            // Files beyond `fileLimit` are still counted in `samples`, but no file object is made
            // for them.
            if (static_cast<int>(listing.files.size()) < fileLimit)
            {
                const auto& library = libraries[entry.library];
                listing.files.push_back(
                    {juce::File(library + separator + juce::String::fromUTF8(path.data())),
                     juce::File(library), entry.size, entry.modified});
            }
        }
        else
            countIn(rest.substr(0, cut), entry.library);
    }
    return listing;
}
