/*
 * Sets a built-in cursor through the display backend on a live X server, then reads back the
 * cursor the server is showing and compares its size, hot spot and three sample pixels with the
 * resource.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdlib>

#include "platform/win/input/cursor_resources.h"
#include "platform/x11/x11_display_backend.h"

namespace {

TEST(X11Cursor, ACompiledInCursorBecomesARealPointerShape) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    // The image read back later is the cursor shown under the pointer, so the pointer has to be
    // inside the window first.
    XWarpPointer(display, 0, window, 0, 0, 0, 0, 50, 50);
    XSync(display, False);

    const CursorResource* resource = FindCursorResource("UPDOWNTUNE");
    ASSERT_NE(resource, nullptr);
    {
        // The inner scope ends the backend before the window and the connection it was attached to
        // are closed.
        X11DisplayBackend backend;
        backend.Attach(display, window);
        backend.SetPointerShape(CursorResourceHandle(resource));
        backend.Apply();
        XSync(display, False);
        XFixesCursorImage* image = XFixesGetCursorImage(display);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, resource->width);
        EXPECT_EQ(image->height, resource->height);
        EXPECT_EQ(image->xhot, resource->hotX);
        EXPECT_EQ(image->yhot, resource->hotY);
        // XFixes gives each pixel as an unsigned long, so the mask keeps just the 32 ARGB bits.
        auto argb = [&](int x, int y) { return image->pixels[y * image->width + x] & 0xFFFFFFFFu; };
        EXPECT_EQ(argb(resource->hotX, resource->hotY), 0xFF000000u);  // ink
        EXPECT_EQ(argb(6, 0), 0xFFFFFFFFu);                             // outline
        EXPECT_EQ(argb(0, 0) >> 24, 0u);                                // left out
        XFree(image);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

}  // namespace
