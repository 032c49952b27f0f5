#pragma once

#include "RenderOptions.h"
#include "processor/PluginProcessor.h"
#include "sample_library/SpinPicker.h"

#include <functional>
#include <memory>
#include <optional>

/** Renders random hits: every layer that is not held takes a random sample of its folder
    (drawn by a SpinPicker, so that the batch holds no repeats), then the whole hit plays.
    Each hit is rendered by a freshly configured processor, so that it depends only on its own
    preset: opening that preset renders the same hit again, at the same level, since a true-
    peak target is reached through "Master Gain". Message thread; failures throw RenderError. */
class SpinRenderer
{
public:
    /** Resolves the layers' folders from the options and the lock switches, as the processor
        configured from the options sees them. */
    explicit SpinRenderer(const RenderOptions& options);

    /** Notes for the user, such as a folder option that a lock overrides. */
    const juce::StringArray& getWarnings() const noexcept { return warnings; }

    /** The seed the picks follow: the given one, or one drawn from the clock. */
    juce::int64 getSeed() const noexcept { return seed; }

    /** The folder each layer picks from. */
    const std::array<juce::File, 3>& getFolders() const noexcept { return folders; }

    /** Renders all hits into the output folder as hit-001.wav and hit-001.preset, ...; calls
        progress after each hit with the number done. Refuses, before writing anything, a
        folder that already holds any of these files, unless the options say overwrite. */
    void run(const std::function<void(int done, const juce::File& wav)>& progress);

private:
    juce::String hitName(int hit) const;
    void refuseEarlierHits(const juce::File& folder) const;
    void loadPicks(AudioPluginAudioProcessor& processor, const std::array<juce::File, 3>& picks,
                   juce::StringArray& problems) const;
    juce::File folderNamed(const juce::String& name, int layer) const;

    const RenderOptions& options;
    juce::File sampleRoot;
    juce::Array<juce::File> rootFolders;
    std::array<juce::File, 3> folders;
    std::array<bool, 3> held{};
    juce::int64 seed = 0;
    std::unique_ptr<SpinPicker> picker;
    juce::Random shapeRandom;
    juce::StringArray warnings;
};
