/*
 * Trains a multiclass gradient-boosted tree model for the sound types. Each descriptor's values
 * are binned once into thresholds; each round then turns every example's running scores into
 * softmax probabilities, draws one row sample for the round, and for each type grows one
 * regression tree on that type's weighted gradients and hessians over a random subset of
 * descriptors. Each tree's output is added to every example's score, and its nodes are appended to
 * one flat array, in round order and by type within a round, so tree k belongs to type k modulo
 * the number of types.
 */
#include "BoostTrainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>

namespace
{
constexpr auto numTypes = static_cast<size_t>(SoundTypes::count);

/** Each descriptor's thresholds and every example's bin under them (the number of thresholds
    at or below its value). */
struct Binned
{
    std::vector<std::vector<float>> thresholds;
    std::vector<std::vector<std::uint8_t>> codes; // [descriptor][example]

    // Edges sit midway between adjacent distinct sorted values: every gap when there are at most
    // bins distinct values, otherwise bins - 1 cuts spread over the distinct values. With 10
    // distinct values and 4 bins the cuts fall before indices 10/4 = 2, 20/4 = 5 and 30/4 = 7.
    Binned(const std::vector<ForestTrainer::Example>& examples, int numDescriptors, int bins)
    {
        thresholds.resize(static_cast<size_t>(numDescriptors));
        codes.resize(static_cast<size_t>(numDescriptors));
        const size_t n = examples.size();
        std::vector<float> values(n);
        for (size_t d = 0; d < static_cast<size_t>(numDescriptors); ++d)
        {
            for (size_t i = 0; i < n; ++i)
                values[i] = examples[i].x[d];
            std::sort(values.begin(), values.end());
            auto& edges = thresholds[d];
            const auto addEdge = [&](float below, float above)
            {
                float edge = below + 0.5f * (above - below);
                // When the two values are adjacent floats the midpoint can round down onto below,
                // so above is used then; only strictly rising edges are kept.
                if (!(edge > below))
                    edge = above;
                if (edges.empty() || edge > edges.back())
                    edges.push_back(edge);
            };
            const auto distinct =
                static_cast<size_t>(std::unique(values.begin(), values.end()) - values.begin());
            if (distinct <= static_cast<size_t>(bins))
            {
                for (size_t j = 1; j < distinct; ++j)
                    addEdge(values[j - 1], values[j]);
            }
            else
            {
                for (int q = 1; q < bins; ++q)
                {
                    const auto at = static_cast<size_t>(q) * distinct / static_cast<size_t>(bins);
                    addEdge(values[at - 1], values[at]);
                }
            }
            auto& column = codes[d];
            column.resize(n);
            // upper_bound counts the edges at or below the value, so a code runs from 0 to the
            // number of edges; train clamps bins to 255, so there are at most 254 edges and every
            // code fits a byte.
            for (size_t i = 0; i < n; ++i)
                column[i] = static_cast<std::uint8_t>(
                    std::upper_bound(edges.begin(), edges.end(), examples[i].x[d]) - edges.begin());
        }
    }
};

// Grows one tree depth-first from the current gradients and hessians; the pointers it keeps are
// valid only during grow.
class TreeGrower
{
public:
    TreeGrower(const Binned& binnedToUse, const BoostTrainer::Options& optionsToUse)
        : binned(binnedToUse)
        , options(optionsToUse)
    {
    }

    // rows is taken by copy because build consumes the vector it is given.
    std::vector<BoostedTrees::Node> grow(std::vector<int> rows, const std::vector<int>& columns,
                                         const std::vector<double>& gradients,
                                         const std::vector<double>& hessians)
    {
        nodes.clear();
        g = &gradients;
        h = &hessians;
        usable = &columns;
        build(rows, 0);
        return nodes;
    }

private:
    // A leaf's value is -shrinkage * G / (H + lambda) over its rows; descriptor -1 marks it as a
    // leaf for valueOf.
    int leaf(double gradient, double hessian)
    {
        nodes.push_back(
            {-1, 0, 0,
             static_cast<float>(-options.shrinkage * gradient / (hessian + options.lambda))});
        return static_cast<int>(nodes.size()) - 1;
    }

