/*
 * Stores the user's export format as an XML file whose root element carries the format's display
 * name in an attribute. get rereads the file on every call and falls back to the default format on
 * any missing or malformed content. set writes the file through ReplacingFile, and keeps the
 * format in memory when there is no file or the write fails.
 */
#include "ExportFormatSetting.h"

#include "../files/RegularFile.h"
#include "../files/ReplacingFile.h"
#include "../files/SafeXml.h"

namespace
{
const char* const rootTag = "exports";
const char* const formatAttribute = "format";
} // namespace

ExportFormatSetting::ExportFormatSetting(juce::File settingFile)
    : file(std::move(settingFile))
{
}

WavExport::Format ExportFormatSetting::get() const
{
    // A choice that could not be saved wins over the file, so the user keeps seeing what they
    // picked.
    if (unsaved)
        return *unsaved;
    if (file == juce::File() || !file.existsAsFile())
        return WavExport::defaultFormat;

    juce::String error;
    // Any failed read counts as no setting rather than as an error.
    const auto text = RegularFile::readAll(file, 4096, error);
    if (!text)
        return WavExport::defaultFormat;
    const auto xml =
        SafeXml::parse(text->getData(), text->getSize(), SafeXml::documentLimits, error);
    if (xml == nullptr || !xml->hasTagName(rootTag))
        return WavExport::defaultFormat;

    const auto name = xml->getStringAttribute(formatAttribute);
    // The stored text is compared with each format's display name, so a file naming no current
    // format reads as the default.
    for (const auto format : WavExport::allFormats)
        if (name == WavExport::nameOf(format))
            return format;
    return WavExport::defaultFormat;
}

juce::String ExportFormatSetting::set(WavExport::Format format)
{
    // Cleared first, so that after a successful save get reads the file again.
    unsaved.reset();
    if (file == juce::File())
    {
        unsaved = format;
        return {};
    }

    juce::XmlElement xml(rootTag);
    xml.setAttribute(formatAttribute, WavExport::nameOf(format));
    const auto text = xml.toString();
    juce::MemoryBlock bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto folder = file.getParentDirectory();
    if (const auto created = folder.createDirectory(); created.failed())
    {
        unsaved = format;
        return created.getErrorMessage();
    }
    const auto error = ReplacingFile::write(file, bytes);
    if (error.isNotEmpty())
        unsaved = format;
    return error;
}
