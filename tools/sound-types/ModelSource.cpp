/*
 * Renders the trained forest and the boosted trees as C++ source: constexpr node and tree-start
 * arrays, plus the SoundTypeModel functions that wrap them. nodesOf and startsOf each emit one
 * array, and write surrounds them with the header text and the function bodies. The tree counts
 * written into the functions come from the models' treeStarts, not from the length of the printed
 * arrays.
 */
#include "ModelSource.h"

#include <cstdio>

namespace
{
juce::String numberOf(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
    // A whole number prints bare, e.g. "3"; adding ".0" lets the appended "f" form the valid
    // literal "3.0f" instead of "3f".
    return juce::String(text).containsAnyOf(".e") ? juce::String(text) : juce::String(text) + ".0";
}

/** The nodes as a constexpr array; a leaf of the forest holds -1 - its type, one of the
    boosted trees -1 and its value. */
template <typename NodeType>
juce::String nodesOf(const char* type, const char* name, const std::vector<NodeType>& nodes,
                     bool leavesHaveValues)
{
    juce::String text;
    text << "constexpr " << type << " " << name << "[] = {";
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const auto& node = nodes[i];
        // The two node types keep their number in fields with different names, so the branch is
        // chosen at compile time and only the field that exists is compiled.
        const float value = [&]
        {
            if constexpr (std::is_same_v<NodeType, DecisionForest::Node>)
                return node.threshold;
            else
                return node.value;
        }();
        text << (i % 6 == 0 ? "\n    " : " ");
        // A leaf's left and right are written as 0 whatever they hold, and so is a forest leaf's
        // threshold, since its type is carried in descriptor.
        if (node.descriptor < 0)
            text << "{" << node.descriptor << ",0,0,"
                 << (leavesHaveValues ? numberOf(value) + "f" : "0") << "},";
        else
            text << "{" << node.descriptor << "," << node.left << "," << node.right << ","
                 << numberOf(value) << "f},";
    }
    // C++ has no zero-length arrays, so an empty model still gets one entry; a tree count of 0
    // keeps it from being read.
    if (nodes.empty())
        text << "\n    {-1,0,0,0},"; // an array holds at least one; no tree uses it
    return text << "\n};\n";
}

juce::String startsOf(const char* name, const std::vector<std::int32_t>& starts)
{
    juce::String text;
    text << "constexpr std::int32_t " << name << "[] = {";
    for (size_t i = 0; i < starts.size(); ++i)
        text << (i % 12 == 0 ? "\n    " : " ") << starts[i] << ",";
    // An empty model's starts get the same kind of placeholder.
    if (starts.empty())
        text << "\n    0,";
    return text << "\n};\n";
}
} // namespace

namespace ModelSource
{
juce::String write(const ForestTrainer::TrainedForest& forest,
                   const BoostTrainer::TrainedModel& boosted, int version, double forestWeight)
{
    juce::String text;
    // The forest weight is written with two decimals, so 0.5 becomes 0.50f, and the generated
    // version() returns version.
    text << "// Written by pellinax-sound-types (tools/sound-types) from labelled drum libraries;\n"
            "// train it anew rather than editing it. Each node: descriptor (a leaf: -1 - type in\n"
            "// the forest, -1 in the boosted trees), left, right, threshold (a boosted leaf: its\n"
            "// value).\n"
            "#include \"SoundTypeModel.h\"\n\n"
            "#include \"SoundTypeBlend.h\"\n\n"
            "namespace\n{\n"
            "// clang-format off\n"
         << nodesOf("DecisionForest::Node", "nodes", forest.nodes, false)
         << startsOf("treeStarts", forest.treeStarts)
         << nodesOf("BoostedTrees::Node", "boostedNodes", boosted.nodes, true)
         << startsOf("boostedTreeStarts", boosted.treeStarts)
         << "// clang-format on\n"
            "} // namespace\n\n"
            "namespace SoundTypeModel\n{\n"
            "const DecisionForest::Forest& forest()\n{\n"
            "    static const DecisionForest::Forest trained{nodes, treeStarts, "
         << static_cast<int>(forest.treeStarts.size())
         << "};\n"
            "    return trained;\n}\n\n"
            "const BoostedTrees::Model& boosted()\n{\n"
            "    static const BoostedTrees::Model trained{boostedNodes, boostedTreeStarts, "
         << static_cast<int>(boosted.treeStarts.size())
         << "};\n"
            "    return trained;\n}\n\n"
            "SoundType classify(const SoundDescriptorValues& descriptors)\n{\n"
            "    return SoundTypeBlend::classify(forest(), boosted(), descriptors, -1, "
         << juce::String(forestWeight, 2)
         << "f);\n}\n\n"
            "int version()\n{\n    return "
         << version << ";\n}\n} // namespace SoundTypeModel\n";
    return text;
}
} // namespace ModelSource
