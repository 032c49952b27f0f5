#include "DecisionForest.h"

#include <cmath>

namespace DecisionForest
{
std::array<int, SoundTypes::count> votes(const Forest& forest, const SoundDescriptorValues& x)
{
    std::array<int, SoundTypes::count> counts{};
    for (int tree = 0; tree < forest.numTrees; ++tree)
    {
        const Node* nodes = forest.nodes + forest.treeStarts[tree];
        const Node* node = nodes;
        while (node->descriptor >= 0)
        {
            const float value = x[static_cast<size_t>(node->descriptor)];
            // A value that is not a number goes right, as in training nothing is below it.
            node = nodes + (value < node->threshold ? node->left : node->right);
        }
        const int type = -1 - node->descriptor;
        if (type >= 0 && type < SoundTypes::count)
            ++counts[static_cast<size_t>(type)];
    }
    return counts;
}

SoundType classify(const Forest& forest, const SoundDescriptorValues& x)
{
    const auto counts = votes(forest, x);
    size_t best = SoundTypes::count - 1; // "other" when the forest is empty
    int bestVotes = 0;
    for (size_t type = 0; type < counts.size(); ++type)
        if (counts[type] > bestVotes)
        {
            best = type;
            bestVotes = counts[type];
        }
    return SoundTypes::all[best];
}
} // namespace DecisionForest
