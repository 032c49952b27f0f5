#include "FileStamp.h"

#include <filesystem>
#include <system_error>

namespace
{
std::filesystem::path pathOf(const juce::File& file)
{
    return std::filesystem::path(file.getFullPathName().toStdString());
}
} // namespace

std::int64_t FileStamp::modificationTicks(const juce::File& fileOrFolder)
{
    // juce::File reports modification times in whole seconds on Linux; a sample rewritten
    // within the same second must still count as changed.
    std::error_code error;
    const auto time = std::filesystem::last_write_time(pathOf(fileOrFolder), error);
    return error ? 0 : static_cast<std::int64_t>(time.time_since_epoch().count());
}

FileStamp FileStamp::of(const juce::File& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(pathOf(file), error);
    if (error)
        return {};
    const auto modified = modificationTicks(file);
    if (modified == 0)
        return {};
    return {true, size, modified};
}
