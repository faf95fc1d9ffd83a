#pragma once
// A host's side of an editor window in a real X server, without the X headers (whose names
// clash with the form's): a mapped 800 x 600 parent window, and pointer and keys through
// XTest at points of the editor's window inside it.
#include <cstdlib>
#include <string>

class X11Host {
public:
    // Opens a connection and maps the parent; Available() is false without a server or XTest.
    X11Host();
    ~X11Host();
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    bool Available() const { return display_ != nullptr; }
    void* Parent() const;
    // Brings the parent above the other windows of the screen.
    void Raise();
    // A left click (twice: a double click) at a point of the editor's window.
    void Click(int x, int y, bool twice = false);
    // One key by its keysym name ("F2", "Return"), or the letters of a text, pressed and
    // released.
    void Key(const char* keysymName);
    void Type(const std::string& letters);

private:
    void* display_ = nullptr;
    unsigned long parent_ = 0;
};

// In a test: without a server or XTest the test fails when the virtual X server is required
// (BROVANTA_X11_REQUIRED) and is skipped otherwise.
#define SKIP_WITHOUT_X11_HOST(host)                                                                          \
    do {                                                                                                     \
        if ((host).Available()) break;                                                                       \
        if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";        \
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";                                      \
    } while (0)
