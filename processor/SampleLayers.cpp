#include "SampleLayers.h"

#include "../presets/StateDocument.h"
#include "../sample_library/LibraryFolders.h"
#include "../sample_library/SampleRoot.h"

#include "DataLocations.h"
#include "ParameterIds.h"
#include "ParameterText.h"

#include <algorithm>
#include <thread>

namespace
{
bool isOn(const std::atomic<float>* value)
{
    return value->load(std::memory_order_relaxed) != 0.0f;
}

double cutLengthMs(const std::atomic<float>* step)
{
    return ParameterText::stepTimeMs(static_cast<int>(step->load(std::memory_order_relaxed)));
}

int layerBit(int layer)
{
    return 1 << layer;
}

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

SampleLayers::SampleLayers(juce::AudioProcessorValueTreeState& tree, HitEngine& hitEngine,
                           const std::atomic<double>& rate)
    : parameters(tree)
    , engine(hitEngine)
    , hostSampleRate(rate)
    , sampleRoot(DataLocations::sampleRoot())
{
    namespace ids = ParameterIds;
    auto* cut = parameters.getRawParameterValue(ids::cut);
    auto* compress = parameters.getRawParameterValue(ids::compress);
    auto* reverb = parameters.getRawParameterValue(ids::reverb);
    auto* quality = parameters.getRawParameterValue(ids::quality);

    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        phaseInvertIds[index] = ids::slot(ids::phaseInvert, n + 1);
        reverseIds[index] = ids::slot(ids::reverse, n + 1);
        auto* phaseInvert = parameters.getRawParameterValue(phaseInvertIds[index]);
        auto* reverse = parameters.getRawParameterValue(reverseIds[index]);
        layers[index] = std::make_unique<LayerSamplePipeline>(
            n,
            LayerSamplePipeline::Settings{
                [phaseInvert] { return isOn(phaseInvert); }, [reverse] { return isOn(reverse); },
                [cut] { return isOn(cut); }, [compress] { return cutLengthMs(compress); },
                [reverb] { return cutLengthMs(reverb); }, [quality] { return isOn(quality); },
                [this] { return getSampleShaping(); }});
        parameters.addParameterListener(phaseInvertIds[index], this);
        parameters.addParameterListener(reverseIds[index], this);
    }
    for (const char* id : {ids::cut, ids::compress, ids::reverb, ids::quality})
        parameters.addParameterListener(id, this);
    for (int n = 1; n <= ids::numSlots; ++n)
    {
        const auto index = static_cast<std::size_t>(n - 1);
        pitchIds[index] = ids::slot(ids::pitch, n);
        pitchValues[index] = parameters.getRawParameterValue(pitchIds[index]);
        parameters.addParameterListener(pitchIds[index], this);
    }
    reverse4Id = ids::slot(ids::reverse, 4);
    reverseValue = parameters.getRawParameterValue(reverse4Id);
    qualityValue = quality;
    parameters.addParameterListener(reverse4Id, this);
    readShaping(parameters.state);
    parameters.state.addListener(this);

    builtForRate = layers[0]->getTargetSampleRate();
}

SampleLayers::~SampleLayers()
{
    // A host may destroy the plug-in on a thread of its own while the message thread works in
    // a change: JUCE's LV2 client does, when a host instantiates the plug-in again for a new
    // rate. The message thread is held (from its own thread this costs nothing) until the
    // watch and the pending update are gone.
    const juce::MessageManagerLock messageThread;
    // The process's watch may post this object's message until it is detached.
    audioThreadWork.detach();
    namespace ids = ParameterIds;
    for (std::size_t n = 0; n < 3; ++n)
    {
        parameters.removeParameterListener(phaseInvertIds[n], this);
        parameters.removeParameterListener(reverseIds[n], this);
    }
    for (const char* id : {ids::cut, ids::compress, ids::reverb, ids::quality})
        parameters.removeParameterListener(id, this);
    for (const auto& id : pitchIds)
        parameters.removeParameterListener(id, this);
    parameters.removeParameterListener(reverse4Id, this);
    parameters.state.removeListener(this);
    cancelPendingUpdate();
}

const LayerSamplePipeline& SampleLayers::getLayer(int layer) const
{
    return *layers[static_cast<std::size_t>(layer)];
}

void SampleLayers::setSampleRoot(const juce::File& folder)
{
    const std::lock_guard<std::mutex> lock(workLock);
    sampleRoot = folder;
}

