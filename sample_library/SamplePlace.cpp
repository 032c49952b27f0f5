/*
 * Turns a chosen file into a place (its path relative to its library, plus the library's full
 * path) and back, and stores each layer's place in value trees or XML under the indexed attribute
 * names. find looks for a remembered place first in its own library, then by the same relative
 * path in each library of the root. It accepts a candidate only when that is an existing sample
 * file with the remembered name. below rebuilds the path one part at a time and refuses anything
 * that could leave the library.
 */
#include "SamplePlace.h"

#include "LibraryFolders.h"
#include "SampleRoot.h"

namespace SamplePlaces
{
namespace
{
/** The file at a relative path below a folder, or none when the path would leave it. */
juce::File below(const juce::File& library, const juce::String& relativePath)
{
    // An empty path, one starting with "/" or one holding a backslash is refused before splitting,
    // since only "/" separates parts.
    if (relativePath.isEmpty() || relativePath.startsWithChar('/') ||
        relativePath.containsChar('\\'))
        return {};
    juce::StringArray parts;
    parts.addTokens(relativePath, "/", "");
    auto file = library;
    for (const auto& part : parts)
    {
        // Empty parts ("a//b"), "." and ".." are refused rather than resolved, so "Kicks/../x"
        // finds nothing.
        if (part.isEmpty() || part == "." || part == "..")
            return {};
        file = SampleRoot::child(file, part);
    }
    return file;
}

bool holdsSample(const juce::File& file, const juce::String& fileName)
{
    // The name must match too, so a path whose last part is not the remembered file name finds
    // nothing.
    return file != juce::File() && file.getFileName() == fileName && file.existsAsFile() &&
           SampleRoot::isSampleFile(file);
}
} // namespace

SamplePlace of(const juce::File& file, const juce::File& sampleRoot)
{
    if (file == juce::File())
        return {};
    const auto library = LibraryFolders::libraryOf(file, sampleRoot);
    if (library == juce::File())
        return {};
    // Backslashes become "/", because below refuses any path that holds a backslash.
    return {file.getRelativePathFrom(library).replaceCharacter('\\', '/'),
            library.getFullPathName()};
}

SamplePlace read(const juce::ValueTree& tree, int layer)
{
    // layer must be 0 to 2, since it indexes the three-element attribute arrays directly.
    const auto n = static_cast<std::size_t>(layer);
    return {tree[pathAttributes[n]].toString(), tree[libraryAttributes[n]].toString()};
}

SamplePlace read(const juce::XmlElement& xml, int layer)
{
    const auto n = static_cast<std::size_t>(layer);
    return {xml.getStringAttribute(pathAttributes[n]),
            xml.getStringAttribute(libraryAttributes[n])};
}

void write(juce::ValueTree& tree, int layer, const SamplePlace& place)
{
    const auto n = static_cast<std::size_t>(layer);
    // Removing both attributes keeps an older place from surviving beside a layer that now has
    // none.
    if (place.isEmpty())
    {
        tree.removeProperty(pathAttributes[n], nullptr);
        tree.removeProperty(libraryAttributes[n], nullptr);
        return;
    }
    tree.setProperty(pathAttributes[n], place.relativePath, nullptr);
    tree.setProperty(libraryAttributes[n], place.library, nullptr);
}

void write(juce::XmlElement& xml, int layer, const SamplePlace& place)
{
    const auto n = static_cast<std::size_t>(layer);
    if (place.isEmpty())
    {
        xml.removeAttribute(pathAttributes[n]);
        xml.removeAttribute(libraryAttributes[n]);
        return;
    }
    xml.setAttribute(pathAttributes[n], place.relativePath);
    xml.setAttribute(libraryAttributes[n], place.library);
}

juce::File find(const SamplePlace& place, const juce::String& fileName,
                const juce::File& sampleRoot)
{
    if (place.isEmpty() || fileName.isEmpty())
        return {};
    // A library string that is not absolute skips this step, leaving only the search across the
    // root's libraries.
    if (juce::File::isAbsolutePath(place.library))
        if (const auto file = below(juce::File(place.library), place.relativePath);
            holdsSample(file, fileName))
            return file;
    for (const auto& library : LibraryFolders::allLibraries(sampleRoot))
        if (const auto file = below(library, place.relativePath); holdsSample(file, fileName))
            return file;
    return {};
}
} // namespace SamplePlaces
