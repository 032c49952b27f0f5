#include "HitEngine.h"

#include "SincTable.h"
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
    SincTable::get(); // built here, never on the audio thread
    setSampleRate(44100.0);
}

float HitEngine::pitchRatio(float semitones) noexcept
{
    return semitonesToRatio(std::isfinite(semitones) ? semitones : EngineSettings::Slot{}.pitch);
}

int HitEngine::takeKeptReadWishes() noexcept
{
    int mask = 0;
    for (std::size_t n = 0; n < layers.size(); ++n)
        if (std::exchange(layers[n].keptReadWished, false))
            mask |= 1 << n;
    return mask;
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
        layer.bandLimited = settings.highQuality;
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
    overlap = settings.overlap;
    velocityAmount = juce::jlimit(0.0f, 1.0f, settings.velocity * 0.01f);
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
    for (const auto& voice : voices)
        if (voice.inUse)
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
    hitVelocityGain = 1.0f;
    for (auto& voice : voices)
        voice.inUse = false;
    offlineStartPending = true;
}

void HitEngine::startOfflineAudition(int layer) noexcept
{
    noteOnPending.store(false, std::memory_order_release);
    playing.store(false, std::memory_order_release);
    sampleCounter = 0;
    sequenceStarted = false;
    for (auto& voice : voices)
        voice.inUse = false;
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
    for (const auto& voice : voices)
        if (voice.inUse)
            return true;
    return false;
}

void HitEngine::endOfflineRender() noexcept
{
    noteOnPending.store(false, std::memory_order_release);
    for (auto& voice : voices)
        voice.inUse = false;
    for (auto& layer : layers)
        layer.position = -1.0f;
    playing.store(false, std::memory_order_release);
    sampleCounter = 0;
    sequenceStarted = false;
}

float HitEngine::velocityGain(int velocity, float amount) noexcept
{
    if (!(amount > 0.0f) || velocity >= 127)
        return 1.0f;
    const float v = static_cast<float>(juce::jlimit(1, 127, velocity)) / 127.0f;
    return std::pow(v, 2.0f * std::min(amount, 1.0f));
}

HitSnapshot HitEngine::captureHit() const noexcept
{
    HitSnapshot hit;
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        const auto& layer = layers[n];
        hit.layers[n] = {layer.position, layer.keyRatio, layer.startOffset,
                         FilterStates::of(layer.filters), layer.replay};
    }
    hit.combined = FilterStates::of(filters);
    hit.sampleCounter = sampleCounter;
    hit.sequenceStarted = sequenceStarted;
    return hit;
}

void HitEngine::restoreHit(const HitSnapshot& hit) noexcept
{
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        auto& layer = layers[n];
        const auto& saved = hit.layers[n];
        layer.position = saved.position;
        layer.keyRatio = saved.keyRatio;
        layer.startOffset = saved.startOffset;
        saved.filters.applyTo(layer.filters);
        layer.replay = saved.replay;
    }
    hit.combined.applyTo(filters);
    sampleCounter = hit.sampleCounter;
    sequenceStarted = hit.sequenceStarted;
}

int HitEngine::ringingVoices() const noexcept
{
    int count = 0;
    for (const auto& voice : voices)
        count += voice.inUse ? 1 : 0;
    return count;
}

bool HitEngine::newestHitSounds() const noexcept
{
    if (!playing.load(std::memory_order_acquire))
        return false;
    for (const auto& layer : layers)
        if (layer.active && layer.position >= 0.0f)
            return true;
    return false;
}

void HitEngine::fadeVoice(Voice& voice, double seconds) const noexcept
{
    const double frames = std::max(1.0, seconds * static_cast<double>(envelope.sampleRate));
    const auto step = static_cast<float>(1.0 / frames);
    // A voice already fading faster keeps its own fade.
    if (voice.fadeStep < step)
        voice.fadeStep = step;
}

