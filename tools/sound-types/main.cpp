// pellinax-sound-types: builds labelled sets of drum sounds from libraries whose names say the
// type, measures how well the type classifier does on libraries it was not trained on, and
// trains the model the product ships (analysis/SoundTypeModel.cpp).
//
//   pellinax-sound-types collect TABLE [--hydrogen FOLDER]... [--named SOURCE FOLDER]...
//                                      [--other SOURCE FOLDER]... [--patches SOURCE FOLDER]...
//                                      [--other-patches SOURCE FOLDER]...
//                                      [--raw SOURCE FOLDER RATE]... [--starter-kit VARIATIONS]
//                                      [--soundfont SOURCE FILE gm|kit PROGRAMS VELOCITIES]...
//                                      [--variants N] (each sound after it also N times varied)
//   pellinax-sound-types evaluate TABLE [--wrong] [OPTIONS]
//   pellinax-sound-types train TABLE MODEL.cpp VERSION [OPTIONS]
//
// OPTIONS choose the classifier: --classifier forest|boost|blend (blend: the two's
// probabilities averaged, the default), --source-power P (0.5), the forest's --trees, --depth,
// --leaf, --split, the boosted trees' --rounds, --boost-depth, --shrink, --lambda, --hessian,
// --rows, --columns, --bins, --descriptors N (only the first N) and --seed N. evaluate's
// --training-sources K trains each classifier on K of the other sources, drawn at random.
//   pellinax-sound-types measure FILE...     (every measurement, as the library tool gives it)
#include "BoostTrainer.h"
#include "ForestTrainer.h"
#include "LabelledSet.h"
#include "ModelSource.h"
#include "NamedTypes.h"
#include "RawSounds.h"
#include "SoundFontKits.h"
#include "SoundVariants.h"

#include "StarterKit.h"
#include "analysis/AnalysisCommands.h"
#include "analysis/FileAnalysis.h"
#include "analysis/SoundTypeBlend.h"
#include "sample_library/SampleFile.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string_view>

namespace
{
ForestTrainer::Options trainingOptions{};

bool isAudioFile(const juce::File& file)
{
    return file.hasFileExtension("wav;flac;ogg;aif;aiff");
}

struct Collector
{
    SampleFile reader;
    std::vector<LabelledSet::Sound> sounds;
    int unreadable = 0, duplicates = 0;
    std::set<std::pair<size_t, size_t>> contentsSeen; // size and hash of each file's bytes
    int variants = 0;                                 // variations of each sound added for training

    /** A decoded sound and its variations. */
    void addAudio(const juce::String& source, const juce::String& group, const juce::String& path,
                  SoundType type, const SoundVariants::Channels& channels, double sampleRate)
    {
        const auto analyse = [&](const SoundVariants::Channels& audio, bool variant)
        {
            std::vector<const float*> pointers;
            for (const auto& channel : audio)
                pointers.push_back(channel.data());
            const auto analysis =
                FileAnalysis::ofAudio(pointers, static_cast<int>(audio.front().size()), sampleRate);
            sounds.push_back(
                {source, group, path, static_cast<int>(type), analysis.descriptors, variant});
        };
        analyse(channels, false);
        for (const auto& variation : SoundVariants::of(channels, sampleRate, variants))
            analyse(variation, true);
    }

    void add(const juce::String& source, const juce::String& group, const juce::File& file,
             SoundType type)
    {
        // A file that ships in two kits (as some do, byte for byte) is taken once, so that
        // leaving one kit out never leaves its sounds in the training.
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        const std::string_view view(static_cast<const char*>(bytes.getData()), bytes.getSize());
        if (!contentsSeen.insert({bytes.getSize(), std::hash<std::string_view>{}(view)}).second)
        {
            ++duplicates;
            return;
        }
        juce::String error;
        const auto contents = reader.read(file, error);
        if (!contents)
        {
            ++unreadable;
            std::cerr << error << "\n";
            return;
        }
        SoundVariants::Channels channels;
        for (int c = 0; c < contents->audio.getNumChannels(); ++c)
            channels.emplace_back(contents->audio.getReadPointer(c),
                                  contents->audio.getReadPointer(c) +
                                      contents->audio.getNumSamples());
        addAudio(source, group, file.getFullPathName(), type, channels, contents->sampleRate);
    }

