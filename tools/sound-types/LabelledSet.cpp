/*
 * Converts the labelled set to and from a tab-separated table and turns it into weighted training
 * examples. Each line holds the source, the type name, the group, the path, "variant" or
 * "original", and then the descriptors. examplesOf weighs sounds by their group, optionally by
 * their source, and then evens out the types.
 */
#include "LabelledSet.h"

#include <cmath>
#include <map>

namespace LabelledSet
{
juce::String write(const std::vector<Sound>& sounds, const juce::File& table)
{
    juce::String text;
    for (const auto& sound : sounds)
    {
        juce::StringArray fields{sound.source,
                                 SoundTypes::name(SoundTypes::all[static_cast<size_t>(sound.type)]),
                                 sound.group, sound.path, sound.variant ? "variant" : "original"};
        for (const float value : sound.descriptors)
            fields.add(juce::String(value, 6));
        text << fields.joinIntoString("\t") << "\n";
    }
    // An empty string means success.
    return table.replaceWithText(text) ? juce::String() : "cannot write " + table.getFullPathName();
}

std::vector<Sound> read(const juce::File& table, juce::String& error)
{
    std::vector<Sound> sounds;
    juce::StringArray lines;
    lines.addLines(table.loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens(line, "\t", "");
        const auto type = SoundTypes::fromName(fields[1].toStdString());
        // A table written before descriptors were added has fewer; they read as 0.
        if (fields.size() < 6 || fields.size() > 5 + SoundDescriptors::count || !type)
        {
            // One malformed line discards every sound read so far: the result is empty and error
            // is set.
            error = "a line of " + table.getFullPathName() + " is not a labelled sound: " + line;
            return {};
        }
        Sound sound;
        sound.source = fields[0];
        sound.type = static_cast<int>(*type);
        sound.group = fields[2];
        sound.path = fields[3];
        sound.variant = fields[4] == "variant";
        // Descriptors missing from the line keep the zero they were initialised with.
        for (int i = 5; i < fields.size(); ++i)
            sound.descriptors[static_cast<size_t>(i - 5)] = fields[i].getFloatValue();
        sounds.push_back(sound);
    }
    return sounds;
}

std::vector<ForestTrainer::Example> examplesOf(const std::vector<Sound>& sounds, double sourcePower)
{
    // Groups are keyed by source and group together, so the same group name in two sources counts
    // separately.
    std::map<juce::String, int> groupSizes;
    for (const auto& sound : sounds)
        ++groupSizes[sound.source + "\t" + sound.group];
    std::vector<ForestTrainer::Example> examples;
    std::array<double, SoundTypes::count> typeWeights{};
    for (const auto& sound : sounds)
    {
        ForestTrainer::Example example;
        example.x = sound.descriptors;
        example.type = sound.type;
        // In a group of 4, each sound gets 0.5, so the group weighs 2 rather than 4.
        example.weight =
            1.0 / std::sqrt(static_cast<double>(groupSizes[sound.source + "\t" + sound.group]));
        examples.push_back(example);
    }
    if (sourcePower != 0.0)
    {
        std::map<juce::String, double> sourceWeights;
        for (size_t i = 0; i < sounds.size(); ++i)
            sourceWeights[sounds[i].source] += examples[i].weight;
        for (size_t i = 0; i < sounds.size(); ++i)
            examples[i].weight *= std::pow(sourceWeights[sounds[i].source], -sourcePower);
    }
    for (const auto& example : examples)
        typeWeights[static_cast<size_t>(example.type)] += example.weight;
    // Each type's weights now sum to 1: if a type's examples total 3, each is divided by 3. A type
    // with no examples is never divided by.
    for (auto& example : examples)
        example.weight /= typeWeights[static_cast<size_t>(example.type)];
    return examples;
}
} // namespace LabelledSet
