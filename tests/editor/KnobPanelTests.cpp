// The knob panels and their look: film-strip frames, bindings, the "Lock 3" link and the dark
// widget painting.

#include "EditorTestSupport.h"
#include <gtest/gtest.h>

#include <map>

using namespace EditorTest;

namespace
{
// A minimal bubble for `drawBubble`. Its content is a fixed 10 x 10 and paints nothing, so only
// the style's own body and pointer painting reach the canvas.
struct TextBubble : juce::BubbleComponent
{
    void getContentSize(int& w, int& h) override { w = h = 10; }
    void paintContent(juce::Graphics&, int, int) override {}
};

// The black strip is decoded once into a function-local static, and every later call returns that
// same image.
const juce::Image& blackStrip()
{
    static const auto strip = EmbeddedArt::image(PellinaxArt::black_rotary_slider_png,
                                                 PellinaxArt::black_rotary_slider_pngSize);
    return strip;
}

/** The frame a knob shows, read from its pixels (knobs are 50 x 50; strips are wider). */
int shownFrame(juce::Slider& knob, const juce::Image& strip, int frameHeight)
{
    // Hands the knob's top-left 50 x 50 pixels to `matchingFrame`, with the strip cut into frames
    // `frameHeight` tall. The result is the index of the frame those pixels equal.
    return matchingFrame(snapshot(knob), {0, 0}, strip, frameHeight, {0, 0, 50, 50});
}

// Takes each ranged parameter's normalised 0..1 value, keyed by its ID. Parameters that are not
// `RangedAudioParameter` are skipped. Taking one before and one after a knob moves shows which IDs
// changed.
std::map<juce::String, float> allValues(AudioPluginAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            values[p->getParameterID()] = p->getValue();
    return values;
}
} // namespace

TEST(KnobLook, AKnobShowsTheFrameOfItsPosition)
{
    AudioPluginAudioProcessor processor;
    ADSRSliders panel(processor, 1);
    panel.setBounds(0, 0, 249, 145);
    auto& attack = panel.getKnob(ADSRSliders::attack);

    // Pairs of normalised position and expected frame. 0.5 lands on frame 64, and 0.999 still
    // shows frame 127. Only the exact end, 1.0, reaches frame 128, so the last frame belongs to
    // the top of the travel alone.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.5f, 64}, {0.999f, 127}, {1.0f, 128}};
    for (const auto& [position, frame] : cases)
    {
        // The parameter is set from the host side in normalised units. The knob must follow it to
        // the same proportion of its travel before its pixels are read.
        processor.parameters.getParameter("Attack 1")->setValueNotifyingHost(position);
        EXPECT_NEAR(attack.valueToProportionOfLength(attack.getValue()), position, 1e-6);
        EXPECT_EQ(shownFrame(attack, blackStrip(), 50), frame) << position;
    }
}

TEST(KnobLook, AnIntegerKnobSnapsToFiveFrames)
{
    AudioPluginAudioProcessor processor;
    CompressReverbSliders panel(processor);
    panel.setBounds(0, 0, 100, 155);
    const auto red = EmbeddedArt::image(PellinaxArt::red_rotary_slider_png,
                                        PellinaxArt::red_rotary_slider_pngSize);
    // With the lock off, turning the Compress knob cannot also drive Reverb during the loop.
    processor.parameters.getParameter("Lock 3")->setValueNotifyingHost(0.0f);

    for (int step = 0; step <= 4; ++step)
    {
        // Each value sits 0.3 past a whole step. The parameter must come out exactly at the
        // integer, and the red strip must show frames 0, 32, 64, 96 and 128: five frames 32 apart.
        panel.compressKnob.setValue(step + 0.3, juce::sendNotificationSync);
        EXPECT_EQ(parameterValue(processor, "Compress"), static_cast<float>(step));
        EXPECT_EQ(shownFrame(panel.compressKnob, red, 50), step * 32) << step;
    }
}

