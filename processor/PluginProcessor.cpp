#include "PluginProcessor.h"

#include "DataLocations.h"
#include "MasterGain.h"
#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "ProcessorState.h"
#include "SpinSubfolders.h"
#include "StateIdentifiers.h"
#include "WindowSize.h"
#include "engine/GainGlide.h"

#include "../files/DragOutRenders.h"
#include "../presets/KeepName.h"
#include "../sample_library/SampleRoot.h"

#include <cmath>

AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , parameters(*this, nullptr, "op", createParameterLayout())
    , presetManager(parameters, DataLocations::pellinaxFolder())
    , sampleLayers(parameters, engine, hostSampleRate)
    , history(*this, historySamples())
{
    ProcessorState::seedParameterOrder(parameters, *this);
    raw = RawParameters::fetch(parameters);

    // The parameter tree copies the parameters' values into its ValueTree on a timer of its
    // own (10 Hz, slowing to 2 Hz), for as long as it lives: it would wake the message thread
    // of an idle instance. Nothing here reads the values from the ValueTree (copyState, which
    // saves states and presets, copies them first), so that timer is stopped. The tree's
    // Timer base is private: the cast names it.
    auto& treeTimer = (juce::Timer&)parameters; // NOLINT(cppcoreguidelines-pro-type-cstyle-cast)
    treeTimer.stopTimer();

    exportsCleanup =
        std::async(std::launch::async, [folder = getExportsFolder()]
                   { DragOutRenders::removeOld(folder, juce::Time::getCurrentTime()); });
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor() = default;

EditHistory::Samples AudioPluginAudioProcessor::historySamples()
{
    return {
        [this](int layer) { return getLoadedFile(layer); },
        [this](int layer) { return getSelectedFileName(layer); },
        [this](int layer, const juce::File& file, const juce::String& name)
        {
            // The very file, read again if it changed on disk; by its name when it moved.
            auto source =
                file.existsAsFile() ? file : SampleRoot::find(sampleLayers.getSampleRoot(), name);
            if (source != juce::File() && sampleLayers.chooseFile(layer, source, false).isEmpty())
                setSelectedFileName(layer, source.getFileName());
            else if (file == juce::File())
            {
                // The layer held no file then (empty, or its file missing): it plays nothing.
                sampleLayers.clearLayer(layer);
                setSelectedFileName(layer, name);
            }
        }};
}

const juce::String AudioPluginAudioProcessor::getName() const
{
    return "Pellinax";
}

void AudioPluginAudioProcessor::prepareToPlay(double sampleRate, int)
{
    // The layers are rebuilt for the new rate (and any restore still waiting is done) before
    // this returns, on whichever thread the host calls from; the engine picks the rate up at
    // the start of its next block, on its own thread.
    if (sampleRate > 0.0 && std::isfinite(sampleRate))
        hostSampleRate.store(sampleRate);
    sampleLayers.finishPendingWork(SampleLayers::offlineWaitLimit);
}

void AudioPluginAudioProcessor::releaseResources() {}

bool AudioPluginAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (!layouts.inputBuses.isEmpty())
        return false;

    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void AudioPluginAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer,
                                             juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // Offline (a bounce, a freeze, an export) a block may wait: loads and rebuilds still due
    // are done first, so that nothing renders silent or at the wrong rate. A real-time audio
    // thread never waits, locks or allocates; it takes new data when they are ready.
    if (isNonRealtime())
        sampleLayers.finishPendingWorkForOfflineBlock();
    else
        SampleLayers::markAudioBlock();

    const double rate = hostSampleRate.load(std::memory_order_relaxed);
    if (rate != engineSampleRate)
    {
        engine.setSampleRate(rate);
        engineSampleRate = rate;
    }

    engine.applySettings(raw.read());
    const bool fromRest = engine.atRest();

    // A one-channel output receives the left channel; nothing beyond the buffer is written.
    const int channels = buffer.getNumChannels();
    if (channels > 0)
    {
        const BlockOutput out{buffer.getWritePointer(0),
                              channels > 1 ? buffer.getWritePointer(1) : nullptr,
                              buffer.getNumSamples()};
        engine.render(out, midi);
    }
    // Steps met with no kept read (a new note's, an automated pitch's): made off this thread.
    if (const int wishes = engine.takeKeptReadWishes(); wishes != 0)
        sampleLayers.keptReadsWished(wishes);

    if (raw.slots[3].active->load(std::memory_order_relaxed) == 0.0f)
        buffer.clear();

    applyMasterGainAndPublishLevels(buffer, fromRest);
}

