/*
 * Writes a preset document so that the target is replaced only after a complete copy exists beside
 * it.
 */
#include "PresetFile.h"

namespace PresetFile
{
juce::Result write(const juce::XmlElement& document, const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    // Adds the stream's own error text to the message only when there is one.
    const auto cannotWrite = [&folder](const juce::Result& status)
    {
        auto reason = "cannot write in " + folder.getFullPathName();
        if (status.failed() && status.getErrorMessage().isNotEmpty())
            reason << " (" << status.getErrorMessage() << ")";
        return juce::Result::fail(reason);
    };

    if (!folder.isDirectory())
        return juce::Result::fail("the folder " + folder.getFullPathName() + " does not exist");

    juce::TemporaryFile temporary(target);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return cannotWrite(out.getStatus());
        document.writeTo(out);
        out.flush();
        if (out.getStatus().failed())
            return cannotWrite(out.getStatus());
    }
    // Runs only after the stream closed at the end of the block above, so the temporary file is
    // complete when it replaces the target.
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("cannot replace " + target.getFullPathName());
    return juce::Result::ok();
}
} // namespace PresetFile
