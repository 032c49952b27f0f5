// Fuzz target: a host hands the plug-in a saved state (setStateInformation), as a DAW does
// when it opens a project. Whatever the bytes, the restore must not crash, hang or leak, the
// state saved afterwards must hold finite values, and a played note must sound finite.

#include "FuzzSupport.h"

namespace
{
struct Instance
{
    AudioPluginAudioProcessor processor;
    juce::MemoryBlock defaults;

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
    auto& [processor, defaults] = instance();
    // Every input starts from the same instance state, so that a finding replays alone.
    processor.setStateInformation(defaults.getData(), static_cast<int>(defaults.getSize()));

    processor.setStateInformation(data, static_cast<int>(size));
    processor.sampleLayers.handlePendingWork(); // looks the restored sample names up
    FuzzSupport::requireSoundProcessor(processor);
    return 0;
}
