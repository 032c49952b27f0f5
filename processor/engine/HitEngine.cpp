#include "HitEngine.h"

#include "StereoChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <utility>

namespace
{

double decibelsToGain(float decibels) noexcept
{
    return decibels > -100.0f ? std::pow(10.0, 0.05 * static_cast<double>(decibels)) : 0.0;
}

float semitonesToRatio(float semitones) noexcept
{
    return std::pow(10.0f, 0.025f * semitones);
}

float envelopeTimeMs(float value) noexcept
{
    return static_cast<float>(std::pow(1001.0, static_cast<double>(value)) - 1.0);
}

void mapFilter(StereoFilterSet& filters, float knob, CachedMapping<bool>& cache) noexcept
{
    cache.get(knob,
              [&filters](float v)
              {
                  setFilterFromKnob(filters, static_cast<double>(v));
                  return true;
              });
}
} // namespace

HitEngine::HitEngine()
{
    setSampleRate(44100.0);
}

void HitEngine::setSampleRate(double rate) noexcept
{
    for (auto& layer : layers)
        layer.setSampleRate(rate);
    filters.setSampleRate(rate);
    envelope.sampleRate = static_cast<float>(rate);
}

void HitEngine::applyEnvelope(HitEnvelope& target, const EngineSettings::Slot& slot,
                              SlotMappings& cache) noexcept
{
    target.attackMs = cache.attack.get(slot.attack, envelopeTimeMs);
    target.decayMs = cache.decay.get(slot.decay, envelopeTimeMs);
    target.sustain = slot.sustain;
    target.releaseMs = cache.release.get(slot.release, envelopeTimeMs);
}

void HitEngine::applySettings(const EngineSettings& requested) noexcept
{
    const auto settings = requested.withFiniteValues();
    sequential = settings.cut;

    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        auto& layer = layers[n];
        const auto& slot = settings.slots[n];
        mapFilter(layer.filters, slot.filter, mappings[n].filter);
        setGlidingGain(layer.gain, layer.glideFromGain, layer.gainGlides,
                       mappings[n].gain.get(slot.gain, decibelsToGain));
        layer.pitchRatio = mappings[n].pitch.get(slot.pitch, semitonesToRatio);
        layer.active = slot.active;
    }

    const auto& combined = settings.slots[3];
    enabled = combined.active;
    const float masterPitch = mappings[3].pitch.get(combined.pitch, semitonesToRatio);
    for (auto& layer : layers)
        layer.masterPitchRatio = masterPitch;
    setGlidingGain(gain, glideFromGain, gainGlides,
                   mappings[3].gain.get(combined.gain, decibelsToGain));
    mapFilter(filters, combined.filter, mappings[3].filter);

    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        applyEnvelope(layers[n].envelope, settings.slots[n], mappings[n]);
        layers[n].envelope.lengthSamples = layers[n].currentLength();
    }

    applyEnvelope(envelope, combined, mappings[3]);
    phaseInvert = settings.phaseInvert;
    reverse = settings.reverse;
    envelope.lengthSamples = combinedLength();
    pitchTracking = settings.pitchTracking;
    settingsApplied = true;
}

void HitEngine::setGlidingGain(double& target, double& glideFrom, bool& glides,
                               double newGain) const noexcept
{
    glides = settingsApplied && newGain != target;
    glideFrom = target;
    target = newGain;
}

std::uint64_t HitEngine::combinedLength() const noexcept
{
    std::uint64_t sum = 0, longest = 0;
    for (const auto& layer : layers)
    {
        const auto length = layer.currentLength();
        sum += length;
        longest = length > longest ? length : longest;
    }
    return sequential ? sum : longest;
}

void HitEngine::triggerHit() noexcept
{
    noteOnPending.store(true, std::memory_order_release);
    playing.store(true, std::memory_order_release);
}

bool HitEngine::atRest() const noexcept
{
    if (offlineStartPending)
        return true; // an offline render is about to begin its sound from rest
    for (const auto& layer : layers)
        if (layer.isSounding())
            return false;
    return true;
}

void HitEngine::beginFromRest() noexcept
{
    for (auto& layer : layers)
        layer.beginFromRest();
    filters.resetStates();
    gainGlides = false;
    glideFromGain = gain;
}

