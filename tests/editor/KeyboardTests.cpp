// The window from the keyboard: Tab reaches every control in reading order, and the keys that
// move a knob, in coarse and fine steps, to its ends and back to its default, each one step of
// the history. (Keys through a real window's focus: WindowTests.)

#include "EditorTestSupport.h"
#include "editor/KeyboardAccess.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

/** The titles of the controls Tab goes through, in order. */
juce::StringArray tabOrder(Editor& editor)
{
    juce::StringArray titles;
    const auto traverser = editor.createKeyboardFocusTraverser();
    for (auto* c : traverser->getAllComponents(&editor))
        titles.add(c->getTitle());
    return titles;
}

bool isControl(juce::Component& c)
{
    return dynamic_cast<juce::Button*>(&c) != nullptr ||
           dynamic_cast<juce::Slider*>(&c) != nullptr ||
           dynamic_cast<juce::ListBox*>(&c) != nullptr ||
           dynamic_cast<juce::ComboBox*>(&c) != nullptr;
}

void collectControls(juce::Component& parent, std::vector<juce::Component*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible() || !child->isEnabled() ||
            dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
            continue;
        if (isControl(*child))
            found.push_back(child);
        else
            collectControls(*child, found);
    }
}
} // namespace

TEST(Keyboard, TabReachesEveryControlInReadingOrder)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    editor->setVisible(true);

    // Every control that can be used now takes the focus, and has a name.
    std::vector<juce::Component*> controls;
    collectControls(*editor, controls);
    const auto traverser = editor->createKeyboardFocusTraverser();
    const auto reached = traverser->getAllComponents(editor.get());
    for (auto* control : controls)
    {
        EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
            << control->getTitle() << " (" << typeid(*control).name() << ")";
        EXPECT_TRUE(control->getTitle().isNotEmpty()) << typeid(*control).name();
    }

    // The order: the preset bar, each layer's column top to bottom, the spin's amounts, the
    // hit's row, the spin and the playing controls, the size menu.
    const juce::StringArray expected{
        "Save preset", "Delete preset", "Preset", "Previous preset", "Next preset",
        "Mode: multi or cut", "Keep this hit as a preset", // undo and redo: nothing to undo yet
        "Layer 1 Play", "Layer 1 Phase invert", "Layer 1 Reverse", "Layer 1 Export", "Layer 1 On",
        "Layer 1 Attack", "Layer 1 Decay", "Layer 1 Sustain", "Layer 1 Release", "Layer 1 Filter",
        "Layer 1 Pitch", "Layer 1 Gain", "Layer 1 Folders", "Layer 1 Samples", "Layer 1 Hold",
        "Layer 1 Nudge",
        // Locked to layer 1's folder, layer 2's folder list is off the way.
        "Layer 2 Play", "Layer 2 Attack", "Layer 2 Gain", "Layer 2 Lock", "Layer 2 Samples",
        "Layer 2 Hold", "Layer 2 Nudge", "Layer 3 Play", "Layer 3 Lock", "Layer 3 Samples",
        "Layer 3 Nudge", "Hit Play", "Hit Phase invert", "Hit Reverse", "Hit Export",
        "Hit Pitch tracking", "Hit On", "Hit Attack", "Hit Gain", "Trans length", "Lock lengths",
        "Mid length", "Master gain", "Spin", "Velocity", "Overlap", "Window size"};
    const auto order = tabOrder(*editor);
    int at = -1;
    for (const auto& title : expected)
    {
        const int found = order.indexOf(title, false, at + 1);
        EXPECT_GT(found, at) << title << " out of order in:\n" << order.joinIntoString(" | ");
        if (found > at)
            at = found;
    }
}

TEST(Keyboard, ArrowsMoveAKnobShiftFinelyDeleteResetsEachKeyOneStepOfTheHistory)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Editor> editor(dynamic_cast<Editor*>(processor.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    auto& decay = childrenOfType<ADSRSliders>(*editor)[1]->getKnob(ADSRSliders::decay);
    const auto proportion = [&] { return decay.valueToProportionOfLength(decay.getValue()); };
    const double start = proportion();
    const auto parameterStart = parameterValue(processor, "Decay 2");

    using K = juce::KeyPress;
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    struct Step
    {
        K key;
        double expected; // proportion of the knob's travel after the key
    };
    const Step steps[] = {
        {K(K::upKey), start + 0.02},
        {K(K::rightKey), start + 0.04},
        {K(K::upKey, shift, 0), start + 0.042},
        {K(K::downKey, shift, 0), start + 0.04},
        {K(K::leftKey), start + 0.02},
        {K(K::endKey), 1.0},
        {K(K::homeKey), 0.0},
        {K(K::deleteKey), start},
    };
    for (const auto& step : steps)
    {
        ASSERT_TRUE(KeyboardAccess::moveKnob(decay, step.key)) << step.key.getTextDescription();
        pump(20); // the history takes the step in
        EXPECT_NEAR(proportion(), step.expected, 1.0e-4) << step.key.getTextDescription();
    }
    EXPECT_FLOAT_EQ(parameterValue(processor, "Decay 2"), parameterStart) << "back at the default";

    // The keys went into the history: undo takes them back.
    EXPECT_TRUE(processor.history.canUndo());
    editor->stepHistory(true);
    pump(20);
    EXPECT_GT(std::abs(proportion() - start), 0.01) << "undone: away from the default";

    // Keys a knob leaves to others: letters, shortcuts.
    EXPECT_FALSE(KeyboardAccess::moveKnob(decay, K('a')));
    EXPECT_FALSE(KeyboardAccess::moveKnob(decay, K('z', juce::ModifierKeys::commandModifier, 0)));

    // A stepped knob moves a whole step, even a fine one.
    auto& transLength = childrenOfType<CompressReverbSliders>(*editor).front()->compressKnob;
    const auto steps0 = parameterValue(processor, "Compress");
    ASSERT_TRUE(KeyboardAccess::moveKnob(transLength, K(K::upKey, shift, 0)));
    EXPECT_FLOAT_EQ(parameterValue(processor, "Compress"), steps0 + 1.0f);
}
