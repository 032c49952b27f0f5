/*
 * Keeps the user's starred samples as a list of absolute paths in an XML file beside the library
 * settings. Each query reads and parses the file anew through read(), and set() rebuilds the whole
 * list and writes it through ReplacingFile, so no list is held between calls. A file that fails to
 * parse or has the wrong root reads as empty and is marked damaged; the next set() copies it to a
 * sibling named with ".damaged" appended before writing.
 */
#include "Favourites.h"

#include "LibraryFolders.h"

#include "../files/RegularFile.h"
#include "../files/ReplacingFile.h"
#include "../files/SafeXml.h"

namespace Favourites
{
namespace
{
const juce::Identifier listTag{"Favourites"};
const juce::Identifier sampleTag{"Sample"};
const juce::Identifier pathAttribute{"path"};

// Thousands of favourites are a few hundred KB.
constexpr SafeXml::Limits limits{8 * 1024 * 1024, 4, 200000};

struct Read
{
    juce::Array<juce::File> files;
    bool damaged = false;
};

Read read()
{
    Read result;
    const auto file = settingsFile();
    if (!file.existsAsFile())
        return result;
    juce::String error;
    const auto data = RegularFile::readAll(file, static_cast<juce::int64>(limits.maxBytes), error);
    // A missing, unreadable or empty file is just an empty list and is not marked damaged, so
    // set() replaces it without a copy.
    if (!data || data->getSize() == 0)
        return result;
    const auto xml = SafeXml::parse(data->getData(), data->getSize(), limits, error);
    if (xml == nullptr || !xml->hasTagName(listTag.toString()))
    {
        result.damaged = true;
        return result;
    }
    // Entries whose path is not absolute are dropped and duplicates kept once.
    for (const auto* entry : xml->getChildWithTagNameIterator(sampleTag.toString()))
        if (const auto path = entry->getStringAttribute(pathAttribute);
            juce::File::isAbsolutePath(path))
            result.files.addIfNotAlreadyThere(juce::File(path));
    return result;
}
} // namespace

juce::File settingsFile()
{
    return LibraryFolders::settingsFile().getSiblingFile("favourites.xml");
}

juce::Array<juce::File> list()
{
    return read().files;
}

bool contains(const juce::File& file)
{
    // Reads and parses the whole file on each call.
    return list().contains(file);
}

juce::String set(const juce::File& file, bool starred)
{
    auto current = read();
    // Starring a starred file or unstarring an absent one returns at once, writing nothing.
    if (current.files.contains(file) == starred)
        return {};
    if (starred)
        current.files.add(file);
    else
        current.files.removeAllInstancesOf(file);

    juce::XmlElement xml(listTag);
    for (const auto& entry : current.files)
        xml.createNewChildElement(sampleTag)->setAttribute(pathAttribute, entry.getFullPathName());

    const auto target = settingsFile();
    if (const auto made = target.getParentDirectory().createDirectory(); made.failed())
        return "Could not create " + target.getParentDirectory().getFullPathName() + ": " +
               made.getErrorMessage();
    // The damaged original is copied before the rewrite so its contents survive it.
    if (current.damaged)
        target.copyFileTo(target.getSiblingFile(target.getFileName() + ".damaged"));
    const auto text = xml.toString();
    return ReplacingFile::write(target,
                                juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}
} // namespace Favourites