void AudioPluginAudioProcessor::applyMasterGainAndPublishLevels(juce::AudioBuffer<float>& buffer,
                                                                bool fromRest) noexcept
{
    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();

    const float gain = currentMasterGain();

    // A changed gain glides from the previous block's; a steady one is applied as it is. A
    // block that begins from silence has nothing to smooth: the gain applies at once, so that
    // a sound begun from silence does not depend on when its setting changed.
    const auto glide = masterGainApplied && !fromRest
                           ? GainGlide::across(appliedMasterGain, gain, samples, engineSampleRate)
                           : GainGlide::constant(gain);
    if (glide.length > 0 && !buffer.hasBeenCleared())
        for (int channel = 0; channel < channels; ++channel)
        {
            auto* data = buffer.getWritePointer(channel);
            for (int i = 0; i < glide.length; ++i)
                data[i] *= static_cast<float>(glide.at(i));
        }
    for (int channel = 0; channel < channels; ++channel)
        buffer.applyGain(channel, glide.length, samples - glide.length, gain);
    if (samples > 0)
    {
        appliedMasterGain = gain;
        masterGainApplied = true;
    }

    const float left = channels > 0 ? buffer.getMagnitude(0, 0, samples) : 0.0f;
    const float right = channels > 1 ? buffer.getMagnitude(1, 0, samples) : left;
    levelLeft.store(left);
    levelRight.store(right);
    if (left > 1.0f || right > 1.0f)
        outputClipped.store(true, std::memory_order_relaxed);
}

float AudioPluginAudioProcessor::currentMasterGain() const noexcept
{
    // A value that is not a finite number (from a host) counts as the default, 0 dB.
    const float value = raw.masterGain->load(std::memory_order_relaxed);
    return MasterGain::gainFor(std::isfinite(value) ? value : MasterGain::unity);
}

juce::File AudioPluginAudioProcessor::getExportsFolder() const
{
    return presetManager.getPresetDirectory().getChildFile("Exports");
}

std::unique_ptr<OfflineHit> AudioPluginAudioProcessor::makeOfflineHit()
{
    // Loads and rebuilds still due are done first, so that what is rendered is what the
    // views show.
    sampleLayers.finishPendingWork(SampleLayers::offlineWaitLimit);

    auto hit = std::make_unique<OfflineHit>();
    hit->sampleRate = hostSampleRate.load();
    hit->engine.setSampleRate(hit->sampleRate);
    sampleLayers.copyLayersInto(hit->engine);
    hit->settings = raw.read();
    hit->masterGain = currentMasterGain();
    return hit;
}

void AudioPluginAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    ProcessorState::FileNames names;
    for (int n = 0; n < 3; ++n)
        names[static_cast<std::size_t>(n)] = getSelectedFileName(n);

    if (auto xml = ProcessorState::createXml(parameters, presetManager.getCurrentPreset(), names))
    {
        // Beside each name, where the file lies: new attributes that older versions ignore.
        const auto places = getSamplePlaces();
        for (int n = 0; n < 3; ++n)
            SamplePlaces::write(*xml, n, places[static_cast<std::size_t>(n)]);
        getSpinAmounts().writeTo(*xml);
        if (const int size = windowSize.load(); size != 0)
            xml->setAttribute(WindowSize::attribute, size);
        const SpinSubfolders::Switches switches{spinSubfolders[0].load(), spinSubfolders[1].load(),
                                                spinSubfolders[2].load()};
        if (const auto text = SpinSubfolders::toText(switches); text.isNotEmpty())
            xml->setAttribute(SpinSubfolders::attribute, text);
        browserSettings.writeTo(*xml);
        copyXmlToBinary(*xml, destData);
    }
}

void AudioPluginAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Data that are not a Pellinax state, or not one that can be read safely (too large, too
    // deeply nested), are ignored as a host expects; values that are not numbers or out of
    // range are repaired.
    juce::String ignored;
    const auto xml = ProcessorState::readDocument(parameters, data, sizeInBytes, ignored);
    if (xml == nullptr)
        return;

    const auto restored = ProcessorState::readStrings(parameters, *xml);
    if (!restored)
        return;

    // The spin's amounts are the processor's, not the tree's; a restored project starts a
    // history of its own.
    setSpinAmounts(SpinAmounts::readFrom(*xml));
    xml->deleteAllChildElementsWithTagName(SpinAmounts::xmlTag.toString());
    history.clear();

    // The window's size is the project's, not the parameter tree's (presets do not carry it).
    const auto restoredSize = WindowSize::parse(xml->getStringAttribute(WindowSize::attribute));
    xml->removeAttribute(WindowSize::attribute);
    const auto switches = SpinSubfolders::parse(xml->getStringAttribute(SpinSubfolders::attribute));
    xml->removeAttribute(SpinSubfolders::attribute);
    browserSettings.readFrom(*xml);

    if (restored->presetName)
        presetManager.setCurrentPreset(*restored->presetName);
    for (int n = 0; n < 3; ++n)
        setSelectedFileName(n, restored->fileNames[static_cast<std::size_t>(n)]);
    ProcessorState::replaceParameters(parameters, *xml);
    if (restoredSize)
    {
        windowSize.store(*restoredSize);
        if (onWindowSizeRestored)
            onWindowSizeRestored();
    }
    for (std::size_t n = 0; n < switches.size(); ++n)
        spinSubfolders[n].store(switches[n]);
    if (onSpinSubfoldersRestored)
        onSpinSubfoldersRestored();
    if (onBrowserSettingsRestored)
        onBrowserSettingsRestored();

    // The restored files are heard with or without an editor: loaded before this returns on
    // the message thread, handed to it from any other (see SampleLayers::restoreFiles).
    SamplePlaces::Places places;
    for (int n = 0; n < 3; ++n)
        places[static_cast<std::size_t>(n)] = SamplePlaces::read(*xml, n);
    sampleLayers.restoreFiles(restored->fileNames, places);
}

