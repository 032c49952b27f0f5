/*
 * Loads the regular and bold Roboto Condensed faces from files in a given folder. It throws
 * std::runtime_error at the first file that cannot be read or cannot be made into a typeface, so a
 * returned Fonts never holds a null face.
 */
#include "Fonts.h"

#include <stdexcept>

namespace
{
juce::Typeface::Ptr loadTypeface(const juce::File& file)
{
    juce::MemoryBlock data;
    // An empty file is rejected the same way as one that cannot be read.
    if (!file.loadFileAsData(data) || data.isEmpty())
        throw std::runtime_error("cannot read the font " + file.getFullPathName().toStdString());
    auto typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    if (typeface == nullptr)
        throw std::runtime_error("cannot use the font " + file.getFullPathName().toStdString());
    return typeface;
}
} // namespace

Fonts Fonts::load(const juce::File& folder)
{
    Fonts fonts;
    fonts.condensed = loadTypeface(folder.getChildFile("RobotoCondensed-Regular.ttf"));
    fonts.condensedBold = loadTypeface(folder.getChildFile("RobotoCondensed-Bold.ttf"));
    return fonts;
}