    /** Every kit (a folder with a drumkit.xml) in the folder: the instruments' names say the
        type of their layers' files; an instrument named by nothing known takes the type the
        kit's own name says, if any. */
    void addHydrogenKits(const juce::File& folder)
    {
        auto kits = folder.findChildFiles(juce::File::findDirectories, false);
        kits.sort();
        for (const auto& kit : kits)
        {
            const auto document = juce::parseXML(kit.getChildFile("drumkit.xml"));
            if (document == nullptr)
                continue;
            const auto source = "hydrogen/" + kit.getFileName();
            const auto kitType = NamedTypes::typeNamedIn(kit.getFileName().toStdString());
            const auto* list = document->getChildByName("instrumentList");
            if (list == nullptr)
                continue;
            for (const auto* instrument : list->getChildWithTagNameIterator("instrument"))
            {
                const auto name = instrument->getChildElementAllSubText("name", {});
                auto type = NamedTypes::typeNamedIn(name.toStdString());
                if (!type && kitType == SoundType::other)
                    type = kitType;
                if (!type)
                    continue;
                juce::StringArray files;
                if (const auto* direct = instrument->getChildByName("filename"))
                    files.add(direct->getAllSubText());
                for (const auto* layerHolder : instrument->getChildIterator())
                {
                    const auto addLayer = [&](const juce::XmlElement& layer)
                    {
                        if (layer.hasTagName("layer"))
                            files.add(layer.getChildElementAllSubText("filename", {}));
                    };
                    addLayer(*layerHolder);
                    for (const auto* layer : layerHolder->getChildIterator())
                        addLayer(*layer);
                }
                files.removeEmptyStrings();
                files.removeDuplicates(false);
                for (const auto& file : files)
                    if (const auto path = kit.getChildFile(file); path.existsAsFile())
                        add(source, name, path, *type);
            }
        }
    }

    /** Every audio file in the folder and below whose path (from the folder) says its type;
        with a fallback type, every other file takes that one. */
    void addNamed(const juce::String& source, const juce::File& folder,
                  std::optional<SoundType> fallback)
    {
        auto files = folder.findChildFiles(juce::File::findFiles, true);
        files.sort();
        for (const auto& file : files)
        {
            if (!isAudioFile(file))
                continue;
            const auto relative = file.getRelativePathFrom(folder);
            auto type = NamedTypes::typeNamedIn(relative.toStdString());
            if (!type)
                type = fallback;
            if (type)
                add(source, file.getFileNameWithoutExtension(), file, *type);
        }
    }

    void addDecoded(const juce::String& source, const juce::String& group, const juce::String& path,
                    const RawSounds::Sound& sound, SoundType type)
    {
        if (sound.samples.empty())
        {
            ++unreadable;
            return;
        }
        addAudio(source, group, path, type, {sound.samples}, sound.sampleRate);
    }

    /** Gravis patches (the first sample of each) or raw 16-bit big-endian files at rawRate,
        typed by their names, or by the fallback. */
    void addPatchesOrRaw(const juce::String& source, const juce::File& folder,
                         std::optional<SoundType> fallback, double rawRate)
    {
        for (const auto& file :
             folder.findChildFiles(juce::File::findFiles, false, rawRate > 0.0 ? "*.raw" : "*.pat"))
        {
            auto type = NamedTypes::typeNamedIn(file.getFileNameWithoutExtension().toStdString());
            if (!type)
                type = fallback;
            if (type)
                addDecoded(source, file.getFileNameWithoutExtension(), file.getFullPathName(),
                           rawRate > 0.0 ? RawSounds::bigEndianRaw(file, rawRate)
                                         : RawSounds::firstSampleOfPatch(file),
                           *type);
        }
    }

