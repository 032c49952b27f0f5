/*
 * Keeps the list of library folders in an XML settings file that every call reads afresh, and add
 * and remove write the whole list back through ReplacingFile. read tells a missing file, which is
 * simply an empty list, from one that cannot be read or parsed, which also reports a problem. add
 * and remove use that problem to keep the old file aside before replacing it. Folders added for
 * this process live in a mutex-guarded array that list merges after the saved ones, and the
 * library and sample-folder queries build on list.
 */
#include "LibraryFolders.h"

#include "SampleRoot.h"

#include "../files/RegularFile.h"
#include "../files/ReplacingFile.h"
#include "../files/SafeXml.h"

#include <mutex>

namespace LibraryFolders
{
namespace
{
const juce::Identifier listTag{"LibraryFolders"};
const juce::Identifier folderTag{"Folder"};
const juce::Identifier pathAttribute{"path"};

// A list of a few hundred folders is a few KB.
constexpr SafeXml::Limits settingsLimits{256 * 1024, 4, 4096};

juce::File configFolder()
{
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of ~/.config.
    const auto configured = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath(configured))
        return juce::File(configured);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}

juce::File kitUnder(const juce::File& prefix)
{
    return prefix.getChildFile("share").getChildFile("pellinax").getChildFile(starterKitName);
}
} // namespace

juce::File settingsFile()
{
    return configFolder().getChildFile("Pellinax").getChildFile("library-folders.xml");
}

Settings read()
{
    Settings settings;
    const auto file = settingsFile();
    if (!file.existsAsFile())
        return settings;

    juce::String error;
    const auto data =
        RegularFile::readAll(file, static_cast<juce::int64>(settingsLimits.maxBytes), error);
    if (!data)
    {
        settings.problem = file.getFullPathName() + " could not be read: " + error;
        return settings;
    }
    if (data->getSize() == 0)
        return settings; // an empty file is an empty list
    const auto xml = SafeXml::parse(data->getData(), data->getSize(), settingsLimits, error);
    // A parse failure and a root other than <LibraryFolders> both count as damaged; the parser's
    // message is appended only when it gave one.
    if (xml == nullptr || !xml->hasTagName(listTag.toString()))
    {
        settings.problem = file.getFullPathName() + " is damaged" +
                           (error.isNotEmpty() ? ": " + error : juce::String());
        return settings;
    }

    for (const auto* entry : xml->getChildWithTagNameIterator(folderTag.toString()))
    {
        const auto path = entry->getStringAttribute(pathAttribute);
        // Relative or empty paths are skipped and repeated ones are kept once, so a hand-edited
        // file cannot list a folder twice.
        if (juce::File::isAbsolutePath(path))
            settings.folders.addIfNotAlreadyThere(juce::File(path));
    }
    return settings;
}

namespace
{
std::mutex processOnlyLock;
juce::Array<juce::File> processOnly;
} // namespace

void addForThisProcess(const juce::File& folder)
{
    const std::lock_guard<std::mutex> lock(processOnlyLock);
    processOnly.addIfNotAlreadyThere(folder);
}

juce::Array<juce::File> list()
{
    auto folders = read().folders;
    // The saved list is read before the lock is taken, so no thread waits on the lock while the
    // file is read.
    const std::lock_guard<std::mutex> lock(processOnlyLock);
    for (const auto& folder : processOnly)
        folders.addIfNotAlreadyThere(folder);
    return folders;
}

namespace
{
juce::String write(const juce::Array<juce::File>& folders, bool keepDamaged)
{
    juce::XmlElement xml(listTag);
    for (const auto& entry : folders)
        xml.createNewChildElement(folderTag)->setAttribute(pathAttribute, entry.getFullPathName());

    const auto file = settingsFile();
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return "Could not create " + file.getParentDirectory().getFullPathName() + ": " +
               made.getErrorMessage();
    // keepDamaged is true when read reported any problem; the copy is made before the replacement,
    // while the old bytes are still there.
    if (keepDamaged)
        file.copyFileTo(file.getSiblingFile(file.getFileName() + ".damaged"));
    const auto text = xml.toString();
    return ReplacingFile::write(file,
                                juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}
} // namespace

juce::String add(const juce::File& folder)
{
    auto settings = read();
    if (settings.folders.contains(folder))
        return {};
    settings.folders.add(folder);
    // A damaged file reads as no folders, so adding to it writes a list holding only the new
    // folder, with the old file kept aside first.
    return write(settings.folders, settings.problem.isNotEmpty());
}

juce::String remove(const juce::File& folder)
{
    auto settings = read();
    if (!settings.folders.contains(folder))
        return {};
    settings.folders.removeAllInstancesOf(folder);
    return write(settings.folders, settings.problem.isNotEmpty());
}

juce::Array<juce::File> allLibraries(const juce::File& sampleRoot)
{
    juce::Array<juce::File> libraries{sampleRoot};
    for (const auto& library : list())
        libraries.addIfNotAlreadyThere(library);
    return libraries;
}

juce::File libraryOf(const juce::File& file, const juce::File& sampleRoot)
{
    // The deepest library holding the file, should one library lie inside another.
    juce::File found;
    // found starts with an empty path, so any library holding the file beats it; with libraries /a
    // and /a/b, the file /a/b/x.wav maps to /a/b.
    for (const auto& library : allLibraries(sampleRoot))
        if (file.isAChildOf(library) &&
            library.getFullPathName().length() > found.getFullPathName().length())
            found = library;
    return found;
}

juce::Array<juce::File> sampleFolders(const juce::File& sampleRoot)
{
    auto folders = SampleRoot::folders(sampleRoot);
    for (const auto& library : list())
        if (library != sampleRoot)
            folders.addArray(SampleRoot::folders(library));
    return folders;
}

juce::File installedStarterKitFor(const juce::File& module)
{
    // Walks up from the module's folder, stopping before the file-system root itself. For
    // /usr/lib/lv2/Pellinax.lv2/Pellinax.so it checks under Pellinax.lv2, lv2 and lib, then /usr,
    // where it finds /usr/share/pellinax/Starter Kit.
    for (auto folder = module.getParentDirectory(); !folder.isRoot();
         folder = folder.getParentDirectory())
        if (kitUnder(folder).isDirectory())
            return kitUnder(folder);

    const auto system = kitUnder(juce::File("/usr"));
    return system.isDirectory() ? system : juce::File();
}

juce::File installedStarterKit()
{
    return installedStarterKitFor(
        juce::File::getSpecialLocation(juce::File::currentExecutableFile));
}
} // namespace LibraryFolders
