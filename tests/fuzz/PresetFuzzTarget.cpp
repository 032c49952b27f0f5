// Fuzz target: the plug-in loads a preset file the user put into the preset folder (or that a
// tool wrote). Whatever the file holds, loading must not crash, hang or leak, the state saved
// afterwards must hold finite values, and a played note must sound finite.

#include "FuzzSupport.h"

namespace
{
struct Instance
{
    AudioPluginAudioProcessor processor;
    juce::MemoryBlock defaults;
    juce::File file = FuzzSupport::scratchFolder().getChildFile("Fuzzed.preset");

    Instance() { processor.getStateInformation(defaults); }
};

Instance& instance()
{
    static auto* shared = new Instance;
    return *shared;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::initialise();
    instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& shared = instance();
    auto& processor = shared.processor;
    processor.setStateInformation(shared.defaults.getData(),
                                  static_cast<int>(shared.defaults.getSize()));

    FuzzSupport::writeFile(shared.file, data, size);
    processor.presetManager.loadPresetFile(shared.file);
    FuzzSupport::requireSoundProcessor(processor);
    return 0;
}
