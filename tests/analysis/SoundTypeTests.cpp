// The type classifier on the starter kit, whose folders say what each sound is.
#include "analysis/FileAnalysis.h"
#include "analysis/SoundTypeBlend.h"
#include "analysis/SoundTypeModel.h"

#include "StarterKit.h"

#include <gtest/gtest.h>

#include <map>

TEST(SoundType, NamesRoundTrip)
{
    for (const auto type : SoundTypes::all)
        EXPECT_EQ(SoundTypes::fromName(SoundTypes::name(type)), type);
    EXPECT_EQ(SoundTypes::fromName("KICK"), SoundType::kick);
    EXPECT_FALSE(SoundTypes::fromName("kicks").has_value());
    EXPECT_FALSE(SoundTypes::fromName("").has_value());
}

TEST(SoundType, TypesTheStarterKitByItsSound)
{
    const std::map<juce::String, SoundType> folderTypes{{"Kicks", SoundType::kick},
                                                        {"Snares", SoundType::snare},
                                                        {"Claps", SoundType::clap},
                                                        {"Hats", SoundType::hat},
                                                        {"Toms", SoundType::tom}};
    int right = 0, total = 0;
    testing::Message mistakes;
    for (const auto& sample : StarterKit::samples())
    {
        if (folderTypes.count(sample.folder) == 0)
            continue; // the transients are of no one type
        const auto hit = StarterKit::audioOf(sample);
        std::vector<const float*> channels;
        for (const auto& channel : hit)
            channels.push_back(channel.data());
        const auto analysis = FileAnalysis::ofAudio(channels, static_cast<int>(hit.front().size()),
                                                    sample.sampleRate);
        ++total;
        if (analysis.type == folderTypes.at(sample.folder))
        {
            ++right;
            continue;
        }
        // What decided it: the probabilities and the descriptors.
        const auto p = SoundTypeBlend::probabilities(
            SoundTypeModel::forest(), SoundTypeModel::boosted(), analysis.descriptors);
        auto& why = mistakes;
        why << "\n"
            << sample.fileName << " typed " << SoundTypes::name(analysis.type) << "; probabilities";
        for (size_t t = 0; t < p.size(); ++t)
            why << " " << SoundTypes::name(SoundTypes::all[t]) << "=" << p[t];
        why << "; descriptors";
        for (const float d : analysis.descriptors)
            why << " " << d;
    }
    // The model is trained on many libraries, this kit among them, and is not made to learn
    // any one by heart: a brushed or cracking snare may come out as a hat. At most two of the
    // forty go astray.
    EXPECT_GE(right, total - 2) << mistakes;
    EXPECT_EQ(total, 40);
}

TEST(SoundType, TheForestVotesWithEveryTree)
{
    // A forest of three one-leaf trees: two vote snare, one hat.
    const DecisionForest::Node nodes[] = {
        {-2, 0, 0, 0.0f}, {3, 1, 2, 0.5f}, {-4, 0, 0, 0.0f}, {-2, 0, 0, 0.0f}};
    const std::int32_t starts[] = {0, 1};
    const DecisionForest::Forest forest{nodes, starts, 2};
    SoundDescriptorValues x{};
    x[3] = 0.2f; // below the threshold: the second tree says hat
    EXPECT_EQ(DecisionForest::votes(forest, x)[1], 1);
    EXPECT_EQ(DecisionForest::votes(forest, x)[3], 1);
    EXPECT_EQ(DecisionForest::classify(forest, x), SoundType::snare); // a tie goes to the first
    x[3] = 0.7f;
    EXPECT_EQ(DecisionForest::votes(forest, x)[1], 2);
}
