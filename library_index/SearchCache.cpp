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

std::vector<IndexStore::IndexedFile> SearchCache::filesBelow(const juce::File& folder,
                                                             int limit) const
{
    std::vector<IndexStore::IndexedFile> found;
    const auto folderPath = folder.getFullPathName();
    const auto separator = juce::File::getSeparatorString();
    for (std::size_t i = 0; i < libraries.size() && static_cast<int>(found.size()) < limit; ++i)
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
        for (const auto& entry : entries)
        {
            if (entry.library != i)
                continue;
            const std::string_view path(originalText.data() + entry.original);
            if (path.compare(0, prefix.size(), prefix) != 0)
                continue;
            found.push_back({juce::File(library + separator + juce::String::fromUTF8(path.data())),
                             juce::File(library), entry.size, entry.modified});
            if (static_cast<int>(found.size()) >= limit)
                break;
        }
    }
    return found;
}
