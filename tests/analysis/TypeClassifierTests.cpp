// The boosted trees and the blend that types sounds, and the trainer that grows them: a model
// written by hand whose scores are known, and a problem whose answer is known.
#include "BoostTrainer.h"

#include "analysis/SoundTypeBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
constexpr auto kick = static_cast<size_t>(SoundType::kick);
constexpr auto snare = static_cast<size_t>(SoundType::snare);

/** Two rounds of eight trees: in the first, the kick's tree gives +1 below 0.5 of descriptor 0
    and -1 from it, the snare's +0.5 everywhere; in the second the kick's gives +0.25. Every
    other tree is a leaf of 0. */
struct HandMadeModel
{
    std::vector<BoostedTrees::Node> nodes;
    std::vector<std::int32_t> starts;

    HandMadeModel()
    {
        for (int round = 0; round < 2; ++round)
            for (size_t type = 0; type < SoundTypes::count; ++type)
            {
                starts.push_back(static_cast<std::int32_t>(nodes.size()));
                if (round == 0 && type == kick)
                {
                    nodes.push_back({0, 1, 2, 0.5f});
                    nodes.push_back({-1, 0, 0, 1.0f});
                    nodes.push_back({-1, 0, 0, -1.0f});
                }
                else
                {
                    const float value = round == 0 && type == snare  ? 0.5f
                                        : round == 1 && type == kick ? 0.25f
                                                                     : 0.0f;
                    nodes.push_back({-1, 0, 0, value});
                }
            }
    }

    BoostedTrees::Model view() const
    {
        return {nodes.data(), starts.data(), static_cast<int>(starts.size())};
    }
};

SoundDescriptorValues with(float first)
{
    SoundDescriptorValues x{};
    x[0] = first;
    return x;
}
} // namespace

TEST(BoostedTrees, AddsEachTypesLeavesAndMakesThemProbabilities)
{
    const HandMadeModel model;
    struct Case
    {
        float descriptor;
        int maxTrees;
        float kickScore, snareScore;
        SoundType type;
    };
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : {Case{0.2f, -1, 1.25f, 0.5f, SoundType::kick},
                          Case{0.8f, -1, -0.75f, 0.5f, SoundType::snare},
                          Case{0.2f, 8, 1.0f, 0.5f, SoundType::kick}, // the first round alone
                          Case{notANumber, -1, -0.75f, 0.5f, SoundType::snare}}) // goes right
    {
        const auto scores = BoostedTrees::scores(model.view(), with(c.descriptor), c.maxTrees);
        EXPECT_FLOAT_EQ(scores[kick], c.kickScore) << c.descriptor;
        EXPECT_FLOAT_EQ(scores[snare], c.snareScore) << c.descriptor;
        const auto p = BoostedTrees::probabilities(scores);
        float sum = 0.0f;
        for (const float value : p)
            sum += value;
        EXPECT_NEAR(sum, 1.0f, 1.0e-6f);
        EXPECT_NEAR(p[kick] / p[snare], std::exp(c.kickScore - c.snareScore), 1.0e-4);
        if (c.maxTrees < 0)
        {
            EXPECT_EQ(BoostedTrees::classify(model.view(), with(c.descriptor)), c.type);
        }
    }
}

