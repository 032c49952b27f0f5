/*
 * Renders one export block: clears both channels, applies the stored settings, runs the engine
 * without MIDI, then scales by the master gain.
 */
#include "OfflineHit.h"

void OfflineHit::render(const BlockOutput& out)
{
    // As on the host's audio thread: denormals flushed to zero.
    const juce::ScopedNoDenormals noDenormals;
    const auto length = static_cast<size_t>(out.numSamples);
    for (float* channel : {out.left, out.right})
        if (channel != nullptr)
            juce::FloatVectorOperations::clear(channel, out.numSamples);

    engine.applySettings(settings);
    engine.render(out, noMidi);

    // The gain comes after the engine, as in the plug-in; a null channel is skipped here as above.
    for (float* channel : {out.left, out.right})
        if (channel != nullptr)
            for (size_t i = 0; i < length; ++i)
                channel[i] *= masterGain;
}
