// Test entry point: every test process runs in a home folder of its own, so no test ever
// reads or writes the real user's documents, presets or samples.

#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TemporaryHome home;
    testing::InitGoogleTest(&argc, argv);

    juce::JUCEApplicationBase::createInstance = nullptr;
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
