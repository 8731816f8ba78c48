// Test entry point for suites that touch framework objects needing the message manager
// (parameters, editors, hosted plug-ins). Works without an X display.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
