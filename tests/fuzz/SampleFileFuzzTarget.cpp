// Fuzz target: a layer reads a sample file (WAV, AIFF, FLAC or Ogg Vorbis, told by its first
// bytes). Whatever the file holds, loading must not crash, hang or leak, and whatever it loads
// must be finite and within full scale once prepared, so that it can never poison the sound.

#include "FuzzSupport.h"

#include "sample_library/LayerSamplePipeline.h"

#include <array>
#include <cmath>

namespace
{
// The file's name does not follow its bytes: libraries hold AIFF files named ".wav" and the
// reader goes by content, so the extension is drawn from the input's length, and every format
// is read under every name a browser lists.
const char* extensionFor(std::size_t size)
{
    static constexpr std::array<const char*, 6> extensions{".wav", ".aif",  ".flac",
                                                           ".ogg", ".aiff", ".WAVE"};
    return extensions[size % extensions.size()];
}

void requireBounded(const LayerSamplePipeline::Samples& samples)
{
    // Prepared data are normalised to full scale; resampling may overshoot it a little.
    for (const float sample : samples)
        FuzzSupport::require(std::isfinite(sample) && std::abs(sample) <= 2.0f,
                             "a layer holds a sample that is not finite or far beyond full scale");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file =
        FuzzSupport::scratchFolder().getChildFile(juce::String("Fuzzed") + extensionFor(size));
    FuzzSupport::writeFile(file, data, size);

    bool cut = false;
    LayerSamplePipeline layer(1,
                              {[] { return false; }, [] { return false; }, [&cut] { return cut; },
                               [] { return 15.625; }, [] { return 31.25; }});
    if (layer.loadFile(file, 48000.0).isEmpty())
    {
        for (int channel = 0; channel < 2; ++channel)
            requireBounded(layer.buildPlaybackChannel(channel));
        cut = true;
        for (int channel = 0; channel < 2; ++channel)
            requireBounded(layer.buildPlaybackChannel(channel));
    }
    file.deleteFile();
    return 0;
}