    int build(std::vector<int>& rows, int depth)
    {
        double gradient = 0.0, hessian = 0.0;
        for (const int i : rows)
        {
            gradient += (*g)[static_cast<size_t>(i)];
            hessian += (*h)[static_cast<size_t>(i)];
        }
        // A split needs minHessian on each side, so a node with less than twice that in total
        // cannot split.
        if (depth >= options.maxDepth || hessian < 2.0 * options.minHessian)
            return leaf(gradient, hessian);

        const double parentScore = gradient * gradient / (hessian + options.lambda);
        // Starts above zero, so a split is taken only when it improves the score.
        double bestGain = 1.0e-6;
        int bestDescriptor = -1, bestEdge = -1;
        std::vector<double> histG, histH;
        for (const int descriptor : *usable)
        {
            const auto& edges = binned.thresholds[static_cast<size_t>(descriptor)];
            if (edges.empty())
                continue;
            const auto& column = binned.codes[static_cast<size_t>(descriptor)];
            histG.assign(edges.size() + 1, 0.0);
            histH.assign(edges.size() + 1, 0.0);
            for (const int i : rows)
            {
                const auto bin = column[static_cast<size_t>(i)];
                histG[bin] += (*g)[static_cast<size_t>(i)];
                histH[bin] += (*h)[static_cast<size_t>(i)];
            }
            double leftG = 0.0, leftH = 0.0;
            // Each edge e splits bins 0 to e from the rest; the gain is GL²/(HL+λ) + GR²/(HR+λ) -
            // G²/(H+λ).
            for (size_t edge = 0; edge < edges.size(); ++edge)
            {
                leftG += histG[edge];
                leftH += histH[edge];
                const double rightG = gradient - leftG, rightH = hessian - leftH;
                if (leftH < options.minHessian || rightH < options.minHessian)
                    continue;
                const double gain = leftG * leftG / (leftH + options.lambda) +
                                    rightG * rightG / (rightH + options.lambda) - parentScore;
                if (gain > bestGain)
                {
                    bestGain = gain;
                    bestDescriptor = descriptor;
                    bestEdge = static_cast<int>(edge);
                }
            }
        }
        if (bestDescriptor < 0)
            return leaf(gradient, hessian);

        const auto& column = binned.codes[static_cast<size_t>(bestDescriptor)];
        std::vector<int> leftRows, rightRows;
        for (const int i : rows)
            (column[static_cast<size_t>(i)] <= bestEdge ? leftRows : rightRows).push_back(i);
        // The parent's rows are freed before recursing, so only the path being built holds row
        // lists.
        rows.clear();
        rows.shrink_to_fit();

        // The parent is pushed before its children, so the root is node 0, where valueOf starts;
        // the child indices are filled in once the children exist.
        const auto self = static_cast<int>(nodes.size());
        nodes.push_back({static_cast<std::int16_t>(bestDescriptor), 0, 0,
                         binned.thresholds[static_cast<size_t>(bestDescriptor)]
                                          [static_cast<size_t>(bestEdge)]});
        const int leftChild = build(leftRows, depth + 1);
        const int rightChild = build(rightRows, depth + 1);
        nodes[static_cast<size_t>(self)].left = static_cast<std::int16_t>(leftChild);
        nodes[static_cast<size_t>(self)].right = static_cast<std::int16_t>(rightChild);
        return self;
    }

    const Binned& binned;
    const BoostTrainer::Options& options;
    const std::vector<double>* g = nullptr;
    const std::vector<double>* h = nullptr;
    const std::vector<int>* usable = nullptr;
    std::vector<BoostedTrees::Node> nodes;
};

// Walks from node 0 to a leaf, going left when the value is below the node's threshold.
float valueOf(const std::vector<BoostedTrees::Node>& tree, const SoundDescriptorValues& x)
{
    const auto* node = tree.data();
    while (node->descriptor >= 0)
        node = tree.data() +
               (x[static_cast<size_t>(node->descriptor)] < node->value ? node->left : node->right);
    return node->value;
}
} // namespace

