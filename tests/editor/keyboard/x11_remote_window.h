#pragma once
// Another process's top-level window in a real X server, looked at and driven through XTest,
// kept apart from the editor's headers (Xlib's names clash with them).
#include <cstdint>
#include <string>
#include <vector>

namespace x11_remote {

// A picture as 0xRRGGBB pixels, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

class RemoteWindow {
public:
    // Opens a connection and waits up to a minute each for the window named title and for its
    // program to draw in it.
    explicit RemoteWindow(const std::string& title);
    ~RemoteWindow();
    RemoteWindow(const RemoteWindow&) = delete;
    RemoteWindow& operator=(const RemoteWindow&) = delete;

    bool HasDisplay() const { return display_ != nullptr; }
    bool HasXTest() const { return xtest_; }
    bool Found() const { return window_ != 0; }

    // Waits up to a minute until the window shows the reference picture in the rectangle (the
    // window's coordinates).
    bool WaitForPicture(const Picture& reference, int x, int y, int width, int height);
    // The left button pressed at a point of the window, and released where the pointer is.
    void Press(int x, int y);
    void Release();
    // A key by its keysym name ("z", "KP_Multiply").
    void KeyDown(const char* keysymName);
    void KeyUp(const char* keysymName);
    // Asks the window to close, as a window manager's close button does.
    void Close();

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    bool xtest_ = false;
};

}  // namespace x11_remote