juce::File SampleLayers::getSampleRoot() const
{
    const std::lock_guard<std::mutex> lock(workLock);
    return sampleRoot;
}

void SampleLayers::parameterChanged(const juce::String& parameterID, float)
{
    // May run on the host's audio thread: flags only, no allocation, no file work. The data
    // are rebuilt by the next worker, and always with the parameters' values at that moment.
    namespace ids = ParameterIds;
    if (parameterID == ids::cut)
        layersToRefresh.fetch_or(allLayers); // the first shaping rule loads by the cut mode
    if (parameterID == ids::cut || parameterID == ids::compress || parameterID == ids::reverb)
    {
        markForHandOff(allLayers);
        return;
    }
    if (parameterID == ids::quality)
    {
        // Each layer is resampled again when its data were resampled the other way; its kept
        // reads are made, or let go, for the new quality.
        resamplingToRefresh = true;
        keptReadsToMake.fetch_or(allLayers);
        markForHandOff(0);
        return;
    }
    // A changed pitch: the kept reads of its steps are made (many changes in a row, as a knob
    // is dragged, make them once).
    if (parameterID == pitchIds[3] || parameterID == reverse4Id)
    {
        pitchesChanged.fetch_or(allLayers);
        keptReadsToMake.fetch_or(allLayers);
        markForHandOff(0);
        return;
    }
    for (int n = 0; n < 3; ++n)
    {
        if (parameterID == pitchIds[static_cast<std::size_t>(n)])
        {
            pitchesChanged.fetch_or(layerBit(n));
            keptReadsToMake.fetch_or(layerBit(n));
            markForHandOff(0);
            return;
        }
    }

    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        if (parameterID == phaseInvertIds[index])
        {
            layersToRefresh.fetch_or(layerBit(n));
            markForHandOff(layerBit(n));
        }
        else if (parameterID == reverseIds[index])
        {
            markForHandOff(layerBit(n));
        }
    }
}

void SampleLayers::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == StateDocument::sampleShapingAttribute && tree == parameters.state)
        readShaping(tree);
}

void SampleLayers::valueTreeRedirected(juce::ValueTree& tree)
{
    // A restored state or a loaded preset replaced the whole tree.
    readShaping(tree);
}

void SampleLayers::readShaping(const juce::ValueTree& tree)
{
    // Without the attribute the document predates it, and its layers were shaped by the first
    // rule; a number no rule has comes from a later version: the newest rule known is closest.
    auto rule = SampleShaping::legacy;
    if (const auto number = StateDocument::sampleShapingNumber(tree))
        if (!SampleShaping::fromNumber(*number, rule))
            rule = SampleShaping::current;

    if (shapingRule.exchange(static_cast<int>(rule)) == static_cast<int>(rule))
        return;
    layersToRefresh.fetch_or(allLayers);
    markForHandOff(allLayers);
}

void SampleLayers::markForHandOff(int layerMask) noexcept
{
    layersToHandOff.fetch_or(layerMask);
    // A real-time audio thread posts no message: the watch of audio-thread work posts it.
    // Any other thread (the message thread, a host's parameter thread) posts it now.
    if (AudioThreadWork::isRealtimeAudioThread())
        audioThreadWork.request();
    else
        triggerAsyncUpdate();
}

void SampleLayers::keptReadsWished(int layerMask) noexcept
{
    keptReadsToMake.fetch_or(layerMask);
    markForHandOff(0);
}

bool SampleLayers::hasPendingWork() const noexcept
{
    return restorePending.load() || resamplingToRefresh.load() || layersToHandOff.load() != 0 ||
           layersToRefresh.load() != 0 || keptReadsToMake.load() != 0 ||
           builtForRate.load() != hostSampleRate.load();
}

void SampleLayers::handleAsyncUpdate()
{
    finishPendingWork();
}

juce::String SampleLayers::loadFile(int layer, const juce::File& file, bool audition)
{
    juce::String error;
    {
        const std::lock_guard<std::mutex> lock(workLock);
        error = load(layer, file, audition);
    }
    report();
    return error;
}

juce::String SampleLayers::chooseFile(int layer, const juce::File& file, bool audition)
{
    juce::String error;
    {
        const std::lock_guard<std::mutex> lock(workLock);
        if (!layers[static_cast<std::size_t>(layer)]->holdsUnchanged(file))
            error = load(layer, file, audition);
        else if (audition)
            engine.layers[static_cast<std::size_t>(layer)].requestRestart();
    }
    report();
    return error;
}

