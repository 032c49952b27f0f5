/*
 * Builds a grid of small knobs, one per family and slot, under a title, slot headings and family
 * row labels. refresh reads the knobs' values from the processor without notifications. Any knob's
 * change makes write collect every knob into a new SpinAmounts and hand it to the processor, so
 * the processor always receives the full set.
 */
#include "SpinAmountsPanel.h"

#include "EditorLayout.h"
#include "KnobSetup.h"
#include "PellinaxArt.h"

namespace
{
using Family = SpinAmounts::Family;

// Any family past filter, gain included, falls to the default label.
const char* rowName(int family)
{
    switch (family)
    {
    case SpinAmounts::pitch:
        return "PITCH";
    case SpinAmounts::decayRelease:
        return "DECAY + REL";
    case SpinAmounts::filter:
        return "FILTER";
    default:
        return "GAIN";
    }
}

/** What the value bubble says: plus or minus the amount in the parameters' own terms. */
juce::String amountText(int family, double amount)
{
    // Zero, including after a double click, reads "off" instead of a signed zero.
    if (amount <= 0.0)
        return "off";
    switch (family)
    {
    case SpinAmounts::pitch:
        return juce::String(juce::CharPointer_UTF8("\xc2\xb1")) + juce::String(amount, 2) + " st";
    case SpinAmounts::gain:
        return juce::String(juce::CharPointer_UTF8("\xc2\xb1")) + juce::String(amount, 1) + " dB";
    // Every other family's amount is a fraction shown as a percent, so 0.25 reads as 25 %.
    default:
        return juce::String(juce::CharPointer_UTF8("\xc2\xb1")) +
               juce::String(juce::roundToInt(amount * 100.0)) + " %";
    }
}
} // namespace

SpinAmountsPanel::SpinAmountsPanel(AudioPluginAudioProcessor& p)
    : processor(p)
    , knobStyle(EmbeddedArt::Picture(PellinaxArt::vary_rotary_slider_png,
                                     PellinaxArt::vary_rotary_slider_pngSize))
{
    // The row labels share this one font; the title and headings use their own sizes.
    const auto labelFont = typefaces->labelFont(15.0f);
    title.setText("SPIN VARIES", juce::dontSendNotification);
    KnobSetup::label(title, typefaces->labelFont(17.0f));
    addAndMakeVisible(title);
    for (int slot = 1; slot <= SpinAmounts::numSlots; ++slot)
    {
        auto& heading = headings[static_cast<std::size_t>(slot - 1)];
        // The fourth column is the hit; the others are labelled with their slot number.
        heading.setText(slot == 4 ? "HIT" : juce::String(slot), juce::dontSendNotification);
        KnobSetup::label(heading, typefaces->labelFont(13.0f));
        heading.setColour(juce::Label::textColourId, juce::Colour(0xff8a9099));
        addAndMakeVisible(heading);
    }

    for (int family = 0; family < SpinAmounts::numFamilies; ++family)
    {
        auto& label = rowLabels[static_cast<std::size_t>(family)];
        label.setText(rowName(family), juce::dontSendNotification);
        KnobSetup::label(label, labelFont);
        addAndMakeVisible(label);

        const auto maximum = static_cast<double>(SpinAmounts::maximum(static_cast<Family>(family)));
        for (int slot = 1; slot <= SpinAmounts::numSlots; ++slot)
        {
            auto& k = knob(family, slot);
            KnobSetup::knob(k, knobStyle);
            // Gain moves in 0.1 steps to match its one-decimal text; the other families move in
            // 0.01 steps.
            k.setRange(0.0, maximum, family == SpinAmounts::gain ? 0.1 : 0.01);
            k.setDoubleClickReturnValue(true, 0.0);
            k.textFromValueFunction = [family](double value) { return amountText(family, value); };
            k.setTitle(SpinAmounts::name(static_cast<Family>(family), slot) + " spin amount");
            // Fires on every step of a drag, each time sending all amounts.
            k.onValueChange = [this] { write(); };
            addAndMakeVisible(k);
        }
    }
    // Runs after every knob exists; its dontSendNotification keeps the shown values from being
    // written straight back.
    refresh();
}

SpinAmountsPanel::~SpinAmountsPanel() = default;

juce::Slider& SpinAmountsPanel::knob(int family, int slot)
{
    // Knobs are stored family by family: with four slots, family 2 slot 3 is index 2 x 4 + 3 - 1 =
    // 10.
    return knobs[static_cast<std::size_t>(family * SpinAmounts::numSlots + slot - 1)];
}

void SpinAmountsPanel::refresh()
{
    const auto amounts = processor.getSpinAmounts();
    for (int family = 0; family < SpinAmounts::numFamilies; ++family)
        for (int slot = 1; slot <= SpinAmounts::numSlots; ++slot)
            knob(family, slot)
                .setValue(amounts.get(static_cast<Family>(family), slot),
                          juce::dontSendNotification);
}

void SpinAmountsPanel::write()
{
    SpinAmounts amounts;
    for (int family = 0; family < SpinAmounts::numFamilies; ++family)
        for (int slot = 1; slot <= SpinAmounts::numSlots; ++slot)
            amounts.set(static_cast<Family>(family), slot,
                        static_cast<float>(knob(family, slot).getValue()));
    processor.setSpinAmounts(amounts);
}

void SpinAmountsPanel::resized()
{
    namespace layout = EditorLayout::SpinAmountsPanel;
    title.setBounds(layout::title);
    for (int column = 0; column < layout::columns; ++column)
        headings[static_cast<std::size_t>(column)].setBounds(layout::heading(column));
    for (int row = 0; row < layout::rows; ++row)
    {
        rowLabels[static_cast<std::size_t>(row)].setBounds(layout::rowLabel(row));
        // Layout columns start at 0 while knob slots start at 1, hence column + 1.
        for (int column = 0; column < layout::columns; ++column)
            knob(row, column + 1).setBounds(layout::knob(row, column));
    }
}
