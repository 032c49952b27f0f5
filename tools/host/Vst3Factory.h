#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** What a VST3 module's factory says about itself and its classes, read straight from the
    module as a host's scanner reads it. */
struct Vst3ClassInfo
{
    juce::String category; // "Audio Module Class", "Component Controller Class", ...
    juce::String name;
    juce::String classId; // 32 hexadecimal digits
    juce::String subCategories;
    juce::String vendor;
    juce::String version;
    juce::String sdkVersion;
};

struct Vst3FactoryInfo
{
    juce::String vendor, url, email;
    int flags = 0;
    std::vector<Vst3ClassInfo> classes;
};

/** The module file inside a bundle for this machine, e.g.
    Pellinax.vst3/Contents/x86_64-linux/Pellinax.so. */
juce::File vst3ModuleFile(const juce::File& bundle);

/** Reads the factory of the bundle's module, or returns nothing and sets error. */
std::optional<Vst3FactoryInfo> readVst3Factory(const juce::File& bundle, juce::String& error);
