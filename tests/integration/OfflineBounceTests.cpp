// A host that restores a project and bounces it offline at once: the real bundle loaded through
// JUCE's VST3 hosting, real sample files in the temporary home's sample root, the state naming
// them, and the bounce compared with one rendered after everything had time to settle.

#include "BundleSupport.h"
#include "tests/support/JucePrinters.h"
#include "tests/support/SampleFiles.h"

#include <gtest/gtest.h>

namespace
{
/** The sample root the plug-in looks in: inside the test's temporary home. */
juce::File sampleRoot()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile("Documents/Pellinax/Samples");
}

/** A steady tone whose first and last frames are loud, so that trimming keeps every frame. */
std::vector<float> steadyTone(int frames, double cyclesPerFrame)
{
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<std::size_t>(i)] =
            0.5f * static_cast<float>(
                       std::cos(2.0 * juce::MathConstants<double>::pi * cyclesPerFrame * i));
    return data;
}

struct Sample
{
    const char* path;
    int frames;
    double rate;
    double cyclesPerFrame;

    /** The frames the layer plays at the host's rate (the file resampled). */
    int framesAt(double hostRate) const
    {
        return static_cast<int>(std::floor(frames / (rate / hostRate)));
    }
};

// Two rates, so that each bounce rate resamples some file; whole periods so that every file
// ends on a loud frame.
const Sample samples[] = {{"Kicks/Kick.wav", 12001, 48000.0, 0.1},
                          {"Snares/Snare.wav", 16001, 44100.0, 0.05},
                          {"Claps/Clap.aif", 9001, 48000.0, 0.125}};

/** The plug-in's state naming the three samples, with a combined stage that shapes the hit,
    and with only the layers in soloLayers active (all when empty). */
juce::MemoryBlock bounceState(const std::vector<int>& soloLayers = {})
{
    auto plugin = loadBundle();
    auto xml = pluginStateXml(*plugin);
    for (int n = 0; n < 3; ++n)
        xml->setAttribute("selectedFile" + juce::String(n + 1),
                          juce::File(samples[n].path).getFileName());
    const auto set = [&](const juce::String& id, double value)
    { xml->getChildByAttribute("id", id)->setAttribute("value", value); };
    set("Gain 4", -6.0);
    set("Decay 4", 0.45);
    set("Sustain 4", 0.3);
    for (int n = 0; n < 3; ++n)
        if (!soloLayers.empty())
            set("Active " + juce::String(n + 1),
                std::find(soloLayers.begin(), soloLayers.end(), n) != soloLayers.end() ? 1.0 : 0.0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*xml, block);
    return block;
}

PluginHosting::RenderOptions bounceAt(double rate)
{
    return {60, 100, 0.6, rate, 512};
}

/** The bounce of a host that gave the plug-in all the time it wanted: prepared at the rate,
    then restored, then the message loop run before rendering. */
juce::AudioBuffer<float> settledBounce(double rate, const juce::MemoryBlock& state)
{
    auto plugin = loadBundle(rate);
    plugin->setNonRealtime(true);
    plugin->prepareToPlay(rate, 512);
    setPluginState(*plugin, state);
    PluginHosting::pumpMessages(400);
    return PluginHosting::renderNote(*plugin, bounceAt(rate));
}

/** The largest magnitude of channel 1 in [from, to). */
float peakIn(const juce::AudioBuffer<float>& audio, int from, int to)
{
    return audio.getMagnitude(0, from, std::min(to, audio.getNumSamples()) - from);
}

/** The tone's frequency in cycles per frame over [from, to), from its zero crossings. */
double cyclesPerFrame(const juce::AudioBuffer<float>& audio, int from, int to)
{
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        crossings += (audio.getSample(0, i - 1) < 0.0f) != (audio.getSample(0, i) < 0.0f) ? 1 : 0;
    return crossings / 2.0 / (to - from - 1);
}

/** The first frame where two renders differ, or -1. */
int firstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < std::min(a.getNumSamples(), b.getNumSamples()); ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return i;
    return a.getNumSamples() == b.getNumSamples() ? -1
                                                  : std::min(a.getNumSamples(), b.getNumSamples());
}

struct OfflineBounce : testing::Test
{
    void SetUp() override
    {
        sampleRoot().deleteRecursively();
        for (const auto& sample : samples)
            writeMonoFile(sampleRoot().getChildFile(sample.path),
                          steadyTone(sample.frames, sample.cyclesPerFrame), sample.rate);
    }

    void TearDown() override { sampleRoot().deleteRecursively(); }
};
} // namespace

TEST_F(OfflineBounce, ARestoredProjectBouncedAtOnceSoundsAsWhenItHadSettled)
{
    const auto state = bounceState();
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(juce::String(rate).toStdString() + " Hz");

        // The reference: each layer, soloed, plays its sample resampled to the bounce's rate,
        // and the whole hit is the sum of the three.
        const auto reference = settledBounce(rate, state);
        juce::AudioBuffer<float> sumOfSolos(2, reference.getNumSamples());
        sumOfSolos.clear();
        for (int n = 0; n < 3; ++n)
        {
            const auto& sample = samples[n];
            const auto solo = settledBounce(rate, bounceState({n}));
            const int frames = sample.framesAt(rate);
            EXPECT_NEAR(cyclesPerFrame(solo, 500, 4500) * rate, sample.cyclesPerFrame * sample.rate,
                        0.005 * sample.cyclesPerFrame * sample.rate)
                << sample.path << " plays at its own pitch";
            EXPECT_GT(peakIn(solo, frames * 9 / 10 - 200, frames * 9 / 10), 1e-3f) << sample.path;
            EXPECT_LT(peakIn(solo, frames + 100, frames + 600), 1e-3f)
                << sample.path << " ends after " << frames << " frames";
            for (int ch = 0; ch < 2; ++ch)
                sumOfSolos.addFrom(ch, 0, solo, ch, 0, solo.getNumSamples());
        }
        float worst = 0.0f;
        for (int i = 0; i < reference.getNumSamples(); ++i)
            worst =
                std::max(worst, std::abs(reference.getSample(0, i) - sumOfSolos.getSample(0, i)));
        ASSERT_LT(worst, 1e-5f) << "every layer sounds in the reference";

        // A host that loads the plug-in at another rate, switches to offline processing,
        // restores and prepares in either order and bounces at once, many times over.
        const double loadRate = rate == 44100.0 ? 48000.0 : 44100.0;
        for (const bool restoreFirst : {true, false})
        {
            for (int run = 0; run < 10; ++run)
            {
                auto plugin = loadBundle(loadRate);
                ASSERT_NE(plugin, nullptr);
                plugin->setNonRealtime(true);
                if (restoreFirst)
                    setPluginState(*plugin, state);
                plugin->prepareToPlay(rate, 512);
                if (!restoreFirst)
                    setPluginState(*plugin, state);

                const auto bounce = PluginHosting::renderNote(*plugin, bounceAt(rate));
                ASSERT_EQ(firstDifference(bounce, reference), -1)
                    << (restoreFirst ? "restore, then prepare" : "prepare, then restore")
                    << ", run " << run;
            }
        }
    }
}
