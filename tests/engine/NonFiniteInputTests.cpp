// No NaN or infinity ever leaves the engine for long: a value that is not a finite number in
// the settings counts as its default, and a filter state that became one is cleared at the
// next block, so one bad sample cannot silence or poison every later hit.

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

bool allFinite(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

/** A hit of three layers with the filters doing something, rendered in 256-sample blocks. */
std::vector<float> hit(EngineHarness& harness)
{
    harness.settings.slots[0].filter = 0.3f;
    harness.settings.slots[3].filter = 0.7f;
    return harness.render(4096, 256);
}
} // namespace

TEST(NonFiniteInputs, AHitAfterOneWithNaNDataSoundsAsInAFreshEngine)
{
    for (const float bad : {notANumber, infinity, -infinity})
    {
        SCOPED_TRACE(bad);
        EngineHarness poisoned;
        auto data = sine(3000, 0.01);
        data[100] = bad;
        for (int layer = 0; layer < 3; ++layer)
            poisoned.load(layer, data);
        hit(poisoned); // the filters of the layers and of the combined stage take the value in

        EngineHarness fresh;
        for (auto* harness : {&poisoned, &fresh})
            for (int layer = 0; layer < 3; ++layer)
                harness->load(layer, sine(3000, 0.01));

        // The filters remember the end of the first hit for a moment; past that, the hit is
        // the one a fresh engine plays.
        const auto after = hit(poisoned), expected = hit(fresh);
        ASSERT_TRUE(allFinite(after));
        for (std::size_t i = 1024; i < after.size(); ++i)
            ASSERT_NEAR(after[i], expected[i], 2e-3f) << i;
    }
}

TEST(NonFiniteInputs, SettingsThatAreNotNumbersCountAsTheirDefaults)
{
    struct Case
    {
        const char* what;
        std::function<void(EngineSettings::Slot&)> spoil;
    };
    const Case cases[] = {
        {"filter", [](auto& s) { s.filter = notANumber; }},
        {"gain", [](auto& s) { s.gain = infinity; }},
        {"pitch", [](auto& s) { s.pitch = -infinity; }},
        {"attack", [](auto& s) { s.attack = notANumber; }},
        {"decay", [](auto& s) { s.decay = infinity; }},
        {"sustain", [](auto& s) { s.sustain = notANumber; }},
        {"release", [](auto& s) { s.release = notANumber; }},
    };
    for (const auto& c : cases)
        for (std::size_t slot : {std::size_t{0}, std::size_t{3}})
        {
            SCOPED_TRACE(std::string(c.what) + " of slot " + std::to_string(slot + 1));
            EngineHarness spoiled, plain;
            for (auto* harness : {&spoiled, &plain})
                for (int layer = 0; layer < 3; ++layer)
                    harness->load(layer, sine(3000, 0.01));
            c.spoil(spoiled.settings.slots[slot]);

            const auto out = spoiled.render(4096, 256);
            EXPECT_TRUE(allFinite(out));
            EXPECT_EQ(out, plain.render(4096, 256));
        }
}
