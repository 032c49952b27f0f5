#include "ParameterTree.h"

namespace ParameterTree
{
void replace(juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& tree)
{
    parameters.replaceState(tree);

    // The tree passes over a parameter whose new value equals the one it holds, and a host
    // may have set that parameter between its steps (a switch at 0.3 holds "off", but reads
    // as 0.3). Set every parameter to exactly its new value.
    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        const auto* replaced = parameters.getRawParameterValue(ranged->getParameterID());
        const float value = ranged->convertTo0to1(replaced->load());
        if (ranged->getValue() != value)
            ranged->setValueNotifyingHost(value);
    }
}
} // namespace ParameterTree
