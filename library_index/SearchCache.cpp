#include "SearchCache.h"

#include <algorithm>
#include <string_view>

SearchCache::SearchCache(const IndexStore& store)
{
    std::vector<juce::File> libraryFiles;
    store.forEachFile(
        [&](const IndexStore::IndexedFile& file)
        {
            auto it = std::find(libraryFiles.begin(), libraryFiles.end(), file.library);
            if (it == libraryFiles.end())
            {
                libraryFiles.push_back(file.library);
                libraries.push_back(file.library.getFullPathName());
                it = libraryFiles.end() - 1;
            }
            const auto library = static_cast<std::uint32_t>(it - libraryFiles.begin());
            const auto relative =
                file.file.getFullPathName().substring(libraries[library].length() + 1);

            Entry entry{static_cast<std::uint32_t>(foldedText.size()),
                        static_cast<std::uint32_t>(originalText.size()),
                        library,
                        0,
                        file.size,
                        file.modified};
            foldedText += IndexStore::fold(relative).toStdString();
            foldedText.push_back('\0');
            originalText += relative.toStdString();
            originalText.push_back('\0');
            entries.push_back(entry);
        });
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
    if (words.empty() || limit <= 0)
        return found;
    // The longest word first: it rules out most paths soonest.
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

    std::vector<bool> searched(libraries.size());
    for (std::size_t i = 0; i < libraries.size(); ++i)
        searched[i] = wanted.contains(juce::File(libraries[i]));

    for (const auto& entry : entries)
    {
        if (!searched[entry.library])
            continue;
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
    const auto enough = [&]
    { return drawFrom == nullptr && static_cast<int>(matching.size()) >= limit; };
    for (std::size_t i = 0; i < libraries.size() && !enough(); ++i)
    {
        // The folder's path below this library, ending with a separator ("" for the library).
        const auto& library = libraries[i];
        std::string prefix;
        if (folderPath != library)
        {
            if (!folderPath.startsWith(library + separator))
                continue;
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

    const auto kept = std::min(matching.size(), static_cast<std::size_t>(std::max(limit, 0)));
    if (drawFrom != nullptr && kept < matching.size())
    {
        // The first `kept` places of a shuffle, in path order again.
        for (std::size_t n = 0; n < kept; ++n)
        {
            const auto other =
                n + static_cast<std::size_t>(drawFrom->nextInt64() & 0x7fffffffffffffff) %
                        (matching.size() - n);
            std::swap(matching[n], matching[other]);
        }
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