void HitEngine::startOfflineRender() noexcept
{
    for (auto& layer : layers)
    {
        layer.position = 0.0f;
        layer.startOffset = 0;
    }
    playing.store(true, std::memory_order_release);
    sampleCounter = 0;
    sequenceStarted = false;
    offlineStartPending = true;
}

void HitEngine::startOfflineAudition(int layer) noexcept
{
    noteOnPending.store(false, std::memory_order_release);
    playing.store(false, std::memory_order_release);
    sampleCounter = 0;
    sequenceStarted = false;
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        auto& voice = layers[n];
        voice.cancelRestartRequest();
        voice.startOffset = 0;
        voice.position = static_cast<int>(n) == layer ? 0.0f : -1.0f;
    }
    offlineStartPending = true;
}

bool HitEngine::hasSoundingLayers() const noexcept
{
    if (!enabled)
        return false;
    for (const auto& layer : layers)
        if (layer.active && layer.position >= 0.0f)
            return true;
    return false;
}

void HitEngine::endOfflineRender() noexcept
{
    noteOnPending.store(false, std::memory_order_release);
    for (auto& layer : layers)
        layer.position = -1.0f;
    playing.store(false, std::memory_order_release);
    sampleCounter = 0;
    sequenceStarted = false;
}

void HitEngine::handleMidi(const juce::MidiBuffer& midi, int numSamples) noexcept
{
    const int lastIndex = numSamples > 0 ? numSamples - 1 : 0;

    // Raw bytes are inspected in place: building MidiMessage objects could allocate for
    // long system-exclusive events.
    for (const auto event : midi)
    {
        const auto* data = event.data;
        const bool noteOn = event.numBytes >= 3 && (data[0] & 0xf0) == 0x90 && data[2] > 0;

        if (!noteOn)
        {
            for (auto& layer : layers)
                layer.startOffset = 0;
            continue;
        }

        const int offset = juce::jlimit(0, lastIndex, event.samplePosition);
        const float key =
            pitchTracking ? std::pow(2.0f, static_cast<float>(data[1] - 60) / 12.0f) : 1.0f;
        for (auto& layer : layers)
        {
            layer.startOffset = offset;
            layer.keyRatio = key;
        }
        noteOnPending.store(true, std::memory_order_release);
        sampleCounter = 0;
        playing.store(true, std::memory_order_release);
        midiNoteOnThisBlock = true;
    }
}

void HitEngine::render(const BlockOutput& out, const juce::MidiBuffer& midi) noexcept
{
    if (!enabled)
        return;

    midiNoteOnThisBlock = false;
    const bool wasAtRest = atRest();
    handleMidi(midi, out.numSamples);

    // An offline render begins its sound from rest; settings applied for this block take
    // effect at once.
    if (std::exchange(offlineStartPending, false))
        beginFromRest();

    if (noteOnPending.exchange(false, std::memory_order_acq_rel))
    {
        if (wasAtRest)
            beginFromRest();
        sampleCounter = 0;
        sequenceStarted = false;
        for (auto& layer : layers)
        {
            // A hit triggered without MIDI starts at the block's first sample.
            if (!midiNoteOnThisBlock)
                layer.startOffset = 0;
            if (layer.active)
                layer.position = 0.0f;
        }
        // Re-asserted here so that a trigger arriving while the previous hit ended in the
        // last block is never rendered as an audition.
        playing.store(true, std::memory_order_release);
    }

    const bool hitSounding = playing.load(std::memory_order_acquire);
    renderLayers(out, hitSounding);

    if (hitSounding && sequential)
    {
        // Layers may have taken new data in this block: the combined stage spans them. (In
        // parallel mode the combined stage is rendered with the layers.)
        envelope.lengthSamples = combinedLength();
        renderCombinedStage(out);
    }

    bool allIdle = true;
    for (const auto& layer : layers)
        allIdle = allIdle && layer.position == -1.0f;

    if (allIdle)
    {
        playing.store(false, std::memory_order_release);
        sampleCounter = 0;
    }
}