void SampleLayers::clearLayer(int layer)
{
    {
        const std::lock_guard<std::mutex> lock(workLock);
        layers[static_cast<std::size_t>(layer)]->clear();
        // An empty pair is handed over as any data are: the voice then has nothing to read.
        engine.layers[static_cast<std::size_t>(layer)].submitBuffers({}, {}, false);
        keepReads(layer); // lets go of the kept reads of the data it held
        handedOffToReport.fetch_or(layerBit(layer));
    }
    report();
}

void SampleLayers::restoreFiles(const std::array<juce::String, 3>& fileNames,
                                const SamplePlaces::Places& places)
{
    {
        const std::lock_guard<std::mutex> lock(namesLock);
        namesToRestore = fileNames;
        placesToRestore = places;
    }
    restorePending = true;

    if (isMessageThread())
        finishPendingWork();
    else
        triggerAsyncUpdate();
}

void SampleLayers::resendLayer(int layer)
{
    layersToHandOff.fetch_or(layerBit(layer));
    finishPendingWork();
}

bool SampleLayers::finishPendingWork(std::chrono::milliseconds maxWait)
{
    {
        std::unique_lock<std::mutex> lock(workLock, std::defer_lock);
        if (maxWait == std::chrono::milliseconds::max())
            lock.lock();
        else if (!lockWithin(lock, maxWait))
            return false;
        doPendingWork();
    }
    report();
    return true;
}

bool SampleLayers::lockWithin(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds maxWait)
{
    // The holder is reading a file or building data: look again every millisecond.
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    while (!lock.try_lock())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void SampleLayers::finishPendingWorkForOfflineBlock()
{
    // The lock is taken even when no flag is set: a load that another thread has begun has
    // taken its flag already, and this block must not start before that load has finished.
    const auto wait = offlineWaitRanOut.load() ? std::chrono::milliseconds(0) : offlineWaitLimit;
    offlineWaitRanOut = !finishPendingWork(wait);
}

void SampleLayers::doPendingWork()
{
    // A new host rate: every layer is rebuilt at it from the file in memory.
    const double rate = hostSampleRate.load();
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        if (layers[n]->getTargetSampleRate() != rate)
        {
            layers[n]->setTargetSampleRate(rate);
            layersToHandOff.fetch_or(layerBit(static_cast<int>(n)));
        }
    }
    builtForRate = rate;

    if (resamplingToRefresh.exchange(false))
        for (std::size_t n = 0; n < layers.size(); ++n)
            if (layers[n]->refreshResampling())
                layersToHandOff.fetch_or(layerBit(static_cast<int>(n)));

    // Polarity, shaping rule or cut mode changed: the data are prepared again as a load with
    // the new settings would prepare them.
    const int refresh = layersToRefresh.exchange(0);
    for (int n = 0; n < 3; ++n)
        if ((refresh & layerBit(n)) != 0 && layers[static_cast<std::size_t>(n)]->refreshSettings())
            layersToHandOff.fetch_or(layerBit(n));

    if (restorePending.exchange(false))
        runRestore();

    const int changed = layersToHandOff.exchange(0);
    for (int n = 0; n < 3; ++n)
        if ((changed & layerBit(n)) != 0)
            handOff(n, false);

    const int keep = keptReadsToMake.exchange(0);
    for (int n = 0; n < 3; ++n)
        if ((keep & layerBit(n)) != 0)
            keepReads(n);
}

juce::String SampleLayers::load(int layer, const juce::File& file, bool audition)
{
    auto& pipeline = *layers[static_cast<std::size_t>(layer)];
    const auto error = pipeline.loadFile(file, hostSampleRate.load());
    if (error.isEmpty())
        handOff(layer, audition);
    return error;
}

void SampleLayers::runRestore()
{
    std::array<juce::String, 3> names;
    SamplePlaces::Places places;
    {
        const std::lock_guard<std::mutex> lock(namesLock);
        names = namesToRestore;
        places = placesToRestore;
    }

    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        // The file that was chosen, where it was; else the first of that name, as older
        // versions found it.
        auto file = SamplePlaces::find(places[index], names[index], sampleRoot);
        if (file == juce::File())
            file = SampleRoot::findIn(LibraryFolders::sampleFolders(sampleRoot), names[index]);
        if (file == juce::File())
            continue; // found nowhere: the layer stays as it was

        // A host restoring the same project again (many restore more than once) finds the
        // layer holding that very file: nothing to read.
        if (layers[index]->holdsUnchanged(file) || load(n, file, false).isEmpty())
        {
            {
                const std::lock_guard<std::mutex> lock(namesLock);
                restoredFiles[index] = file;
            }
            restoredToReport.fetch_or(layerBit(n));
        }
    }
}

