/*
 * Reads a VST3 module's self-description the way a plug-in scanner does. vst3ModuleFile picks the
 * shared library for this machine's architecture inside the bundle. readVst3Factory opens that
 * library, calls ModuleEntry, copies the factory's fields and each class's fields into
 * Vst3FactoryInfo, and then calls ModuleExit. Fixed-size character fields pass through text() and
 * class ids through hex(). Each interface obtained from the module is held in a Released wrapper,
 * so it is released before the module exits.
 */
#include "Vst3Factory.h"

#include <pluginterfaces/base/ipluginbase.h>

namespace
{
// Stops at the first NUL or at the field's array size, whichever comes first, so a field that
// fills its array with no terminator is still read within bounds.
juce::String text(const Steinberg::char8* chars, std::size_t size)
{
    return juce::String::fromUTF8(chars, static_cast<int>(strnlen(chars, size)));
}

// A TUID is 16 bytes, so with no group separator this gives 32 hexadecimal digits, upper-cased.
juce::String hex(const Steinberg::TUID id)
{
    return juce::String::toHexString(id, 16, 0).toUpperCase();
}

/** Releases a COM-style interface when it goes out of scope. */
template <typename Interface>
struct Released
{
    // Stays null when nothing was obtained, for example when queryInterface finds no such
    // interface; the destructor then does nothing.
    Interface* object = nullptr;
    ~Released()
    {
        if (object != nullptr)
            object->release();
    }
};
} // namespace

juce::File vst3ModuleFile(const juce::File& bundle)
{
#if JUCE_LINUX && (defined(__x86_64__) || defined(_M_X64))
    const char* architecture = "x86_64-linux";
#elif JUCE_LINUX && defined(__aarch64__)
    const char* architecture = "aarch64-linux";
#else
    const char* architecture = "unknown";
#endif
    // On any platform other than the two Linux architectures the directory is "unknown", so no
    // file exists there and readVst3Factory stops with "no VST3 module".
    return bundle.getChildFile("Contents")
        .getChildFile(architecture)
        .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
}

std::optional<Vst3FactoryInfo> readVst3Factory(const juce::File& bundle, juce::String& error)
{
    const auto moduleFile = vst3ModuleFile(bundle);
    if (!moduleFile.existsAsFile())
    {
        error = "no VST3 module at " + moduleFile.getFullPathName();
        return std::nullopt;
    }

    juce::DynamicLibrary library;
    if (!library.open(moduleFile.getFullPathName()))
    {
        error = "cannot load " + moduleFile.getFullPathName();
        return std::nullopt;
    }

    using EntryFunction = bool (*)(void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = Steinberg::IPluginFactory* (*)();
    auto entry = reinterpret_cast<EntryFunction>(library.getFunction("ModuleEntry"));
    auto exit = reinterpret_cast<ExitFunction>(library.getFunction("ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFunction>(library.getFunction("GetPluginFactory"));
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        error = "the module does not export the VST3 entry points";
        return std::nullopt;
    }
    // ModuleExit is paired with a successful ModuleEntry only; the early returns above never call
    // it.
    if (!entry(library.getNativeHandle()))
    {
        error = "the module's ModuleEntry failed";
        return std::nullopt;
    }

    // The inner block makes both Released wrappers release their interfaces before exit() runs
    // below, so no factory object is still held when the module exits.
    std::optional<Vst3FactoryInfo> result;
    {
        Released<Steinberg::IPluginFactory> factory{getFactory()};
        Steinberg::PFactoryInfo factoryInfo;
        if (factory.object == nullptr ||
            factory.object->getFactoryInfo(&factoryInfo) != Steinberg::kResultOk)
        {
            error = "the module has no factory";
        }
        else
        {
            Vst3FactoryInfo info;
            info.vendor = text(factoryInfo.vendor, sizeof(factoryInfo.vendor));
            info.url = text(factoryInfo.url, sizeof(factoryInfo.url));
            info.email = text(factoryInfo.email, sizeof(factoryInfo.email));
            info.flags = static_cast<int>(factoryInfo.flags);

            // Starts null, so a factory without IPluginFactory2 falls back to getClassInfo for
            // every class.
            Released<Steinberg::IPluginFactory2> factory2;
            factory.object->queryInterface(Steinberg::IPluginFactory2::iid,
                                           reinterpret_cast<void**>(&factory2.object));

            for (Steinberg::int32 i = 0; i < factory.object->countClasses(); ++i)
            {
                Vst3ClassInfo entryInfo;
                Steinberg::PClassInfo2 classInfo2{};
                if (factory2.object != nullptr &&
                    factory2.object->getClassInfo2(i, &classInfo2) == Steinberg::kResultOk)
                {
                    entryInfo.category = text(classInfo2.category, sizeof(classInfo2.category));
                    entryInfo.name = text(classInfo2.name, sizeof(classInfo2.name));
                    entryInfo.classId = hex(classInfo2.cid);
                    entryInfo.subCategories =
                        text(classInfo2.subCategories, sizeof(classInfo2.subCategories));
                    entryInfo.vendor = text(classInfo2.vendor, sizeof(classInfo2.vendor));
                    entryInfo.version = text(classInfo2.version, sizeof(classInfo2.version));
                    entryInfo.sdkVersion =
                        text(classInfo2.sdkVersion, sizeof(classInfo2.sdkVersion));
                }
                else
                {
                    // A plain PClassInfo has no sub-categories, vendor or version fields, so those
                    // stay empty for such a class.
                    Steinberg::PClassInfo classInfo{};
                    // A class that both getters reject is left out rather than listed with empty
                    // fields.
                    if (factory.object->getClassInfo(i, &classInfo) != Steinberg::kResultOk)
                        continue;
                    entryInfo.category = text(classInfo.category, sizeof(classInfo.category));
                    entryInfo.name = text(classInfo.name, sizeof(classInfo.name));
                    entryInfo.classId = hex(classInfo.cid);
                }
                info.classes.push_back(entryInfo);
            }
            result = std::move(info);
        }
    }

    // Runs whether or not a factory was found; the library itself is closed only when `library` is
    // destroyed on return.
    exit();
    return result;
}
