#pragma once
// XTest pointer and keys for a test of the editor in a real X server, without the X headers
// (whose names clash with the form's): points of the editor window inside the host's parent
// window, or of the screen.
class X11Pointer {
public:
    // parent: the window the editor was opened in (X11Host::Parent).
    explicit X11Pointer(void* parent);
    ~X11Pointer();
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    bool Available() const { return display_ != nullptr; }
    void MoveTo(int x, int y);
    void MoveToScreen(int x, int y);
    void Button(bool down);
    // A key by its keysym name ("Control_L", "Return").
    void Key(const char* keysymName, bool down);
    // Gives the editor window the keyboard, as a window manager may on a click.
    void FocusEditor();
    // Gives the keyboard to a small window of another program's, away from the editor.
    void FocusElsewhere();

private:
    unsigned long Editor();
    void* display_ = nullptr;
    unsigned long parent_ = 0;
    unsigned long elsewhere_ = 0;
};
