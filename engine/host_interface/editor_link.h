#pragma once
// What the engine asks of its editor's window. The engine does not know the window: its
// editor object answers these calls, and while no window is open each call is dropped.
//
// Threads: any thread but the audio thread. Each call only records the request; the
// editor serves it at its next idle call on the user-interface thread, which owns the
// window, so no call touches a control from the thread that made it.
#include <cstdint>

class vEditorLink {
public:
    // A program or bank chunk was restored: the window shows the list again and loads
    // the delayed samples of the instrument it shows.
    virtual void ChunkRestored() = 0;
    // The library was emptied or refilled, or its sharing changed: the window refills its
    // instrument list and its library panel.
    virtual void LibraryChanged() = 0;
    // A sync command chose an instrument row (0..127) of a bank.
    virtual void InstrumentChosen(int32_t row, int32_t bank) = 0;
    // The hardware settings changed: the window shows them again.
    virtual void ConfigChanged() = 0;

protected:
    ~vEditorLink() = default;
};
