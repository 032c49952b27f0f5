#include "SampleLayers.h"

#include "../sample_library/SampleRoot.h"

#include "DataLocations.h"
#include "ParameterIds.h"
#include "ParameterText.h"

namespace
{
bool isOn(const std::atomic<float>* value)
{
    return value->load(std::memory_order_relaxed) != 0.0f;
}

int layerBit(int layer)
{
    return 1 << layer;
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
    compress = parameters.getRawParameterValue(ids::compress);
    reverb = parameters.getRawParameterValue(ids::reverb);

    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        phaseInvertIds[index] = ids::slot(ids::phaseInvert, n + 1);
        reverseIds[index] = ids::slot(ids::reverse, n + 1);
        auto* phaseInvert = parameters.getRawParameterValue(phaseInvertIds[index]);
        auto* reverse = parameters.getRawParameterValue(reverseIds[index]);
        layers[static_cast<std::size_t>(n)] = std::make_unique<LayerSamplePipeline>(
            n, LayerSamplePipeline::Settings{[phaseInvert] { return isOn(phaseInvert); },
                                             [reverse] { return isOn(reverse); },
                                             [cut] { return isOn(cut); }});
        parameters.addParameterListener(phaseInvertIds[index], this);
        parameters.addParameterListener(reverseIds[index], this);
    }
    for (const char* id : {ids::cut, ids::compress, ids::reverb})
        parameters.addParameterListener(id, this);

    applyCutLengths();
    startTimerHz(30);
}

SampleLayers::~SampleLayers()
{
    namespace ids = ParameterIds;
    for (std::size_t n = 0; n < 3; ++n)
    {
        parameters.removeParameterListener(phaseInvertIds[n], this);
        parameters.removeParameterListener(reverseIds[n], this);
    }
    for (const char* id : {ids::cut, ids::compress, ids::reverb})
        parameters.removeParameterListener(id, this);
    stopTimer();
    cancelPendingUpdate();
}

const LayerSamplePipeline& SampleLayers::getLayer(int layer) const
{
    return *layers[static_cast<std::size_t>(layer)];
}

void SampleLayers::setSampleRoot(const juce::File& folder)
{
    sampleRoot = folder;
}

juce::File SampleLayers::getSampleRoot() const
{
    return sampleRoot;
}

void SampleLayers::parameterChanged(const juce::String& parameterID, float)
{
    // May run on the host's audio thread: flags only, no allocation, no file work.
    namespace ids = ParameterIds;
    if (parameterID == ids::cut || parameterID == ids::compress || parameterID == ids::reverb)
    {
        markForHandOff(allLayers);
        return;
    }

    for (int n = 0; n < 3; ++n)
    {
        const auto index = static_cast<std::size_t>(n);
        if (parameterID == phaseInvertIds[index])
        {
            layersToSyncPolarity.fetch_or(layerBit(n));
            markForHandOff(layerBit(n));
        }
        else if (parameterID == reverseIds[index])
        {
            markForHandOff(layerBit(n));
        }
    }
}

void SampleLayers::markForHandOff(int layerMask) noexcept
{
    layersToHandOff.fetch_or(layerMask);
    // Off the message thread the timer picks the work up; on it, answer at once.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

juce::String SampleLayers::loadFile(int layer, const juce::File& file, bool audition)
{
    auto& pipeline = *layers[static_cast<std::size_t>(layer)];
    const auto error = pipeline.loadFile(file, hostSampleRate.load());
    if (error.isEmpty())
        handOff(layer, audition);
    return error;
}

void SampleLayers::restoreFiles(const std::array<juce::String, 3>& fileNames)
{
    {
        const juce::ScopedLock lock(restoreLock);
        namesToRestore = fileNames;
    }
    restorePending = true;
    triggerAsyncUpdate();
}

void SampleLayers::handlePendingWork()
{
    JUCE_ASSERT_MESSAGE_THREAD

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

    applyCutLengths();

    const int polarity = layersToSyncPolarity.exchange(0);
    for (int n = 0; n < 3; ++n)
        if ((polarity & layerBit(n)) != 0)
            layers[static_cast<std::size_t>(n)]->syncPolarity();

    if (restorePending.exchange(false))
        runRestore();

    const int changed = layersToHandOff.exchange(0);
    for (int n = 0; n < 3; ++n)
        if ((changed & layerBit(n)) != 0)
            handOff(n, false);

    for (auto& voice : engine.layers)
        voice.handInQueued();
}

void SampleLayers::applyCutLengths()
{
    const auto first = ParameterText::stepTimeMs(static_cast<int>(compress->load()));
    const auto second = ParameterText::stepTimeMs(static_cast<int>(reverb->load()));
    for (auto& layer : layers)
        layer->setCutLengths(first, second);
}

void SampleLayers::runRestore()
{
    std::array<juce::String, 3> names;
    {
        const juce::ScopedLock lock(restoreLock);
        names = namesToRestore;
    }

    for (int n = 0; n < 3; ++n)
    {
        const auto file = SampleRoot::find(sampleRoot, names[static_cast<std::size_t>(n)]);
        if (file == juce::File())
            continue; // found nowhere: the layer stays as it was

        if (loadFile(n, file, false).isEmpty() && onFileRestored != nullptr)
            onFileRestored(n, file);
    }
}

void SampleLayers::handOff(int layer, bool restart)
{
    const auto& pipeline = *layers[static_cast<std::size_t>(layer)];
    if (!pipeline.hasFile())
        return; // nothing was ever loaded here: the voice keeps what it has

    engine.layers[static_cast<std::size_t>(layer)].submitBuffers(
        pipeline.buildPlaybackChannel(0), pipeline.buildPlaybackChannel(1), restart);

    if (onLayerHandedOff != nullptr)
        onLayerHandedOff(layer);
}
