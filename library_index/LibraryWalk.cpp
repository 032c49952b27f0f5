#include "LibraryWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <utility>
#include <vector>

namespace LibraryWalk
{
namespace
{
bool isValidUtf8(const char* name)
{
    return juce::CharPointer_UTF8::isValidString(name, std::numeric_limits<int>::max());
}

juce::int64 millisecondsOf(const struct stat& info)
{
    return static_cast<juce::int64>(info.st_mtim.tv_sec) * 1000 +
           static_cast<juce::int64>(info.st_mtim.tv_nsec / 1000000);
}
} // namespace

Outcome walk(const juce::File& library, const std::function<bool(const char*)>& isSample,
             const std::function<void(const Found&)>& found, const std::atomic<bool>& stop)
{
    Outcome outcome;
    std::set<std::pair<dev_t, ino_t>> visited;
    std::vector<std::string> pending{library.getFullPathName().toStdString()};

    while (!pending.empty())
    {
        if (stop.load(std::memory_order_relaxed))
        {
            outcome.cancelled = true;
            return outcome;
        }

        const auto folder = std::move(pending.back());
        pending.pop_back();

        struct stat folderInfo
        {
        };
        if (stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
            continue;
        if (!visited.insert({folderInfo.st_dev, folderInfo.st_ino}).second)
            continue; // reached again through a link: listed once

        DIR* listing = opendir(folder.c_str());
        if (listing == nullptr)
        {
            ++outcome.unreadableFolders;
            continue;
        }
        ++outcome.folders;

        std::vector<std::string> subfolders;
        while (const auto* entry = readdir(listing))
        {
            const char* name = entry->d_name;
            if (name[0] == '.' || !isValidUtf8(name))
                continue;

            auto path = folder + "/" + name;
            const auto type = entry->d_type;
            if (type == DT_DIR)
            {
                subfolders.push_back(std::move(path));
                continue;
            }
            if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
                continue; // pipes, devices, sockets

            // Only names that could be samples cost a look at the file, unless the entry may
            // be a folder (a link or an unknown type).
            const bool sampleName = isSample(name);
            if (type == DT_REG && !sampleName)
                continue;

            struct stat info
            {
            };
            if (stat(path.c_str(), &info) != 0)
                continue; // vanished, or a dangling link
            if (S_ISDIR(info.st_mode))
                subfolders.push_back(std::move(path));
            else if (S_ISREG(info.st_mode) && sampleName)
                found({std::move(path), static_cast<juce::int64>(info.st_size),
                       millisecondsOf(info)});
        }
        closedir(listing);

        // Depth first, in reverse so that folders come out roughly in listing order.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back(std::move(*it));
    }
    return outcome;
}
} // namespace LibraryWalk
