/*
 * scores walks each tree from its root to a leaf, following branch thresholds, and adds the leaf's
 * value to the type at index tree % SoundTypes::count. probabilities turns those sums into a
 * softmax, and classify picks the type with the highest score.
 */
#include "BoostedTrees.h"

#include <algorithm>
#include <cmath>

namespace BoostedTrees
{
std::array<float, SoundTypes::count> scores(const Model& model, const SoundDescriptorValues& x,
                                            int maxTrees)
{
    std::array<float, SoundTypes::count> sums{};
    // For example, maxTrees 10 with 40 trees uses only the first 10, while a negative value uses
    // all of them.
    const int trees = maxTrees < 0 ? model.numTrees : std::min(maxTrees, model.numTrees);
    for (int tree = 0; tree < trees; ++tree)
    {
        const Node* nodes = model.nodes + model.treeStarts[tree];
        const Node* node = nodes;
        while (node->descriptor >= 0)
        {
            const float value = x[static_cast<size_t>(node->descriptor)];
            // A value that is not a number goes right, as in training nothing is below it.
            node = nodes + (value < node->value ? node->left : node->right);
        }
        sums[static_cast<size_t>(tree % SoundTypes::count)] += node->value;
    }
    return sums;
}

std::array<float, SoundTypes::count> probabilities(const std::array<float, SoundTypes::count>& s)
{
    // Subtracting the highest score keeps every exponent at or below zero, which prevents overflow
    // without changing the ratios. For scores 2 and 1, the exponentials are 1 and about 0.368
    // before normalising.
    const float highest = *std::max_element(s.begin(), s.end());
    std::array<float, SoundTypes::count> p{};
    float sum = 0.0f;
    for (size_t t = 0; t < p.size(); ++t)
        sum += p[t] = std::exp(s[t] - highest);
    for (auto& value : p)
        value /= sum;
    return p;
}

SoundType classify(const Model& model, const SoundDescriptorValues& x)
{
    const auto s = scores(model, x);
    // max_element returns the first of equal maxima, which is why ties go to the type listed
    // first.
    return SoundTypes::all[static_cast<size_t>(std::max_element(s.begin(), s.end()) - s.begin())];
}
} // namespace BoostedTrees