void SampleLayers::handOff(int layer, bool restart)
{
    const auto& pipeline = *layers[static_cast<std::size_t>(layer)];
    if (!pipeline.hasFile())
        return; // nothing was ever loaded here: the voice keeps what it has

    engine.layers[static_cast<std::size_t>(layer)].submitBuffers(
        pipeline.buildPlaybackChannel(0), pipeline.buildPlaybackChannel(1), restart);
    keepReads(layer);
    handedOffToReport.fetch_or(layerBit(layer));
}

void SampleLayers::keepReads(int layer)
{
    // The steps a voice of this layer reads at: a hit (its pitch, the combined stage's, the
    // note that plays the hit unpitched), an audition, and the notes played lately.
    const auto index = static_cast<std::size_t>(layer);
    auto& voice = engine.layers[index];
    auto& recent = recentSteps[index];
    if ((pitchesChanged.fetch_and(~layerBit(layer)) & layerBit(layer)) != 0)
        recent.clear(); // notes played at the old pitch
    KeptReadKey wished;
    while (voice.takeWishedRead(wished))
    {
        // The newest first; one asked for again moves to the front, the oldest drops out.
        const auto same = [&wished](const KeptReadKey& key)
        {
            return KeptReadKey::sameBits(key.step, wished.step) && key.reverse == wished.reverse &&
                   key.stereo == wished.stereo;
        };
        recent.erase(std::remove_if(recent.begin(), recent.end(), same), recent.end());
        if (recent.size() == recentNotes)
            recent.pop_back();
        recent.push_back(wished);
        std::rotate(recent.rbegin(), recent.rbegin() + 1, recent.rend());
    }

    const auto valueOf = [](const std::atomic<float>* value)
    { return value->load(std::memory_order_relaxed); };
    const float pitch = HitEngine::pitchRatio(valueOf(pitchValues[index]));
    const float masterPitch = HitEngine::pitchRatio(valueOf(pitchValues[3]));
    const bool reverse = isOn(reverseValue);
    std::vector<KeptReadKey> wanted;
    wanted.push_back({0, LayerVoice::triggeredStep(pitch, masterPitch, 1.0f), reverse, true});
    wanted.push_back({0, LayerVoice::auditionStep(pitch), false, true});
    wanted.insert(wanted.end(), recent.begin(), recent.end());
    voice.keepReads(wanted, isOn(qualityValue));
}

void SampleLayers::copyLayersInto(HitEngine& other) const
{
    const std::lock_guard<std::mutex> lock(workLock);
    for (std::size_t n = 0; n < layers.size(); ++n)
    {
        const auto& pipeline = *layers[n];
        if (!pipeline.hasFile())
            continue;
        auto& voice = other.layers[n];
        // Taken at the engine's first block, as a fresh instance's voices take theirs: a
        // switched-off layer's data then stay out of the hit's length, as when it is played.
        voice.submitBuffers(pipeline.buildPlaybackChannel(0), pipeline.buildPlaybackChannel(1),
                            false);
    }
}

void SampleLayers::report()
{
    if (handedOffToReport.load() == 0 && restoredToReport.load() == 0)
        return;

    if (!isMessageThread())
    {
        triggerAsyncUpdate();
        return;
    }

    const int restored = restoredToReport.exchange(0);
    const int handedOff = handedOffToReport.exchange(0);
    std::array<juce::File, 3> files;
    if (restored != 0)
    {
        const std::lock_guard<std::mutex> lock(namesLock);
        files = restoredFiles;
    }

    for (int n = 0; n < 3; ++n)
        if ((restored & layerBit(n)) != 0 && onFileRestored != nullptr)
            onFileRestored(n, files[static_cast<std::size_t>(n)]);
    for (int n = 0; n < 3; ++n)
        if ((handedOff & layerBit(n)) != 0 && onLayerHandedOff != nullptr)
            onLayerHandedOff(n);
}