bool AudioPluginAudioProcessor::loadPreset(const juce::String& name, juce::String* error)
{
    const EditHistory::ScopedAction step(history);
    PresetManager::LoadReport report;
    if (!presetManager.loadPreset(name, &report))
    {
        if (error != nullptr)
            *error = report.error;
        return false;
    }

    const auto tree = parameters.copyState();
    ProcessorState::FileNames names;
    for (std::size_t n = 0; n < names.size(); ++n)
        names[n] = tree[StateIdentifiers::selectedFile[n]].toString();
    SamplePlaces::Places places;
    for (int n = 0; n < 3; ++n)
    {
        setSelectedFileName(n, names[static_cast<std::size_t>(n)]);
        places[static_cast<std::size_t>(n)] = SamplePlaces::read(tree, n);
    }

    // On the message thread this returns with the files loaded (a layer already holding its
    // file keeps it), and the new switches and lengths applied.
    sampleLayers.restoreFiles(names, places);
    return true;
}

juce::String AudioPluginAudioProcessor::getSelectedFileName(int layer) const
{
    const juce::ScopedLock lock(selectedFileNamesLock);
    return selectedFileNames[static_cast<std::size_t>(layer)];
}

void AudioPluginAudioProcessor::setSelectedFileName(int layer, const juce::String& name)
{
    const juce::ScopedLock lock(selectedFileNamesLock);
    selectedFileNames[static_cast<std::size_t>(layer)] = name;
}

juce::String AudioPluginAudioProcessor::loadSample(int layer, const juce::File& file, bool audition)
{
    const auto error = sampleLayers.loadFile(layer, file, audition);
    if (error.isEmpty())
        setSelectedFileName(layer, file.getFileName());
    return error;
}

juce::String AudioPluginAudioProcessor::chooseSample(int layer, const juce::File& file,
                                                     bool audition)
{
    const EditHistory::ScopedAction step(history);
    const auto error = sampleLayers.chooseFile(layer, file, audition);
    if (error.isEmpty())
        setSelectedFileName(layer, file.getFileName());
    return error;
}

SamplePlaces::Places AudioPluginAudioProcessor::getSamplePlaces() const
{
    SamplePlaces::Places places;
    for (int n = 0; n < 3; ++n)
    {
        const auto file = getLoadedFile(n);
        if (file != juce::File() && file.getFileName() == getSelectedFileName(n))
            places[static_cast<std::size_t>(n)] =
                SamplePlaces::of(file, sampleLayers.getSampleRoot());
    }
    return places;
}

juce::File AudioPluginAudioProcessor::getLoadedFile(int layer) const
{
    return sampleLayers.readLayer(layer,
                                  [](const LayerSamplePipeline& pipeline) {
                                      return pipeline.hasFile() ? pipeline.getFile() : juce::File();
                                  });
}

SpinAmounts AudioPluginAudioProcessor::getSpinAmounts() const
{
    const juce::ScopedLock lock(spinAmountsLock);
    return spinAmounts;
}

void AudioPluginAudioProcessor::setSpinAmounts(const SpinAmounts& amounts)
{
    const juce::ScopedLock lock(spinAmountsLock);
    spinAmounts = amounts;
}

void AudioPluginAudioProcessor::spinShapes()
{
    namespace ids = ParameterIds;
    std::array<bool, 3> held{};
    for (int n = 0; n < 3; ++n)
        held[static_cast<std::size_t>(n)] =
            parameters.getRawParameterValue(ids::slot(ids::holdFolder, n + 1))->load() != 0.0f;

    const EditHistory::ScopedAction step(history);
    for (const auto& [id, value] : getSpinAmounts().draw(parameters, held, shapeRandom))
    {
        auto* parameter = parameters.getParameter(id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
        parameter->endChangeGesture();
    }
}

juce::String AudioPluginAudioProcessor::keepHit(juce::String& error)
{
    std::array<juce::String, 3> names;
    for (int n = 0; n < 3; ++n)
        names[static_cast<std::size_t>(n)] = getSelectedFileName(n);
    const auto name =
        KeepName::freeName(names, [this](const juce::String& candidate)
                           { return presetManager.getPresetFile(candidate).exists(); });

    const auto places = getSamplePlaces();
    for (std::size_t n = 0; n < names.size(); ++n)
    {
        parameters.state.setProperty(StateIdentifiers::selectedFile[n], names[n], nullptr);
        SamplePlaces::write(parameters.state, static_cast<int>(n), places[n]);
    }
    if (const auto saved = presetManager.savePreset(name); saved.failed())
    {
        error = saved.getErrorMessage();
        return {};
    }
    return name;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioPluginAudioProcessor();
}
