// Entry point for the window tests: the editor on a real X display (Xvfb when run by ctest).
// Without a display every test skips.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace
{
// A test window may provoke X errors the framework's handlers would end the program on.
int ignoreXError (::Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char** argv)
{
    // Before any other X call: the framework reaches the display from more than one thread.
    XInitThreads();
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;

    // The framework opens the display and installs its handlers with the desktop.
    juce::Desktop::getInstance().getDisplays();
    XSetErrorHandler (ignoreXError);
    return RUN_ALL_TESTS();
}
