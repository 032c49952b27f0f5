/*
 * Checks the processor's parameter list against the expected table in order: ids, names, ranges,
 * defaults and default texts. It then checks the text conversions. Envelope times are shown as
 * 1001^v − 1 ms, cut lengths and gains have their own formats, and typed text is parsed back with
 * units, clamping and nearest-step rounding. Host values must snap onto each parameter's step
 * grid, and the processor must report its fixed name, program and bus layout. Each test builds its
 * own processor.
 */
#include "processor/PluginProcessor.h"
#include "tests/support/ExpectedParameters.h"
#include "tests/support/JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
// Looks a parameter up by id and throws on an unknown one, so a missing id fails the test instead
// of dereferencing null.
juce::RangedAudioParameter& parameter(AudioPluginAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameters.getParameter(id);
    if (p == nullptr)
        throw std::runtime_error("no parameter " + id.toStdString());
    return *p;
}
} // namespace

TEST(Parameters, LayoutMatchesTheTableInOrderWithRangesDefaultsAndTexts)
{
    AudioPluginAudioProcessor processor;
    const auto expected = expectedParameters();
    const auto& actual = processor.getParameters();
    // Both lists must hold 54 entries, so index i compares the same parameter on each side.
    ASSERT_EQ(actual.size(), 54);
    ASSERT_EQ(expected.size(), 54u);

    for (int i = 0; i < actual.size(); ++i)
    {
        const auto& e = expected[static_cast<std::size_t>(i)];
        // A parameter that is not a ranged one casts to null and stops the test.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(actual[i]);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(e.id.toStdString());
        EXPECT_EQ(p->getParameterID(), e.id);
        EXPECT_EQ(p->getName(100), e.id);
        EXPECT_EQ(p->getLabel(), juce::String());
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, e.min);
        EXPECT_FLOAT_EQ(range.end, e.max);
        EXPECT_FLOAT_EQ(range.interval, e.step);
        EXPECT_FLOAT_EQ(range.skew, 1.0f);
        // Both the default and the value at construction must map back to the table's default, and
        // the text of that value must match.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getValue()), e.defaultValue);
        EXPECT_EQ(p->getText(p->getValue(), 0), e.defaultText);
    }
}

TEST(Parameters, ValueTextsFollowTheirFormulas)
{
    struct Case
    {
        const char* id;
        float value; // in the parameter's own range
        const char* text;
    };
    // The envelope case 0.5 gives 1001^0.5 − 1 ≈ 31.639 − 1 = 30.639, shown as 30.6ms. The cut
    // lengths double per step from 15.625 ms: step 2 is 62.5, step 3 is 125 and step 4 is 250.
    const Case cases[] = {
        // The envelope times show what the engine plays: 1001^v - 1 milliseconds.
        {"Attack 1", 0.0f, "0.0ms"},     {"Attack 1", 0.5f, "30.6ms"},
        {"Attack 1", 1.0f, "1000.0ms"},  {"Release 3", 1.0f, "1000.0ms"},
        {"Release 4", 0.5f, "30.6ms"},   {"Decay 1", 0.5f, "30.6ms"},
        {"Decay 1", 1.0f, "1000.0ms"},   {"Reverb", 0.0f, "15.6ms"},
        {"Reverb", 2.0f, "62.5ms"},      {"Reverb", 4.0f, "250.0ms"},
        {"Compress", 3.0f, "125.0ms"},   {"Gain 2", -24.0f, "-24.0dB"},
        {"Gain 2", 0.0f, "0.0dB"},       {"Gain 4", 24.0f, "24.0dB"},
        {"Master Gain", 10.0f, "10.00"}, {"Sustain 1", 0.25f, "0.2500000"},
    };

    AudioPluginAudioProcessor processor;
    for (const auto& c : cases)
    {
        auto& p = parameter(processor, c.id);
        // getText takes a normalised value, so the value in the parameter's own range is converted
        // first.
        EXPECT_EQ(p.getText(p.convertTo0to1(c.value), 0), juce::String(c.text))
            << c.id << " at " << c.value;
    }
}