namespace BoostTrainer
{
TrainedModel train(const std::vector<ForestTrainer::Example>& examples, const Options& options)
{
    TrainedModel model;
    // No examples give an empty model.
    if (examples.empty())
        return model;
    const size_t n = examples.size();
    const int numDescriptors =
        std::clamp(options.descriptorsUsed, 1, static_cast<int>(SoundDescriptors::count));
    const Binned binned(examples, numDescriptors, std::clamp(options.bins, 2, 255));

    double totalWeight = 0.0;
    for (const auto& example : examples)
        totalWeight += example.weight;
    std::vector<double> weights(n);
    for (size_t i = 0; i < n; ++i)
        weights[i] = examples[i].weight * static_cast<double>(n) / totalWeight;

    std::mt19937_64 random(options.seed);
    // Scores start at zero, so the first round's probabilities are equal for every type.
    std::vector<std::array<double, numTypes>> scores(n, std::array<double, numTypes>{});
    std::vector<double> gradients(n), hessians(n);
    std::vector<int> allRows(n), allColumns(static_cast<size_t>(numDescriptors));
    std::iota(allRows.begin(), allRows.end(), 0);
    std::iota(allColumns.begin(), allColumns.end(), 0);
    TreeGrower grower(binned, options);
    // At least one row and one descriptor; a row fraction of 0.8 over 10 examples gives 8 rows.
    const auto rowsPerRound = std::max<size_t>(
        1, static_cast<size_t>(std::lround(options.rowFraction * static_cast<double>(n))));
    const auto columnsPerTree = std::max<size_t>(
        1, static_cast<size_t>(std::lround(options.columnFraction * numDescriptors)));

    for (int round = 0; round < options.rounds; ++round)
    {
        std::vector<std::array<double, numTypes>> p(n);
        for (size_t i = 0; i < n; ++i)
        {
            // Subtracting the highest score keeps exp from overflowing without changing the
            // probabilities.
            const double highest = *std::max_element(scores[i].begin(), scores[i].end());
            double sum = 0.0;
            for (size_t t = 0; t < numTypes; ++t)
                sum += p[i][t] = std::exp(scores[i][t] - highest);
            for (auto& value : p[i])
                value /= sum;
        }
        // One row sample per round, shared by all its types' trees; descriptors are drawn anew for
        // each tree.
        std::shuffle(allRows.begin(), allRows.end(), random);
        std::vector<int> rows(allRows.begin(),
                              allRows.begin() + static_cast<std::ptrdiff_t>(rowsPerRound));
        for (size_t type = 0; type < numTypes; ++type)
        {
            for (size_t i = 0; i < n; ++i)
            {
                const double target = examples[i].type == static_cast<int>(type) ? 1.0 : 0.0;
                gradients[i] = weights[i] * (p[i][type] - target);
                // The hessian p(1-p) is floored at 1e-6, so a nearly certain example keeps a small
                // weight in splits and leaves.
                hessians[i] = weights[i] * std::max(p[i][type] * (1.0 - p[i][type]), 1.0e-6);
            }
            std::shuffle(allColumns.begin(), allColumns.end(), random);
            const std::vector<int> columns(allColumns.begin(),
                                           allColumns.begin() +
                                               static_cast<std::ptrdiff_t>(columnsPerTree));
            const auto tree = grower.grow(rows, columns, gradients, hessians);
            // Every example's score moves, sampled or not; the probabilities are recomputed only
            // at the next round, so later types in this round still use the round's starting
            // probabilities.
            for (size_t i = 0; i < n; ++i)
                scores[i][type] += valueOf(tree, examples[i].x);
            // treeStarts holds each tree's first node index in the flat node array.
            model.treeStarts.push_back(static_cast<std::int32_t>(model.nodes.size()));
            model.nodes.insert(model.nodes.end(), tree.begin(), tree.end());
        }
    }
    return model;
}
} // namespace BoostTrainer
