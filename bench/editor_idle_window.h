#pragma once
// The host's side of the editor idle benchmark: an X connection and a mapped 800 x 600
// top-level window to be the editor's parent, kept apart from the editor's headers (Xlib's
// names clash with them).
class HostWindow {
public:
    // Available() is false without an X server.
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool Available() const { return display_ != nullptr; }
    void* Parent() const;

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};