    /** The typed notes of a SoundFont's drum kits, rendered at the given velocities; the
        velocities of one note of one kit form a group. */
    void addSoundFont(const juce::String& source, const juce::File& soundFont,
                      SoundFontKits::NoteMap map, const std::vector<int>& programs,
                      const std::vector<int>& velocities)
    {
        juce::String error;
        const auto hits = SoundFontKits::render(soundFont, map, programs, velocities, error);
        if (error.isNotEmpty())
            std::cerr << error << "\n";
        for (const auto& hit : hits)
        {
            // A kit that lacks a note may play another kit's: each rendering is taken once.
            const std::string_view left(reinterpret_cast<const char*>(hit.left.data()),
                                        hit.left.size() * sizeof(float));
            const std::string_view right(reinterpret_cast<const char*>(hit.right.data()),
                                         hit.right.size() * sizeof(float));
            if (!contentsSeen
                     .insert({hit.left.size(), std::hash<std::string_view>{}(left) ^
                                                   (std::hash<std::string_view>{}(right) << 1)})
                     .second)
            {
                ++duplicates;
                continue;
            }
            const auto group =
                "kit " + juce::String(hit.program) + " note " + juce::String(hit.note);
            addAudio(source, group,
                     soundFont.getFileName() + " " + group + " velocity " +
                         juce::String(hit.velocity),
                     hit.type, {hit.left, hit.right}, hit.sampleRate);
        }
    }

    /** The starter kit's voices, each rendered at rates from 0.8 to 1.25 times the one it is
        played at: the same synthesis pitched and stretched. With an odd count the kit as it
        ships is among them, so that the model types the kit the product installs. */
    void addStarterKit(int variations)
    {
        const std::map<juce::String, SoundType> folderTypes{{"Kicks", SoundType::kick},
                                                            {"Snares", SoundType::snare},
                                                            {"Claps", SoundType::clap},
                                                            {"Hats", SoundType::hat},
                                                            {"Toms", SoundType::tom}};
        for (int v = 0; v < variations; ++v)
        {
            // Spaced evenly in pitch, the kit itself (1.0) in the middle when the count is odd.
            const double factor =
                variations > 1
                    ? 0.8 * std::pow(1.25 / 0.8, static_cast<double>(v) / (variations - 1))
                    : 1.0;
            for (const auto& sample : StarterKit::samples())
            {
                auto type = folderTypes.count(sample.folder) > 0
                                ? std::optional<SoundType>(folderTypes.at(sample.folder))
                                : NamedTypes::typeNamedIn(sample.fileName.toStdString());
                if (!type)
                    continue;
                const auto hit = sample.render(44100.0 * factor);
                SoundVariants::Channels channels;
                for (const auto& channel : hit)
                    channels.emplace_back(channel.begin(), channel.end());
                addAudio("starter kit synthesis", sample.fileName,
                         sample.fileName + " x" + juce::String(factor, 2), *type, channels,
                         44100.0);
            }
        }
    }
};

int collect(const juce::StringArray& args)
{
    if (args.size() < 1)
        return 2;
    Collector collector;
    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--hydrogen" && i + 1 < args.size())
            collector.addHydrogenKits(juce::File(args[++i]));
        else if ((args[i] == "--named" || args[i] == "--other") && i + 2 < args.size())
        {
            const auto source = args[i + 1];
            const juce::File folder(args[i + 2]);
            collector.addNamed(source, folder,
                               args[i] == "--other" ? std::optional<SoundType>(SoundType::other)
                                                    : std::nullopt);
            i += 2;
        }
        else if ((args[i] == "--patches" || args[i] == "--other-patches") && i + 2 < args.size())
        {
            collector.addPatchesOrRaw(args[i + 1], juce::File(args[i + 2]),
                                      args[i] == "--other-patches"
                                          ? std::optional<SoundType>(SoundType::other)
                                          : std::nullopt,
                                      0.0);
            i += 2;
        }
        else if (args[i] == "--raw" && i + 3 < args.size())
        {
            collector.addPatchesOrRaw(args[i + 1], juce::File(args[i + 2]), std::nullopt,
                                      args[i + 3].getDoubleValue());
            i += 3;
        }
        else if (args[i] == "--soundfont" && i + 5 < args.size())
        {
            const auto numbers = [](const juce::String& list)
            {
                std::vector<int> values;
                for (const auto& token : juce::StringArray::fromTokens(list, ",", ""))
                    values.push_back(token.getIntValue());
                return values;
            };
            collector.addSoundFont(args[i + 1], juce::File(args[i + 2]),
                                   args[i + 3] == "gm" ? SoundFontKits::NoteMap::generalMidi
                                                       : SoundFontKits::NoteMap::acousticKit,
                                   numbers(args[i + 4]), numbers(args[i + 5]));
            i += 5;
        }
        else if (args[i] == "--variants" && i + 1 < args.size())
            collector.variants = args[++i].getIntValue();
        else if (args[i] == "--starter-kit" && i + 1 < args.size())
            collector.addStarterKit(args[++i].getIntValue());
        else
        {
            std::cerr << "unknown argument " << args[i] << "\n";
            return 2;
        }
    }
    const auto error = LabelledSet::write(collector.sounds, juce::File(args[0]));
    if (error.isNotEmpty())
    {
        std::cerr << error << "\n";
        return 1;
    }
    std::cerr << collector.sounds.size() << " labelled sounds, " << collector.unreadable
              << " files unreadable, " << collector.duplicates << " duplicates left out\n";
    return 0;
}