HitEngine::Voice* HitEngine::freeVoice() noexcept
{
    Voice* oldest = nullptr;
    for (auto& voice : voices)
    {
        if (!voice.inUse)
            return &voice;
        if (oldest == nullptr || voice.age < oldest->age)
            oldest = &voice;
    }
    // Every slot holds a hit (a very fast roll of fading hits): the oldest ends at once.
    return oldest;
}

void HitEngine::parkNewestHit(float fadeSeconds) noexcept
{
    auto* voice = freeVoice();
    voice->hit = captureHit();
    // A layer switched off never ends on its own; a kept hit plays only what sounds.
    for (std::size_t n = 0; n < layers.size(); ++n)
        if (!layers[n].active)
            voice->hit.layers[n].position = -1.0f;
    voice->level = hitVelocityGain;
    voice->fade = 1.0f;
    voice->fadeStep = 0.0f;
    voice->age = newestHitAge;
    voice->inUse = true;
    if (fadeSeconds > 0.0f)
        fadeVoice(*voice, static_cast<double>(fadeSeconds));
}

void HitEngine::startHit(float key, float level) noexcept
{
    if (newestHitSounds())
    {
        parkNewestHit(overlap ? 0.0f : static_cast<float>(chokeFadeSeconds));
        // The new hit begins with quiet filters of its own; the kept one (ringing or fading)
        // keeps its memory.
        for (auto& layer : layers)
            FilterStates{}.applyTo(layer.filters);
        FilterStates{}.applyTo(filters);
    }
    else if (atRest())
        beginFromRest(); // a hit after silence sounds the same whatever was played before it

    if (overlap)
    {
        // At most maxVoices hits ring: the oldest of the others fades out.
        int ringing = 1;
        for (const auto& voice : voices)
            ringing += voice.inUse && voice.fadeStep == 0.0f ? 1 : 0;
        while (ringing > maxVoices)
        {
            Voice* oldest = nullptr;
            for (auto& voice : voices)
                if (voice.inUse && voice.fadeStep == 0.0f &&
                    (oldest == nullptr || voice.age < oldest->age))
                    oldest = &voice;
            fadeVoice(*oldest, stealFadeSeconds);
            --ringing;
        }
    }
    else
    {
        // Choke: every earlier hit is cut (those left ringing when overlap was switched off).
        for (auto& voice : voices)
            if (voice.inUse)
                fadeVoice(voice, chokeFadeSeconds);
    }

    sampleCounter = 0;
    sequenceStarted = false;
    for (auto& layer : layers)
    {
        layer.startOffset = 0;
        if (layer.active)
            layer.position = 0.0f;
        if (key >= 0.0f)
            layer.keyRatio = key;
    }
    hitVelocityGain = level;
    newestHitAge = ++hitsStarted;
    playing.store(true, std::memory_order_release);
}

void HitEngine::setGlideOffset(int offset) noexcept
{
    for (auto& layer : layers)
    {
        layer.glideSpan = blockSamples;
        layer.glideOffset = offset;
    }
    glideOffset = offset;
}

