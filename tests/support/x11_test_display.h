#pragma once
// The test's own connection to the X server, for XTest input.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

// In a test or a fixture's SetUp: opens the connection into `display`. Without a server the test
// fails when the virtual X server is required (BROVANTA_X11_REQUIRED) and is skipped otherwise;
// a server without the XTest extension skips it.
#define OPEN_XTEST_DISPLAY(display)                                                                          \
    do {                                                                                                     \
        (display) = XOpenDisplay(nullptr);                                                                   \
        if (!(display) && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached"; \
        if (!(display)) GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";                      \
        int eventBase_, errorBase_, major_, minor_;                                                          \
        if (!XTestQueryExtension((display), &eventBase_, &errorBase_, &major_, &minor_))                     \
            GTEST_SKIP() << "no XTest extension";                                                            \
    } while (0)