struct Tally
{
    int right = 0, total = 0;
    juce::String percent() const
    {
        return total > 0 ? juce::String(100.0 * right / total, 1) + " %" : juce::String("-");
    }
};

/** The classifier measured and trained: "forest", "boost" (gradient-boosted trees) or "blend"
    (the two's probabilities averaged). */
juce::String classifierKind = "blend";
BoostTrainer::Options boostOptions{};
double sourcePower = 0.5;  // each source weighs as its sounds' weight to the power 1 - this
double forestWeight = 0.7; // the forest's share of the blend's probabilities (model 6 on)
int trainingSources = 0;   // how many of the other sources each evaluation trains on (0: all)

struct Classifier
{
    ForestTrainer::TrainedForest forest;
    BoostTrainer::TrainedModel boosted;

    int guess(const SoundDescriptorValues& x, int rounds = -1) const
    {
        return static_cast<int>(SoundTypeBlend::classify(forest.view(), boosted.view(), x, rounds,
                                                         static_cast<float>(forestWeight)));
    }

    /** The type with the forest's probability weighing weight in the blend. */
    int guessWeighted(const SoundDescriptorValues& x, float weight) const
    {
        const auto p = SoundTypeBlend::probabilities(forest.view(), boosted.view(), x, -1, weight);
        return static_cast<int>(std::max_element(p.begin(), p.end()) - p.begin());
    }
};

Classifier trainClassifier(const std::vector<LabelledSet::Sound>& sounds)
{
    const auto examples = LabelledSet::examplesOf(sounds, sourcePower);
    Classifier classifier;
    if (classifierKind != "boost")
        classifier.forest = ForestTrainer::train(examples, trainingOptions);
    if (classifierKind != "forest")
        classifier.boosted = BoostTrainer::train(examples, boostOptions);
    return classifier;
}

/** The sources a classifier that types the one left out is trained on: all the others, or
    trainingSources of them drawn at random (the draw follows --seed), to see how the figure
    grows with the number of sources trained on. */
std::set<juce::String> trainingSourcesFor(const juce::String& leftOut,
                                          const std::vector<juce::String>& sources, size_t index)
{
    std::vector<juce::String> others;
    for (const auto& source : sources)
        if (source != leftOut)
            others.push_back(source);
    if (trainingSources > 0 && static_cast<size_t>(trainingSources) < others.size())
    {
        std::mt19937_64 random(trainingOptions.seed * 7919u + index);
        std::shuffle(others.begin(), others.end(), random);
        others.resize(static_cast<size_t>(trainingSources));
    }
    return {others.begin(), others.end()};
}

