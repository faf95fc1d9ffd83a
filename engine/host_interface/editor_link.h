#pragma once
// What the engine asks of its editor's window. The engine does not know the window: its
// editor object answers these calls, and while no window is open each call is dropped.
//
// Threads: any thread but the audio thread. Each call only records the request; the
// editor serves it at its next idle call on the user-interface thread, which owns the
// window, so no call touches a control from the thread that made it.
#include <cstdint>

class vInstr;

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
    // The instrument's voices end because it is emptied or freed next: the window lets go of
    // a curve of it that its curve editor shows. Called on the user-interface thread, this is
    // done before the call returns.
    virtual void InstrumentGoing(const vInstr* instr) = 0;
    // The library is loaded again from the start-up path: the window lets go of its active
    // zone rectangle. Done before the call returns on the user-interface thread.
    virtual void LibraryReloading() = 0;

protected:
    ~vEditorLink() = default;
};
