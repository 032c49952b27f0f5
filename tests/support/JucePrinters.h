/*
 * Provides gtest PrintTo overloads inside namespace juce, where argument-dependent lookup finds
 * them, so failures show strings quoted, files as full paths and string arrays as bracketed lists.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Readable gtest messages for JUCE's value types.
namespace juce
{
inline void PrintTo(const String& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const File& f, std::ostream* os)
{
    *os << f.getFullPathName().toStdString();
}

inline void PrintTo(const StringArray& a, std::ostream* os)
{
    *os << '[';
    for (int i = 0; i < a.size(); ++i)
        *os << (i > 0 ? ", " : "") << '"' << a[i].toStdString() << '"';
    *os << ']';
}
} // namespace juce
