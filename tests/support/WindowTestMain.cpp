// Entry point of the tests that open real windows on an X display. JUCE treats the program as
// a standalone application (an instance factory is set, though it makes nothing), so that it
// installs its X error handlers, as a DAW's toolkit does; without them Xlib's default handler
// ends the process on the first harmless error a bare X server reports.

#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    TemporaryHome home;
    testing::InitGoogleTest(&argc, argv);

    juce::JUCEApplicationBase::createInstance = &noApplication;
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