void HitEngine::renderLayers(const BlockOutput& out, bool hitSounding) noexcept
{
    if (hitSounding && !sequential)
    {
        // The layers and the combined stage together; the combined stage spans the data the
        // layers take in this block.
        lanes.prepare(layers, out);
        filters.resetNonFiniteStates(); // the layers' are cleared as they are prepared
        envelope.lengthSamples = combinedLength();
        const auto glide = gainGlides ? GainGlide::across(glideFromGain, gain, out.numSamples,
                                                          static_cast<double>(envelope.sampleRate))
                                      : GainGlide::constant(gain);
        lanes.render(layers, reverse, {filters, glide, envelope, sampleCounter, phaseInvert}, out);
        return;
    }

    bool blockFull = false;
    bool follows = false;
    int followStart = 0;

    for (auto& layer : layers)
    {
        if (!layer.active)
            continue;

        if (!hitSounding)
            layer.renderAudition(out);
        else if (!sequential)
            layer.renderTriggered(out, reverse);
        else if (!blockFull)
            renderSequentialLayer(layer, out, blockFull, follows, followStart);
    }
}

void HitEngine::renderSequentialLayer(LayerVoice& layer, const BlockOutput& out, bool& blockFull,
                                      bool& follows, int& followStart) noexcept
{
    if (layer.position < 0.0f)
        return;

    layer.beginRender();

    int i = layer.startOffset;
    if (follows)
        i = followStart; // continue on the last sample of the layer before
    else if (sequenceStarted)
        i = 0; // an earlier layer of this hit ended in an earlier block

    if (i >= out.numSamples)
        return;

    sequenceStarted = true;
    layer.startOffset = 0;
    layer.prepareBlock();
    const auto result = layer.renderRun(out, i, layer.triggeredStep(), reverse, false);

    if (!result.finished)
    {
        blockFull = true; // the layer runs on into the next block; later layers wait
        return;
    }

    layer.position = -1.0f;
    follows = true;
    // The next layer shares this layer's last sample; if this layer rendered nothing in the
    // block, the next one starts where this one would have started.
    followStart = result.next > i ? result.next - 1 : i;
}

void HitEngine::renderCombinedStage(const BlockOutput& out) noexcept
{
    filters.resetNonFiniteStates();
    if (out.right != nullptr)
        renderCombinedStageWith<true>(out);
    else
        renderCombinedStageWith<false>(out);
}

template <bool stereo>
void HitEngine::renderCombinedStageWith(const BlockOutput& out) noexcept
{
    if (sampleCounter >= envelope.lengthSamples)
        return; // past the combined length the layers pass unshaped

    // As in the layers' loop, the state is kept in locals while the output is written.
    const DoublePair sign = broadcast(phaseInvert ? -1.0 : 1.0);
    const auto glide = gainGlides ? GainGlide::across(glideFromGain, gain, out.numSamples,
                                                      static_cast<double>(envelope.sampleRate))
                                  : GainGlide::constant(gain);
    StereoChain chain(filters, filters.blockCoefficients());
    HitEnvelopeTracker tracker;
    tracker.begin(envelope);

    const auto remaining = envelope.lengthSamples - sampleCounter;
    const int n = static_cast<int>(
        std::min<std::uint64_t>(remaining, static_cast<std::uint64_t>(out.numSamples)));
    float* left = out.left;
    float* right = out.right;

    // Counting in floats is exact up to 2^24; beyond it each position is converted.
    const bool exactCount =
        sampleCounter + static_cast<std::uint64_t>(n) <= (std::uint64_t{1} << 24);
    auto counted = static_cast<float>(sampleCounter);
    for (int i = 0; i < n; ++i, counted += 1.0f)
    {
        const float position =
            exactCount ? counted
                       : static_cast<float>(sampleCounter + static_cast<std::uint64_t>(i));
        const double e = tracker.next(position);
        const float r = stereo ? right[i] : left[i];
        const DoublePair y =
            chain.process(makePair(left[i], r) * broadcast(glide.at(i))) * broadcast(e) * sign;
        left[i] = static_cast<float>(y[0]);
        if constexpr (stereo)
            right[i] = static_cast<float>(y[1]);
    }

    sampleCounter += static_cast<std::uint64_t>(n);
    chain.storeStates(filters);
}