void HitEngine::render(const BlockOutput& out, const juce::MidiBuffer& midi) noexcept
{
    if (!enabled)
        return;

    // An offline render begins its sound from rest; settings applied for this block take
    // effect at once.
    if (std::exchange(offlineStartPending, false))
        beginFromRest();

    blockSamples = out.numSamples;
    const int lastIndex = out.numSamples > 0 ? out.numSamples - 1 : 0;
    int rendered = 0;

    // A hit triggered without MIDI starts at the block's first sample.
    if (noteOnPending.exchange(false, std::memory_order_acq_rel))
        startHit(-1.0f, 1.0f);

    // Raw bytes are inspected in place: building MidiMessage objects could allocate for long
    // system-exclusive events. Events come in time order; each note-on starts its hit at its
    // own sample, after the block has been rendered up to it.
    for (const auto event : midi)
    {
        const auto* data = event.data;
        const bool noteOn = event.numBytes >= 3 && (data[0] & 0xf0) == 0x90 && data[2] > 0;
        if (!noteOn)
            continue;

        const int offset = juce::jlimit(0, lastIndex, event.samplePosition);
        if (offset > rendered)
        {
            renderPiece(out, rendered, offset);
            rendered = offset;
        }
        const float key =
            pitchTracking ? std::pow(2.0f, static_cast<float>(data[1] - 60) / 12.0f) : 1.0f;
        startHit(key, velocityGain(data[2], velocityAmount));
    }
    renderPiece(out, rendered, out.numSamples);

    // The gains have reached their new values; later blocks begin from them.
    setGlideOffset(0);
    for (auto& layer : layers)
        layer.glideSpan = 0;

    bool allIdle = true;
    for (const auto& layer : layers)
        allIdle = allIdle && layer.position == -1.0f;
    for (const auto& voice : voices)
        allIdle = allIdle && !voice.inUse;

    if (allIdle)
    {
        playing.store(false, std::memory_order_release);
        sampleCounter = 0;
    }
}

void HitEngine::renderPiece(const BlockOutput& out, int from, int to) noexcept
{
    if (to < from)
        return;

    const BlockOutput piece{out.left + from, out.right != nullptr ? out.right + from : nullptr,
                            to - from};
    setGlideOffset(from);
    renderNewestHit(piece);

    for (auto& voice : voices)
        if (voice.inUse)
            renderVoice(voice, piece, from);
}

void HitEngine::renderNewestHit(const BlockOutput& piece) noexcept
{
    const bool hitSounding = playing.load(std::memory_order_acquire);
    renderLayers(piece, hitSounding);

    if (hitSounding && sequential)
    {
        // Layers may have taken new data in this block: the combined stage spans them. (In
        // parallel mode the combined stage is rendered with the layers.)
        envelope.lengthSamples = combinedLength();
        renderCombinedStage(piece);
    }

    if (hitSounding && hitVelocityGain != 1.0f)
    {
        // The piece held nothing before this hit: it is scaled in place.
        for (int i = 0; i < piece.numSamples; ++i)
            piece.left[i] *= hitVelocityGain;
        if (piece.right != nullptr)
            for (int i = 0; i < piece.numSamples; ++i)
                piece.right[i] *= hitVelocityGain;
    }
}

void HitEngine::renderVoice(Voice& voice, const BlockOutput& piece, int pieceStart) noexcept
{
    const auto newest = captureHit();
    const bool stereo = piece.right != nullptr;

    for (int first = 0; first < piece.numSamples && voice.inUse; first += scratchFrames)
    {
        const int count = std::min(scratchFrames, piece.numSamples - first);
        std::fill(scratchLeft, scratchLeft + count, 0.0f);
        if (stereo)
            std::fill(scratchRight, scratchRight + count, 0.0f);
        const BlockOutput scratch{scratchLeft, stereo ? scratchRight : nullptr, count};

        restoreHit(voice.hit);
        setGlideOffset(pieceStart + first);
        renderLayers(scratch, true);
        if (sequential)
        {
            envelope.lengthSamples = combinedLength();
            renderCombinedStage(scratch);
        }
        voice.hit = captureHit();

        // Added at the hit's level, falling to silence while it fades.
        float fade = voice.fade;
        const float step = voice.fadeStep;
        const float level = voice.level;
        float* left = piece.left + first;
        float* right = stereo ? piece.right + first : nullptr;
        for (int i = 0; i < count; ++i)
        {
            const float g = level * fade;
            left[i] += scratchLeft[i] * g;
            if (stereo)
                right[i] += scratchRight[i] * g;
            fade = std::max(0.0f, fade - step);
        }
        voice.fade = fade;
        if (fade <= 0.0f || !voice.hit.sounds())
            voice.inUse = false;
    }

    restoreHit(newest);
    setGlideOffset(pieceStart);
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
        const auto glide = combinedGlide(out.numSamples);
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
    const auto glide = combinedGlide(out.numSamples);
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