/** The figure with each group of all but identical sounds counted once: the sounds of one
    source and type whose descriptors lie within 0.3 of each descriptor's spread of each other
    (root mean square), as the velocity layers of one instrument or a SoundFont's sample that
    several of its kits play. Each group counts as the share of its sounds typed right. */
void printByGroup(const std::vector<LabelledSet::Sound>& sounds, const std::vector<int>& right)
{
    std::vector<size_t> measured;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (right[i] >= 0)
            measured.push_back(i);
    if (measured.empty())
        return;
    constexpr size_t count = SoundDescriptors::count;
    std::array<double, count> mean{}, spread{};
    for (const size_t i : measured)
        for (size_t d = 0; d < count; ++d)
            mean[d] += sounds[i].descriptors[d] / static_cast<double>(measured.size());
    for (const size_t i : measured)
        for (size_t d = 0; d < count; ++d)
            spread[d] += std::pow(sounds[i].descriptors[d] - mean[d], 2.0) /
                         static_cast<double>(measured.size());
    for (auto& s : spread)
        s = std::sqrt(s) + 1.0e-6;

    std::vector<bool> grouped(sounds.size(), false);
    double groupsRight = 0.0;
    int groups = 0;
    for (const size_t i : measured)
    {
        if (grouped[i])
            continue;
        int members = 0, membersRight = 0;
        for (const size_t j : measured)
        {
            if (grouped[j] || sounds[j].source != sounds[i].source ||
                sounds[j].type != sounds[i].type)
                continue;
            double sum = 0.0;
            for (size_t d = 0; d < count; ++d)
                sum += std::pow((sounds[j].descriptors[d] - sounds[i].descriptors[d]) / spread[d],
                                2.0);
            if (std::sqrt(sum / count) < 0.3)
            {
                grouped[j] = true;
                ++members;
                membersRight += right[j];
            }
        }
        groupsRight += static_cast<double>(membersRight) / members;
        ++groups;
    }
    std::cerr << "each group of all but identical sounds counted once (" << groups
              << " groups): " << juce::String(100.0 * groupsRight / groups, 1) << " %\n";
}

/** Leave one source out: for each source, a classifier trained on all the others types it.
    Boosted trees are also measured after every 50 rounds, to choose where to stop. */
