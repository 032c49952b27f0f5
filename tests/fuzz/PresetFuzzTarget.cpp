// Fuzz target: the plug-in loads a preset file the user put into the preset folder (or that a
// tool wrote). Whatever the file holds, loading must not crash, hang or leak, the state saved
// afterwards must hold finite values, and a played note must sound finite.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::resetProcessor();
    auto& processor = FuzzSupport::processor();
    const auto file = FuzzSupport::scratchFolder().getChildFile("Fuzzed.preset");
    FuzzSupport::writeFile(file, data, size);
    processor.presetManager.loadPresetFile(file);
    FuzzSupport::requireSoundProcessor(processor);
    return 0;
}
