#include "ModelSource.h"

#include <cstdio>

namespace ModelSource
{
juce::String write(const ForestTrainer::TrainedForest& forest, int version)
{
    juce::String text;
    text << "// Written by pellinax-sound-types (tools/sound-types) from labelled drum libraries;\n"
            "// train it anew rather than editing it. Each node: descriptor (a leaf: -1 - type),\n"
            "// left, right, threshold.\n"
            "#include \"SoundTypeModel.h\"\n\n"
            "namespace\n{\n"
            "// clang-format off\n"
            "constexpr DecisionForest::Node nodes[] = {";
    for (size_t i = 0; i < forest.nodes.size(); ++i)
    {
        const auto& node = forest.nodes[i];
        char threshold[32];
        std::snprintf(threshold, sizeof(threshold), "%.7g", static_cast<double>(node.threshold));
        const juce::String number = juce::String(threshold).containsAnyOf(".e")
                                        ? juce::String(threshold)
                                        : juce::String(threshold) + ".0";
        text << (i % 6 == 0 ? "\n    " : " ");
        if (node.descriptor < 0)
            text << "{" << node.descriptor << ",0,0,0},";
        else
            text << "{" << node.descriptor << "," << node.left << "," << node.right << "," << number
                 << "f},";
    }
    text << "\n};\n"
            "// clang-format on\n"
            "constexpr std::int32_t treeStarts[] = {";
    for (size_t i = 0; i < forest.treeStarts.size(); ++i)
        text << (i % 12 == 0 ? "\n    " : " ") << forest.treeStarts[i] << ",";
    text << "\n};\n} // namespace\n\n"
            "namespace SoundTypeModel\n{\n"
            "const DecisionForest::Forest& forest()\n{\n"
            "    static const DecisionForest::Forest trained{nodes, treeStarts,\n"
            "                                                "
            "static_cast<int>(std::size(treeStarts))};\n"
            "    return trained;\n}\n\n"
            "SoundType classify(const SoundDescriptorValues& descriptors)\n{\n"
            "    return DecisionForest::classify(forest(), descriptors);\n}\n\n"
            "int version()\n{\n    return "
         << version << ";\n}\n} // namespace SoundTypeModel\n";
    return text;
}
} // namespace ModelSource
