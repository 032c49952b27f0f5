#include "SoundPreview.h"

#include "../processor/engine/HitEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr int blockSize = 4096;

/** Renders the hit of an engine of its own, started as an offline render, over frames. */
SoundPreview::Samples render(const SoundPreview::Input& input, const EngineSettings& settings,
                             std::size_t frames)
{
    SoundPreview::Samples out(frames, 0.0f);
    if (frames == 0 || !(input.sampleRate > 0.0))
        return out;

    const auto engine = std::make_unique<HitEngine>();
    engine->setSampleRate(input.sampleRate);
    for (std::size_t n = 0; n < input.layers.size(); ++n)
        if (!input.layers[n].empty())
            engine->layers[n].submitBuffers(input.layers[n], input.layers[n], false);
    engine->applySettings(settings);
    engine->startOfflineRender();

    // One channel: the engine reads each layer's first channel into it, as the views draw.
    const juce::MidiBuffer noMidi;
    std::size_t done = 0;
    do
    {
        const auto n = static_cast<int>(std::min<std::size_t>(blockSize, frames - done));
        engine->render({out.data() + done, nullptr, n}, noMidi);
        done += static_cast<std::size_t>(n);
    } while (done < frames && engine->hasSoundingLayers());
    return out;
}
} // namespace

namespace SoundPreview
{
Samples layer(const Input& input, int layer)
{
    const auto index = static_cast<std::size_t>(layer);
    auto settings = input.settings;
    for (std::size_t n = 0; n < 3; ++n)
        settings.slots[n].active = n == index;

    // The combined stage passes the layer as it is; only its pitch, which sets how fast the
    // layer plays in the hit, stays.
    auto& combined = settings.slots[3];
    combined = EngineSettings::Slot{};
    combined.pitch = input.settings.slots[3].pitch;
    settings.phaseInvert = false;
    settings.reverse = false;
    return render(input, settings, input.layers[index].size());
}

std::size_t hitLength(const Input& input)
{
    std::size_t sum = 0, longest = 0;
    for (std::size_t n = 0; n < 3; ++n)
        if (input.settings.slots[n].active)
        {
            sum += input.layers[n].size();
            longest = std::max(longest, input.layers[n].size());
        }
    return input.settings.cut ? sum : longest;
}

Samples hit(const Input& input)
{
    auto sound = render(input, input.settings, hitLength(input));
    if (input.masterGain != 1.0f)
        for (auto& sample : sound)
            sample *= input.masterGain;
    return sound;
}
} // namespace SoundPreview