TEST(SoundTypeBlend, AveragesTheForestsVotesAndTheBoostedProbabilities)
{
    // Four one-leaf trees: three vote snare, one kick.
    const auto leafOf = [](size_t type)
    {
        return DecisionForest::Node{static_cast<std::int16_t>(-1 - static_cast<int>(type)), 0, 0,
                                    0.0f};
    };
    const DecisionForest::Node leaves[] = {leafOf(snare), leafOf(kick)};
    const std::int32_t votes[] = {0, 0, 0, 1};
    const DecisionForest::Forest forest{leaves, votes, 4};
    const DecisionForest::Forest noForest{leaves, votes, 0};
    const HandMadeModel boosted;
    const BoostedTrees::Model noBoosted{boosted.nodes.data(), boosted.starts.data(), 0};

    // Below 0.5 the boosted trees give the kick e^1.25 against the snare's e^0.5 and six
    // others' e^0: p(kick) = 0.31, p(snare) = 0.15, the kick ahead; with the forest's 0.25
    // and 0.75 the snare wins, 0.45 to 0.28. Either alone decides for itself.
    const auto x = with(0.2f);
    const auto p = SoundTypeBlend::probabilities(forest, boosted.view(), x);
    const auto q = BoostedTrees::probabilities(BoostedTrees::scores(boosted.view(), x));
    EXPECT_NEAR(p[kick], 0.5f * (0.25f + q[kick]), 1.0e-6f);
    EXPECT_NEAR(p[snare], 0.5f * (0.75f + q[snare]), 1.0e-6f);
    EXPECT_EQ(SoundTypeBlend::classify(forest, boosted.view(), x), SoundType::snare);
    EXPECT_EQ(SoundTypeBlend::classify(noForest, boosted.view(), x), SoundType::kick);
    EXPECT_EQ(SoundTypeBlend::classify(forest, noBoosted, x), SoundType::snare);
    EXPECT_EQ(SoundTypeBlend::classify(noForest, noBoosted, x), SoundType::other);
    // Weighed otherwise: the forest's share counts its weight, the boosted trees' the rest.
    const auto weighed = SoundTypeBlend::probabilities(forest, boosted.view(), x, -1, 0.8f);
    EXPECT_NEAR(weighed[kick], 0.8f * 0.25f + 0.2f * q[kick], 1.0e-6f);
    EXPECT_NEAR(weighed[snare], 0.8f * 0.75f + 0.2f * q[snare], 1.0e-6f);
    EXPECT_EQ(SoundTypeBlend::classify(forest, boosted.view(), x, -1, 0.0f), SoundType::kick);
    EXPECT_EQ(SoundTypeBlend::classify(noForest, boosted.view(), x, -1, 1.0f), SoundType::kick)
        << "a classifier without trees leaves the other to decide, whatever the weight";
    // Only the first round: the kick's score is 1.0, its probability lower.
    EXPECT_LT(SoundTypeBlend::probabilities(noForest, boosted.view(), x, 1)[kick], q[kick]);
}

TEST(BoostTrainer, LearnsTypesThatTwoDescriptorsTellAndIgnoresTheNoise)
{
    // Each type is a cell of descriptors 0 and 1 (four columns, two rows); every other
    // descriptor is noise. The kick's sounds weigh ten times as much as they are few. (How
    // many of the few kicks come out right varies much with the draw: this one holds 32.)
    std::mt19937 random(13);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    const auto draw = [&](int count)
    {
        std::vector<ForestTrainer::Example> examples;
        while (static_cast<int>(examples.size()) < count)
        {
            ForestTrainer::Example example;
            for (auto& value : example.x)
                value = uniform(random);
            example.type = static_cast<int>(example.x[0] * 4.0f) + (example.x[1] < 0.5f ? 0 : 4);
            if (example.type == static_cast<int>(kick))
            {
                if (uniform(random) > 0.1f)
                    continue;
                example.weight = 10.0;
            }
            examples.push_back(example);
        }
        return examples;
    };
    const auto training = draw(1200);
    BoostTrainer::Options options;
    options.rounds = 60;
    const auto model = BoostTrainer::train(training, options);
    EXPECT_EQ(model.treeStarts.size(), 60u * SoundTypes::count);

    int right = 0, kicks = 0, kicksRight = 0;
    const auto test = draw(2000);
    for (const auto& example : test)
    {
        const auto guessed = static_cast<int>(BoostedTrees::classify(model.view(), example.x));
        right += guessed == example.type ? 1 : 0;
        if (example.type == static_cast<int>(kick))
        {
            ++kicks;
            kicksRight += guessed == example.type ? 1 : 0;
        }
        for (size_t node = 0; node < model.nodes.size(); ++node)
            ASSERT_LT(model.nodes[node].descriptor, SoundDescriptors::count);
    }
    EXPECT_GE(right, 2000 * 97 / 100);
    EXPECT_GE(kicksRight, kicks * 9 / 10);

    // Given descriptor 0 alone, it cannot tell the rows apart: about half right.
    options.descriptorsUsed = 1;
    const auto blind = BoostTrainer::train(training, options);
    int blindRight = 0;
    for (const auto& example : test)
        blindRight +=
            static_cast<int>(BoostedTrees::classify(blind.view(), example.x)) == example.type ? 1
                                                                                              : 0;
    EXPECT_LT(blindRight, 2000 * 6 / 10);
    for (const auto& node : blind.nodes)
        EXPECT_LE(node.descriptor, 0);
}
