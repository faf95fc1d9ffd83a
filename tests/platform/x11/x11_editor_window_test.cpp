/*
 * Opens editor windows on a real X server and checks that what they show equals the pixel memory
 * they are given. The fixture's connection plays the host application, while each editor window
 * has a connection of its own, so a sync on one side says nothing about requests still queued on
 * the other. A callback supplies the pixels, from a computed pattern in some tests and from a
 * painted form in the last.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <X11/Xutil.h>

#include <vector>

#include "platform/x11/x11_editor_window.h"

namespace {

// A display for the test's own host window; the tests skip when there is no X server
// (CTest runs them again with an X server of their own).
class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = XOpenDisplay(nullptr);
        // The environment variable turns a missing display from a skip into a failure, so a run
        // that promises a server cannot pass by skipping.
        if (!host_ && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!host_) GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";
    }
    void TearDown() override {
        if (host_) XCloseDisplay(host_);
    }
    Window HostWindow(int width, int height) {
        Window w = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, width, height, 0, 0, 0);
        XMapWindow(host_, w);
        XSync(host_, False);
        return w;
    }
    int ChildCount(Window w) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(host_, w, &root, &parent, &children, &count);
        // The list is null when the window has no children, and XFree must not be given null.
        if (children) XFree(children);
        return static_cast<int>(count);
    }
    Display* host_ = nullptr;
};

// A test pattern whose colour depends on both coordinates, so a shifted or transposed copy shows
// up. Pixel (10, 4) has red 40, green 20 and blue 10 ^ 4 = 14, which makes 0x28140E. In the 64 by
// 48 surface red reaches 252 and green 235, so neither spills into its neighbour.
struct Surface {
    Surface(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = (x * 4u << 16) | (y * 5u << 8) | ((x ^ y) & 0xFF);
    }
    // The view points into the vector and copies nothing, so the surface must live as long as
    // anything that reads it. The stride is in bytes, four to a pixel.
    X11EditorWindow::Pixels View() const { return {pixels.data(), width, height, width * 4}; }
    int width, height;
    std::vector<uint32_t> pixels;
};

TEST_F(X11Test, TheWindowShowsTheSurfacePixelForPixel) {
    Window host = HostWindow(200, 150);
    Surface surface(64, 48);
    std::string error;
    auto editor = X11EditorWindow::Open(host, surface.width, surface.height, [&] { return surface.View(); }, error);
    ASSERT_TRUE(editor) << error;
    editor->Pump();
    editor->Present(0, 0, surface.width, surface.height);
    XSync(editor->Connection(), False);
    XImage* shown = XGetImage(editor->Connection(), editor->Id(), 0, 0, surface.width, surface.height, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    int mismatches = 0;
    // The mask leaves out the top byte, which a 24-bit window does not define.
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if ((XGetPixel(shown, x, y) & 0xFFFFFF) != surface.pixels[static_cast<size_t>(y) * surface.width + x]) ++mismatches;
    XDestroyImage(shown);
    EXPECT_EQ(mismatches, 0);

    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(host_, editor->Id(), &root, &parent, &children, &count);
    if (children) XFree(children);
    EXPECT_EQ(parent, host);
    XDestroyWindow(host_, host);
}

TEST_F(X11Test, OpeningAndClosingFiftyTimesLeavesNoWindow) {
    Window host = HostWindow(100, 100);
    Surface surface(32, 32);
    // The editor is destroyed at the end of each round, so every opening is paired with a closing
    // before the next one.
    for (int i = 0; i < 50; ++i) {
        std::string error;
        auto editor = X11EditorWindow::Open(host, 32, 32, [&] { return surface.View(); }, error);
        ASSERT_TRUE(editor) << error;
        editor->Pump();
    }
    XSync(host_, False);
    EXPECT_EQ(ChildCount(host), 0);
    XDestroyWindow(host_, host);
}

TEST_F(X11Test, AParentThatIsNoWindowIsRefused) {
    std::string error;
    // The id names no window on the server. Opening must report this through a null result and a
    // message.
    auto editor = X11EditorWindow::Open(0x7FFFFFF, 10, 10, nullptr, error);
    EXPECT_FALSE(editor);
    EXPECT_FALSE(error.empty());
}

}  // namespace

#include "platform/vcl/controls/panel.h"
#include "platform/win/windows/window_surface.h"

namespace {

TEST_F(X11Test, AFormsSurfaceReachesTheXServerUnchanged) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 80, 60);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    panel->SetBevelInner(bvLowered);
    panel->Handle();
    panel->Invalidate();
    // Invalidate just marks the panel; the painting happens when its messages are pumped, and that
    // has to come before the surface is read.
    PumpWindowMessages();
    HWND top = form.Handle();
    // Asks for the surface on each call instead of keeping a pointer, and gives an empty view when
    // the form has none.
    auto source = [top] {
        WindowPixels p{};
        if (!GetWindowSurfacePixels(top, &p)) return X11EditorWindow::Pixels{};
        return X11EditorWindow::Pixels{p.data, p.width, p.height, p.strideBytes};
    };
    std::string error;
    auto editor = X11EditorWindow::Open(0, 80, 60, source, error);
    ASSERT_TRUE(editor) << error;
    editor->Pump();
    editor->Present(0, 0, 80, 60);
    XSync(editor->Connection(), False);
    XImage* shown = XGetImage(editor->Connection(), editor->Id(), 0, 0, 80, 60, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    X11EditorWindow::Pixels expected = source();
    int mismatches = 0;
    // The stride is divided by 4 to step in pixels: with 320 bytes to a row, row 2 starts at index
    // 160.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            if ((XGetPixel(shown, x, y) & 0xFFFFFF) != expected.data[y * expected.strideBytes / 4 + x]) ++mismatches;
    XDestroyImage(shown);
    EXPECT_EQ(mismatches, 0);
    // Two blank images would match as well, so one known pixel shows that the form was really
    // painted.
    EXPECT_EQ(expected.data[0], 0xFFFFFFu) << "the panel's bevel was drawn";
}

}  // namespace