int evaluate(const juce::StringArray& args)
{
    juce::String error;
    const auto sounds = LabelledSet::read(juce::File(args[0]), error);
    if (error.isNotEmpty() || sounds.empty())
    {
        std::cerr << (error.isNotEmpty() ? error : "no labelled sounds") << "\n";
        return 1;
    }
    std::map<juce::String, std::vector<size_t>> bySource;
    for (size_t i = 0; i < sounds.size(); ++i)
        bySource[sounds[i].source].push_back(i);
    std::vector<juce::String> sourceNames;
    for (const auto& entry : bySource)
        sourceNames.push_back(entry.first);

    std::vector<int> checkpoints;
    if (classifierKind != "forest")
        for (int rounds = 50; rounds < boostOptions.rounds; rounds += 50)
            checkpoints.push_back(rounds);
    std::vector<Tally> checkpointTallies(checkpoints.size());
    // Other weights of the forest in the blend, measured on the same trees.
    const std::array<float, 7> forestWeights{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    std::array<Tally, forestWeights.size()> weightTallies{};

    std::map<juce::String, Tally> sourceTallies;
    std::array<std::array<int, SoundTypes::count>, SoundTypes::count> confusion{};
    std::vector<int> right(sounds.size(), -1); // each typed sound's 1 or 0
    size_t sourceIndex = 0;
    for (const auto& [source, members] : bySource)
    {
        const auto trainedOn = trainingSourcesFor(source, sourceNames, sourceIndex++);
        std::vector<LabelledSet::Sound> training;
        for (const auto& sound : sounds)
            if (trainedOn.count(sound.source) > 0)
                training.push_back(sound);
        const auto classifier = trainClassifier(training);
        for (const size_t i : members)
        {
            if (sounds[i].variant)
                continue; // made for training only
            const int guessed = classifier.guess(sounds[i].descriptors);
            const int actual = sounds[i].type;
            ++confusion[static_cast<size_t>(actual)][static_cast<size_t>(guessed)];
            auto& tally = sourceTallies[source];
            ++tally.total;
            tally.right += guessed == actual ? 1 : 0;
            right[i] = guessed == actual ? 1 : 0;
            for (size_t c = 0; c < checkpoints.size(); ++c)
            {
                ++checkpointTallies[c].total;
                checkpointTallies[c].right +=
                    classifier.guess(sounds[i].descriptors, checkpoints[c]) == actual ? 1 : 0;
            }
            if (classifierKind == "blend")
                for (size_t w = 0; w < forestWeights.size(); ++w)
                {
                    ++weightTallies[w].total;
                    weightTallies[w].right +=
                        classifier.guessWeighted(sounds[i].descriptors, forestWeights[w]) == actual
                            ? 1
                            : 0;
                }
            if (guessed != actual && args.contains("--wrong"))
                std::cerr << source << "\t"
                          << SoundTypes::name(SoundTypes::all[static_cast<size_t>(actual)])
                          << " -> "
                          << SoundTypes::name(SoundTypes::all[static_cast<size_t>(guessed)]) << "\t"
                          << sounds[i].path << "\n";
        }
        std::cerr << source << ": " << sourceTallies[source].percent() << "\n";
    }
    for (size_t c = 0; c < checkpoints.size(); ++c)
        std::cerr << "after " << checkpoints[c] << " rounds: " << checkpointTallies[c].percent()
                  << "\n";
    for (size_t w = 0; w < forestWeights.size() && weightTallies[w].total > 0; ++w)
        std::cerr << "forest weighing " << forestWeights[w] << ": " << weightTallies[w].percent()
                  << "\n";
    printByGroup(sounds, right);

    Tally all;
    std::cout << "| left out | sounds | typed right |\n|---|---:|---:|\n";
    for (const auto& [source, tally] : sourceTallies)
    {
        std::cout << "| " << source << " | " << tally.total << " | " << tally.percent() << " |\n";
        all.right += tally.right;
        all.total += tally.total;
    }
    std::cout << "| all | " << all.total << " | " << all.percent() << " |\n\n";

    std::cout << "| type | sounds | recall | precision |";
    for (const auto type : SoundTypes::all)
        std::cout << " " << SoundTypes::name(type) << " |";
    std::cout << "\n|---|---:|---:|---:|";
    for (int t = 0; t < SoundTypes::count; ++t)
        std::cout << "---:|";
    std::cout << "\n";
    for (size_t actual = 0; actual < SoundTypes::count; ++actual)
    {
        Tally recall, precision;
        for (size_t guessed = 0; guessed < SoundTypes::count; ++guessed)
        {
            recall.total += confusion[actual][guessed];
            precision.total += confusion[guessed][actual];
        }
        recall.right = precision.right = confusion[actual][actual];
        std::cout << "| " << SoundTypes::name(SoundTypes::all[actual]) << " | " << recall.total
                  << " | " << recall.percent() << " | " << precision.percent() << " |";
        for (size_t guessed = 0; guessed < SoundTypes::count; ++guessed)
            std::cout << " " << confusion[actual][guessed] << " |";
        std::cout << "\n";
    }
    return 0;
}

int train(const juce::StringArray& args)
{
    if (args.size() < 3)
        return 2;
    juce::String error;
    const auto sounds = LabelledSet::read(juce::File(args[0]), error);
    if (error.isNotEmpty() || sounds.empty())
    {
        std::cerr << (error.isNotEmpty() ? error : "no labelled sounds") << "\n";
        return 1;
    }
    const auto classifier = trainClassifier(sounds);
    if (!juce::File(args[1]).replaceWithText(ModelSource::write(
            classifier.forest, classifier.boosted, args[2].getIntValue(), forestWeight)))
    {
        std::cerr << "cannot write " << args[1] << "\n";
        return 1;
    }
    std::cerr << classifier.forest.treeStarts.size() << " forest trees, "
              << classifier.forest.nodes.size() << " nodes; "
              << classifier.boosted.treeStarts.size() << " boosted trees, "
              << classifier.boosted.nodes.size() << " nodes\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 2; i < argc; ++i)
        args.add(juce::CharPointer_UTF8(argv[i]));
    const juce::String command = argc > 1 ? juce::String(argv[1]) : juce::String();
    // The forest's shape can be tried out: --trees, --depth, --leaf, --split N.
    for (const auto& [flag, value] : {std::pair{"--trees", &trainingOptions.trees},
                                      std::pair{"--depth", &trainingOptions.maxDepth},
                                      std::pair{"--leaf", &trainingOptions.minLeaf},
                                      std::pair{"--split", &trainingOptions.descriptorsPerSplit},
                                      std::pair{"--descriptors", &trainingOptions.descriptorsUsed},
                                      std::pair{"--rounds", &boostOptions.rounds},
                                      std::pair{"--boost-depth", &boostOptions.maxDepth},
                                      std::pair{"--bins", &boostOptions.bins},
                                      std::pair{"--training-sources", &trainingSources}})
        if (const int at = args.indexOf(flag); at >= 0 && command != "collect")
        {
            *value = args[at + 1].getIntValue();
            args.removeRange(at, 2);
        }
    boostOptions.descriptorsUsed = trainingOptions.descriptorsUsed;
    // --seed N: another draw of the trees' randomness (for seeing how much a figure moves).
    if (const int at = args.indexOf("--seed"); at >= 0 && command != "collect")
    {
        trainingOptions.seed = boostOptions.seed =
            static_cast<std::uint64_t>(args[at + 1].getLargeIntValue());
        args.removeRange(at, 2);
    }
    // The boosted trees' steps and samples: --shrink, --lambda, --hessian, --rows, --columns
    // (fractions); --source-power P: each source weighs as its sounds' weight to the power
    // 1 - P (0: as many as it has, 1: every source the same); --forest-weight W: the forest's
    // share of the blend (the boosted trees have the rest).
    for (const auto& [flag, value] :
         {std::pair{"--shrink", &boostOptions.shrinkage},
          std::pair{"--lambda", &boostOptions.lambda},
          std::pair{"--hessian", &boostOptions.minHessian},
          std::pair{"--rows", &boostOptions.rowFraction},
          std::pair{"--columns", &boostOptions.columnFraction},
          std::pair{"--source-power", &sourcePower}, std::pair{"--forest-weight", &forestWeight}})
        if (const int at = args.indexOf(flag); at >= 0 && command != "collect")
        {
            *value = args[at + 1].getDoubleValue();
            args.removeRange(at, 2);
        }
    if (const int at = args.indexOf("--classifier"); at >= 0 && command != "collect")
    {
        classifierKind = args[at + 1];
        args.removeRange(at, 2);
    }
    int result = 2;
    if (command == "collect" && !args.isEmpty())
        result = collect(args);
    else if (command == "evaluate" && !args.isEmpty())
        result = evaluate(args);
    else if (command == "train")
        result = train(args);
    else if (command == "measure" && !args.isEmpty())
        return AnalysisCommands::measure(args, nullptr, std::cout, std::cerr);
    if (result == 2)
        std::cerr << "usage: pellinax-sound-types collect TABLE [--hydrogen FOLDER]... "
                     "[--named SOURCE FOLDER]... [--other SOURCE FOLDER]... [--starter-kit N]\n"
                     "           [--soundfont SOURCE FILE gm|kit PROGRAMS VELOCITIES]... "
                     "[--variants N]\n"
                     "       pellinax-sound-types evaluate TABLE [--wrong] [OPTIONS]\n"
                     "       pellinax-sound-types train TABLE MODEL.cpp VERSION [OPTIONS]\n"
                     "       pellinax-sound-types measure FILE...\n";
    return result;
}
