/*
 * Locates the per-user settings file, reads the default window size from it and writes a new
 * default into it. Other attributes are kept when the existing file is readable. Reading is
 * bounded by size and shape limits, and any failure falls back to the standard size.
 */
#include "WindowSize.h"

#include "../files/RegularFile.h"
#include "../files/ReplacingFile.h"
#include "../files/SafeXml.h"

#include <cmath>

namespace WindowSize
{
namespace
{
const juce::Identifier settingsTag{"PellinaxSettings"};

// A settings file is a few hundred bytes.
constexpr SafeXml::Limits settingsLimits{64 * 1024, 4, 256};

juce::File configFolder()
{
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative value falls back to .config
    // in the home folder.
    const auto configured = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath(configured))
        return juce::File(configured);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}

std::unique_ptr<juce::XmlElement> readSettings()
{
    const auto file = settingsFile();
    if (!file.existsAsFile())
        return nullptr;
    juce::String error;
    const auto data =
        RegularFile::readAll(file, static_cast<juce::int64>(settingsLimits.maxBytes), error);
    if (!data)
        return nullptr;
    auto xml = SafeXml::parse(data->getData(), data->getSize(), settingsLimits, error);
    // A file that parses but has a different root tag counts as having no settings.
    if (xml == nullptr || !xml->hasTagName(settingsTag.toString()))
        return nullptr;
    return xml;
}
} // namespace

int limited(int percent)
{
    return juce::jlimit(minimumPercent, maximumPercent, percent);
}

std::optional<int> parse(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789.+-eE"))
        return std::nullopt;
    const double value = trimmed.getDoubleValue();
    if (!std::isfinite(value))
        return std::nullopt;
    // Clamping to a million before rounding keeps lround's result within int: "1e9" becomes
    // 1000000 and then 200, "149.6" becomes 150, and "-3" becomes 75.
    return limited(static_cast<int>(std::lround(juce::jlimit(-1.0e6, 1.0e6, value))));
}

juce::File settingsFile()
{
    return configFolder().getChildFile("Pellinax").getChildFile("settings.xml");
}

int userDefault()
{
    if (const auto xml = readSettings())
        if (const auto percent = parse(xml->getStringAttribute(attribute)))
            return *percent;
    return standardPercent;
}

juce::String setUserDefault(int percent)
{
    // A missing or damaged file is replaced by a new element that holds only this attribute.
    auto xml = readSettings();
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement>(settingsTag);
    xml->setAttribute(attribute, limited(percent));

    const auto file = settingsFile();
    // The folder is created before writing so that a first run, with no settings folder yet, can
    // still save.
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return "Could not create " + file.getParentDirectory().getFullPathName() + ": " +
               made.getErrorMessage();
    const auto text = xml->toString();
    return ReplacingFile::write(file,
                                juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}
} // namespace WindowSize
