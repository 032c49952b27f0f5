#include "PresetFile.h"

#include "StateDocument.h"

#include "../files/MessageText.h"
#include "../files/RegularFile.h"
#include "../files/ReplacingFile.h"
#include "../files/SafeXml.h"

namespace PresetFile
{
juce::String write(const juce::XmlElement& document, const juce::File& target)
{
    ReplacingFile replacing(target);
    if (replacing.getError().isNotEmpty())
        return replacing.getError();
    {
        juce::FileOutputStream out(replacing.getTemporaryFile());
        if (!out.openedOk())
            return "cannot write " + MessageText::quoted(target) + ": " +
                   out.getStatus().getErrorMessage();
        document.writeTo(out);
        out.flush();
        if (out.getStatus().failed())
            return "cannot write " + MessageText::quoted(target) + ": " +
                   out.getStatus().getErrorMessage();
    }
    return replacing.commit();
}

std::unique_ptr<juce::XmlElement> read(const juce::File& file, juce::String& error)
{
    // A byte order mark may come before the text.
    const auto maxBytes = static_cast<juce::int64>(SafeXml::documentLimits.maxBytes) + 3;
    juce::String reason;
    const auto text = RegularFile::readAll(file, maxBytes, reason);
    auto document = text ? StateDocument::parse(*text, reason) : nullptr;
    if (document == nullptr)
        error = MessageText::quoted(file) + " " + reason;
    return document;
}
} // namespace PresetFile