TEST(KnobLook, AStyleWithoutAStripDrawsNoKnobButPaintsWidgetsDark)
{
    // A default `RotarySliderStyle` has no strip. A knob drawn with it must leave every pixel of
    // its 50 x 50 area transparent.
    RotarySliderStyle style;
    juce::Slider knob(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel(&style);
    knob.setBounds(0, 0, 50, 50);
    EXPECT_TRUE(transparent(snapshot(knob), {0, 0, 50, 50}));
    // Each widget is detached from the style again once its check is done.
    knob.setLookAndFeel(nullptr);

    const juce::Colour panel(RotarySliderStyle::panelDark);
    juce::Image canvas(juce::Image::ARGB, 80, 40, true);
    {
        juce::Graphics g(canvas);
        TextBubble bubble;
        // The tip (70, 38) lies outside the body rectangle (10, 5, 40, 20). Pixel (30, 15) inside
        // the body must be the panel colour. Pixel (60, 32), on the way to the tip, must stay
        // fully transparent.
        style.drawBubble(g, bubble, {70.0f, 38.0f}, {10.0f, 5.0f, 40.0f, 20.0f});
    }
    EXPECT_EQ(canvas.getPixelAt(30, 15), panel) << "the bubble's body";
    EXPECT_EQ(canvas.getPixelAt(60, 32).getAlpha(), 0) << "no pointer towards the tip";

    juce::ComboBox box;
    box.setLookAndFeel(&style);
    box.setBounds(0, 0, 120, 25);
    // Pixel (20, 12) lies inside the 120 x 25 box, away from its arrow, so it reads the box's
    // fill.
    EXPECT_EQ(snapshot(box).getPixelAt(20, 12), panel);
    EXPECT_EQ(style.findColour(juce::ComboBox::arrowColourId), juce::Colours::white);
    box.setLookAndFeel(nullptr);

    juce::TextButton button("Save");
    button.setLookAndFeel(&style);
    button.setBounds(0, 0, 60, 25);
    EXPECT_EQ(snapshot(button).getPixelAt(2, 2), panel);
    button.setLookAndFeel(nullptr);

    juce::Image menu(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(menu);
        // The flags draw an item that is not a separator, is active, not highlighted, not ticked
        // and has no sub-menu. The pixel near its right edge is then expected black, and the item
        // text colour white.
        style.drawPopupMenuItem(g, {0, 0, 100, 20}, false, true, false, false, false, "Kick", {},
                                nullptr, nullptr);
    }
    EXPECT_EQ(menu.getPixelAt(95, 2), juce::Colours::black);
    EXPECT_EQ(style.findColour(juce::PopupMenu::textColourId), juce::Colours::white);
}

TEST(KnobPanels, EachSlotsKnobsMoveThatSlotsParametersAndNothingElse)
{
    AudioPluginAudioProcessor processor;
    // Slots 1 to 4 each get their own panel. The parameter ID is the knob's family plus the slot
    // number, e.g. "Attack 3".
    for (int slot = 1; slot <= 4; ++slot)
    {
        ADSRSliders panel(processor, slot);
        for (int k = 0; k < ADSRSliders::knobCount; ++k)
        {
            auto& knob = panel.getKnob(static_cast<ADSRSliders::Knob>(k));
            const auto id = juce::String(ADSRSliders::families[static_cast<std::size_t>(k)]) + " " +
                            juce::String(slot);
            const auto before = allValues(processor);
            // Moving the knob to 0.8 of its travel must put its own parameter at about 0.8
            // normalised, within 0.01. Every other parameter in the processor must stay exactly
            // where it was.
            knob.setValue(knob.proportionOfLengthToValue(0.8), juce::sendNotificationSync);
            const auto after = allValues(processor);
            for (const auto& [parameter, value] : after)
            {
                if (parameter == id)
                    EXPECT_NEAR(value, 0.8f, 0.01f) << parameter;
                else
                    EXPECT_EQ(value, before.at(parameter)) << parameter << " moved by " << id;
            }
            // Each knob's label must carry the text listed for its position in `labelTexts`.
            EXPECT_EQ(panel.getLabel(static_cast<ADSRSliders::Knob>(k)).getText(),
                      ADSRSliders::labelTexts[static_cast<std::size_t>(k)]);
        }
    }
}

TEST(KnobPanels, KnobsAreVerticalDragKnobsWithoutTextBoxes)
{
    AudioPluginAudioProcessor processor;
    ADSRSliders panel(processor, 1);
    MasterSlider master(processor);
    for (auto* knob : {&panel.getKnob(ADSRSliders::attack), &master.knob})
    {
        EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    }
    // The master label uses "MASTER" as both its text and its component name, in an 18-high
    // centred font.
    EXPECT_EQ(master.label.getText(), "MASTER");
    EXPECT_EQ(master.label.getName(), "MASTER");
    EXPECT_FLOAT_EQ(master.label.getFont().getHeight(), 18.0f);
    EXPECT_EQ(master.label.getJustificationType(), juce::Justification::centred);
}

TEST(KnobPanels, DoubleClickReturnsAKnobToItsDefault)
{
    AudioPluginAudioProcessor processor;
    MasterSlider master(processor);
    ADSRSliders panel(processor, 1);
    master.setBounds(0, 0, 60, 100);
    panel.setBounds(0, 0, 249, 145);
    // Both parameters start away from their defaults. The double clicks must bring Master Gain
    // back to 5.0 and Sustain 1 back to 1.0.
    setParameter(processor, "Master Gain", 8.0f);
    setParameter(processor, "Sustain 1", 0.2f);
    // A press shows the value bubble, a window of its own, which needs a screen.
    master.knob.setPopupDisplayEnabled(false, false, nullptr);
    panel.getKnob(ADSRSliders::sustain).setPopupDisplayEnabled(false, false, nullptr);

    doubleClick(master.knob);
    doubleClick(panel.getKnob(ADSRSliders::sustain));
    EXPECT_FLOAT_EQ(parameterValue(processor, "Master Gain"), 5.0f);
    EXPECT_FLOAT_EQ(parameterValue(processor, "Sustain 1"), 1.0f);
}

TEST(KnobPanels, DraggingAKnobUpTurnsItsParameterUp)
{
    AudioPluginAudioProcessor processor;
    ADSRSliders panel(processor, 3);
    panel.setBounds(0, 0, 249, 145);
    auto& gain = panel.getKnob(ADSRSliders::gain);
    gain.setPopupDisplayEnabled(false, false, nullptr); // the bubble needs a screen
    const float before = parameterValue(processor, "Gain 3");
    // The drag goes 60 pixels upwards. On a vertical-drag rotary that must raise Gain 3 by more
    // than 1.0.
    drag(gain, {0.0f, -60.0f});
    EXPECT_GT(parameterValue(processor, "Gain 3"), before + 1.0f);
}

namespace
{
// Fixture for the Compress and Reverb pair. `panel` is declared after `processor`, so it is built
// from a live processor and destroyed before it. Every test starts from `SetUp`'s 100 x 155
// bounds.
struct CutLengths : testing::Test
{
    AudioPluginAudioProcessor processor;
    CompressReverbSliders panel{processor};

    void SetUp() override { panel.setBounds(0, 0, 100, 155); }

    void setLock(bool on)
    {
        setParameter(processor, "Lock 3", on ? 1.0f : 0.0f);
        // The toggle must follow the Lock 3 parameter straight away. Being an `ASSERT` inside a
        // void helper, a failure ends only this helper, not the calling test.
        ASSERT_EQ(panel.lockButton.button.getToggleState(), on);
    }
};
} // namespace

TEST_F(CutLengths, WithTheLockOnTurningOneKnobTurnsTheOther)
{
    // A fresh processor starts with the lock on, so no `setLock` call is needed here.
    ASSERT_TRUE(panel.lockButton.button.getToggleState()) << "the lock starts on";
    panel.compressKnob.setValue(3.0, juce::sendNotificationSync);
    // The linked knob is updated through the message loop, so the test pumps until Reverb reaches
    // 3. Only then are both the knob and the parameters checked.
    EXPECT_TRUE(pumpUntil([&] { return parameterValue(processor, "Reverb") == 3.0f; }));
    EXPECT_EQ(panel.reverbKnob.getValue(), 3.0);
    EXPECT_EQ(parameterValue(processor, "Compress"), 3.0f);

    panel.reverbKnob.setValue(1.0, juce::sendNotificationSync);
    EXPECT_TRUE(pumpUntil([&] { return parameterValue(processor, "Compress") == 1.0f; }));
    // One more pump after the copy has landed. Reverb must then still be 1, not bounced back by
    // the copy.
    pump();
    EXPECT_EQ(parameterValue(processor, "Reverb"), 1.0f) << "the pair settles";
}

TEST_F(CutLengths, WithTheLockOffTheOtherKnobStays)
{
    setLock(false);
    panel.compressKnob.setValue(4.0, juce::sendNotificationSync);
    pump(50);
    EXPECT_EQ(parameterValue(processor, "Compress"), 4.0f);
    // Reverb keeps its starting value of 0 while Compress moves to 4.
    EXPECT_EQ(parameterValue(processor, "Reverb"), 0.0f);
}

TEST_F(CutLengths, SwitchingTheLockOnCopiesNothingUntilTheNextChange)
{
    // The two lengths are set to different values while unlocked. Clicking the lock on must leave
    // both of them as they are.
    setLock(false);
    setParameter(processor, "Compress", 2.0f);
    setParameter(processor, "Reverb", 4.0f);
    click(panel.lockButton.button);
    pump(50);
    EXPECT_EQ(parameterValue(processor, "Lock 3"), 1.0f);
    EXPECT_EQ(parameterValue(processor, "Compress"), 2.0f);
    EXPECT_EQ(parameterValue(processor, "Reverb"), 4.0f);

    // Automation counts as a change: the other knob follows.
    setParameter(processor, "Reverb", 3.0f);
    EXPECT_TRUE(pumpUntil([&] { return parameterValue(processor, "Compress") == 3.0f; }));
}

TEST_F(CutLengths, TheModeSwitchEnablesBothKnobsAndLabelsTogether)
{
    EXPECT_TRUE(panel.compressKnob.isEnabled());
    // Disabling the cut lengths turns off both knobs and both labels. The lock button itself stays
    // enabled.
    panel.setCutLengthsEnabled(false);
    for (juce::Component* c : {static_cast<juce::Component*>(&panel.compressKnob),
                               static_cast<juce::Component*>(&panel.reverbKnob),
                               static_cast<juce::Component*>(&panel.compressLabel),
                               static_cast<juce::Component*>(&panel.reverbLabel)})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(panel.lockButton.isEnabled());

    // A disabled knob still shows its frame.
    const auto red = EmbeddedArt::image(PellinaxArt::red_rotary_slider_png,
                                        PellinaxArt::red_rotary_slider_pngSize);
    // Compress is still at 0 here, so a disabled knob must keep drawing frame 0 of the red strip
    // rather than nothing.
    EXPECT_EQ(shownFrame(panel.compressKnob, red, 50), 0);
    panel.setCutLengthsEnabled(true);
    EXPECT_TRUE(panel.reverbLabel.isEnabled());
}

TEST(KnobPanels, BubblesShowTheParametersTextsWithTheirUnitsAndHostTextsStayAsTheyWere)
{
    AudioPluginAudioProcessor processor;
    ADSRSliders layer(processor, 1);
    ADSRSliders combined(processor, 4);
    MasterSlider master(processor);

    struct Case
    {
        juce::Slider& knob;
        const char* id;
        double value;
        const char* bubble;
        const char* host; // what the host shows, unchanged
    };
    // Each case gives a knob value, its bubble text and the host's text. Worked filter case: at
    // 0.82 the formula gives 10 Hz x 2000^0.64, about 1296 Hz, shown as "HP 1.30 kHz". At 0.3 it
    // gives 10 Hz x 2000^0.6, about 956 Hz, shown as "LP 956 Hz". Master Gain 5.0 reads "0.0dB",
    // 6.0 reads "+2.4dB" and 0.0 reads "-12.0dB".
    const Case cases[] = {
        {layer.getKnob(ADSRSliders::sustain), "Sustain 1", 0.6, "60%", "0.6000000"},
        {layer.getKnob(ADSRSliders::sustain), "Sustain 1", 1.0, "100%", "1.0000000"},
        {combined.getKnob(ADSRSliders::sustain), "Sustain 4", 0.0, "0%", "0.0000000"},
        {layer.getKnob(ADSRSliders::pitch), "Pitch 1", 7.68, "+7.68 st", "7.68"},
        {layer.getKnob(ADSRSliders::pitch), "Pitch 1", -3.0, "-3.00 st", "-3.00"},
        {layer.getKnob(ADSRSliders::pitch), "Pitch 1", 0.0, "0.00 st", "0.00"},
        {combined.getKnob(ADSRSliders::pitch), "Pitch 4", 12.0, "+12.00 st", "12.00"},
        // Filter: 10 Hz x 2000^(2v - 1) high-pass above the middle, 10 Hz x 2000^(2v) low-pass
        // below it.
        {layer.getKnob(ADSRSliders::filter), "Filter 1", 0.82, "HP 1.30 kHz", "0.82"},
        {layer.getKnob(ADSRSliders::filter), "Filter 1", 0.5, "Off", "0.50"},
        {layer.getKnob(ADSRSliders::filter), "Filter 1", 0.3, "LP 956 Hz", "0.30"},
        {layer.getKnob(ADSRSliders::filter), "Filter 1", 0.49, "LP 17.2 kHz", "0.49"},
        {combined.getKnob(ADSRSliders::filter), "Filter 4", 0.6, "HP 46 Hz", "0.60"},
        {layer.getKnob(ADSRSliders::gain), "Gain 1", -15.4, "-15.4dB", "-15.4dB"},
        {layer.getKnob(ADSRSliders::attack), "Attack 1", 0.5, "30.6ms", "30.6ms"},
        {layer.getKnob(ADSRSliders::release), "Release 1", 1.0, "1000.0ms", "1000.0ms"},
        {master.knob, "Master Gain", 6.0, "+2.4dB", "6.00"},
        {master.knob, "Master Gain", 5.0, "0.0dB", "5.00"},
        {master.knob, "Master Gain", 0.0, "-12.0dB", "0.00"},
    };
    for (const auto& c : cases)
    {
        // Every failure inside this iteration is labelled with the parameter ID and the value
        // under test.
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.value);
        // The bubble shows the knob's text of its value while it is dragged.
        EXPECT_EQ(c.knob.getTextFromValue(c.value), c.bubble);
        auto* parameter = processor.parameters.getParameter(c.id);
        // The real value is converted to the parameter's 0..1 form first, because `getText` takes
        // a normalised value. The host's text must remain the parameter's plain text, e.g.
        // "0.6000000".
        EXPECT_EQ(parameter->getText(parameter->convertTo0to1(static_cast<float>(c.value)), 0),
                  c.host);
    }
}
