// Fuzz target: a host hands the plug-in a saved state (setStateInformation), as a DAW does
// when it opens a project. Whatever the bytes, the restore must not crash, hang or leak, the
// state saved afterwards must hold finite values, and a played note must sound finite.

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
    processor.setStateInformation(data, static_cast<int>(size));
    processor.sampleLayers.handlePendingWork(); // looks the restored sample names up
    FuzzSupport::requireSoundProcessor(processor);
    return 0;
}
