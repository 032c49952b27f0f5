/*
 * Grows the trees of a random forest by greedy recursive splitting on weighted Gini impurity, then
 * joins the trees into one node array. train draws a bootstrap of example indices for each tree
 * and passes it to the single TreeGrower. grow clears the node list and calls build, which either
 * emits a leaf or emits a split node and recurses left, then right. One generator serves every
 * tree, so the forest follows from options.seed and from the order of the examples.
 */
#include "ForestTrainer.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace
{
using Histogram = std::array<double, SoundTypes::count>;

// 1 minus the sum of squared class shares: {2, 2} with total 4 gives 1 - (0.25 + 0.25) = 0.5. A
// pure node, or a total of zero or less, gives 0.
double gini(const Histogram& histogram, double total)
{
    if (total <= 0.0)
        return 0.0;
    double sum = 0.0;
    for (const double w : histogram)
        sum += (w / total) * (w / total);
    return 1.0 - sum;
}

class TreeGrower
{
public:
    TreeGrower(const std::vector<ForestTrainer::Example>& examplesToUse,
               const ForestTrainer::Options& optionsToUse, std::mt19937_64& generator)
        : examples(examplesToUse)
        , options(optionsToUse)
        , random(generator)
    {
    }

    std::vector<DecisionForest::Node> grow(std::vector<int> indices)
    {
        nodes.clear();
        build(indices, 0);
        return nodes;
    }

private:
    int leaf(const Histogram& histogram)
    {
        // Ties go to the lowest type index, and an all-zero histogram gives type 0; type 2 is
        // stored as -3, so any negative descriptor marks a leaf.
        const auto best = std::max_element(histogram.begin(), histogram.end()) - histogram.begin();
        nodes.push_back({static_cast<std::int16_t>(-1 - best), 0, 0, 0.0f});
        return static_cast<int>(nodes.size()) - 1;
    }

    // Nodes are pushed in pre-order, so each tree's root is its node 0, and child indices count
    // from that tree's own start.
    int build(std::vector<int>& indices, int depth)
    {
        Histogram histogram{};
        double total = 0.0;
        for (const int i : indices)
        {
            histogram[static_cast<size_t>(examples[static_cast<size_t>(i)].type)] +=
                examples[static_cast<size_t>(i)].weight;
            total += examples[static_cast<size_t>(i)].weight;
        }
        const auto count = static_cast<int>(indices.size());
        const double impurity = gini(histogram, total);
        // Below 2 * minLeaf examples, no split could leave minLeaf examples on both sides.
        if (depth >= options.maxDepth || count < 2 * options.minLeaf || impurity <= 1.0e-9)
            return leaf(histogram);

        // Only the first descriptorsUsed descriptors (at least one) are candidates; shuffling them
        // and taking the first descriptorsPerSplit gives a random subset without repeats.
        std::vector<int> descriptors(static_cast<size_t>(
            std::clamp(options.descriptorsUsed, 1, static_cast<int>(SoundDescriptors::count))));
        std::iota(descriptors.begin(), descriptors.end(), 0);
        std::shuffle(descriptors.begin(), descriptors.end(), random);

        int bestDescriptor = -1;
        float bestThreshold = 0.0f;
        // A split must lower the weighted impurity below the parent's by more than 1e-9, so a
        // split that only matches it is never taken.
        double bestScore = impurity * total - 1.0e-9;
        std::vector<int> sorted = indices;
        const int toTry =
            std::min(options.descriptorsPerSplit, static_cast<int>(descriptors.size()));
        for (int tried = 0; tried < toTry; ++tried)
        {
            const auto descriptor = static_cast<size_t>(descriptors[static_cast<size_t>(tried)]);
            const auto value = [&](int i)
            { return examples[static_cast<size_t>(i)].x[descriptor]; };
            std::sort(sorted.begin(), sorted.end(),
                      [&](int a, int b) { return value(a) < value(b); });
            Histogram left{};
            double leftTotal = 0.0;
            // split counts the examples going left; the left histogram grows one example per step,
            // and the right one comes from the parent's by subtraction.
            for (int split = 1; split < count; ++split)
            {
                const auto& previous =
                    examples[static_cast<size_t>(sorted[static_cast<size_t>(split - 1)])];
                left[static_cast<size_t>(previous.type)] += previous.weight;
                leftTotal += previous.weight;
                if (split < options.minLeaf || count - split < options.minLeaf)
                    continue;
                const float below = value(sorted[static_cast<size_t>(split - 1)]);
                const float above = value(sorted[static_cast<size_t>(split)]);
                if (!(below < above))
                    continue;
                Histogram right{};
                for (size_t t = 0; t < right.size(); ++t)
                    right[t] = histogram[t] - left[t];
                const double rightTotal = total - leftTotal;
                const double score =
                    gini(left, leftTotal) * leftTotal + gini(right, rightTotal) * rightTotal;
                if (score < bestScore)
                {
                    bestScore = score;
                    bestDescriptor = static_cast<int>(descriptor);
                    // If adjacent floats make the midpoint round down to below, above is used
                    // instead; the strict < test below still sends below to the left.
                    bestThreshold = below + 0.5f * (above - below);
                    if (!(bestThreshold > below))
                        bestThreshold = above;
                }
            }
        }
        if (bestDescriptor < 0)
            return leaf(histogram);

        std::vector<int> leftIndices, rightIndices;
        for (const int i : indices)
            (examples[static_cast<size_t>(i)].x[static_cast<size_t>(bestDescriptor)] < bestThreshold
                 ? leftIndices
                 : rightIndices)
                .push_back(i);
        // The parent's indices are freed before recursing, so a deep tree does not hold every
        // level's list at once.
        indices.clear();
        indices.shrink_to_fit();

        const auto self = static_cast<int>(nodes.size());
        nodes.push_back({static_cast<std::int16_t>(bestDescriptor), 0, 0, bestThreshold});
        const int leftChild = build(leftIndices, depth + 1);
        const int rightChild = build(rightIndices, depth + 1);
        nodes[static_cast<size_t>(self)].left = static_cast<std::int16_t>(leftChild);
        nodes[static_cast<size_t>(self)].right = static_cast<std::int16_t>(rightChild);
        return self;
    }

    const std::vector<ForestTrainer::Example>& examples;
    const ForestTrainer::Options& options;
    std::mt19937_64& random;
    std::vector<DecisionForest::Node> nodes;
};
} // namespace

namespace ForestTrainer
{
TrainedForest train(const std::vector<Example>& examples, const Options& options)
{
    TrainedForest forest;
    // The pick range below needs at least one example.
    if (examples.empty())
        return forest;
    std::mt19937_64 random(options.seed);
    TreeGrower grower(examples, options, random);
    std::uniform_int_distribution<size_t> pick(0, examples.size() - 1);
    for (int tree = 0; tree < options.trees; ++tree)
    {
        // Sampling with replacement: an example drawn twice counts twice in every histogram.
        std::vector<int> bootstrap(examples.size());
        for (auto& index : bootstrap)
            index = static_cast<int>(pick(random));
        const auto nodes = grower.grow(std::move(bootstrap));
        forest.treeStarts.push_back(static_cast<std::int32_t>(forest.nodes.size()));
        forest.nodes.insert(forest.nodes.end(), nodes.begin(), nodes.end());
    }
    return forest;
}
} // namespace ForestTrainer
