#include "PresetFile.h"

namespace PresetFile
{
bool write(const juce::XmlElement& document, const juce::File& target)
{
    juce::TemporaryFile temporary(target);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return false;
        document.writeTo(out);
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace PresetFile