TEST(Parameters, EnvelopeTimesReadBackFromTheirTexts)
{
    AudioPluginAudioProcessor processor;
    struct Case
    {
        const char* text;
        float value;
    };
    // A bare number is read as milliseconds and "s" as seconds, with case and surrounding blanks
    // ignored. Times beyond 0 to 1000 ms clamp, and unreadable text gives 0. " 0.5 S " is 500 ms,
    // and 1001^v − 1 = 500 gives v = ln 501 / ln 1001.
    const Case cases[] = {
        {"0.0ms", 0.0f},
        {"1000.0ms", 1.0f},
        {"1000", 1.0f},
        {"1s", 1.0f},
        {"5000ms", 1.0f},
        {"-3ms", 0.0f},
        {"abc", 0.0f},
        {"30.6393ms", 0.5f},
        {" 0.5 S ", static_cast<float>(std::log(501.0) / std::log(1001.0))},
    };
    for (const char* id : {"Attack 1", "Decay 2", "Release 4"})
    {
        auto& p = parameter(processor, id);
        for (const auto& c : cases)
            EXPECT_NEAR(p.getValueForText(c.text), c.value, 1e-5f) << id << " " << c.text;

        // What a host shows reads back as the same time.
        for (const float v : {0.1f, 0.37f, 0.5f, 0.93f})
        {
            const auto text = p.getText(v, 0);
            EXPECT_EQ(p.getText(p.getValueForText(text), 0), text) << id;
        }
    }
}

TEST(Parameters, CutLengthTextsReadBackAsTheirSteps)
{
    AudioPluginAudioProcessor processor;
    struct Case
    {
        const char* text;
        int step;
    };
    // A time in milliseconds or seconds takes the step of the nearest length, as a ratio.
    const Case typed[] = {{"62.5", 2},     {"0.125s", 3}, {" 250 MS ", 4}, {"1000ms", 4},
                          {"1ms", 0},      {"22ms", 0},   {"23ms", 1},     {"abc", 0},
                          {"-31.25ms", 0}, {"31.2", 1},   {"90ms", 3}};
    // The nearest length is judged by ratio: between 15.625 and 31.25 ms the midpoint is about
    // 22.1 ms, so 22ms gives step 0 and 23ms step 1. Between 62.5 and 125 ms it is about 88.4 ms,
    // so 90ms gives step 3. Times past 250 ms clamp to step 4.
    for (const char* id : {"Compress", "Reverb"})
    {
        auto& p = parameter(processor, id);
        for (int step = 0; step <= 4; ++step)
        {
            // Every step's text, as a host shows it, reads back as that step.
            const auto text = p.getText(p.convertTo0to1(static_cast<float>(step)), 0);
            EXPECT_EQ(p.convertFrom0to1(p.getValueForText(text)), static_cast<float>(step))
                << id << " " << text;
        }
        for (const auto& c : typed)
            EXPECT_EQ(p.convertFrom0to1(p.getValueForText(c.text)), static_cast<float>(c.step))
                << id << " " << c.text;
    }
}

// A normalised host value lands on the nearest grid point of the parameter's range. For Compress,
// over steps 0 to 4, 0.6 is 2.4 and snaps to 2.
TEST(Parameters, HostValuesSnapToTheParameterGrid)
{
    AudioPluginAudioProcessor processor;
    auto& filter = parameter(processor, "Filter 3");
    filter.setValueNotifyingHost(0.503f);
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("Filter 3")->load(), 0.5f);

    auto& compress = parameter(processor, "Compress");
    compress.setValueNotifyingHost(0.6f);
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("Compress")->load(), 2.0f);
}

TEST(Processor, IdentityBusesAndPrograms)
{
    AudioPluginAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Pellinax");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Default");
    // The only program is index 0, so asking for program 3 leaves the current program at 0.
    processor.setCurrentProgram(3);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_TRUE(processor.hasEditor());

    // No input buses and one stereo output named "Output".
    EXPECT_EQ(processor.getBusCount(true), 0);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}
