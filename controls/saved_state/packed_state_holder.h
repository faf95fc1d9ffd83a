#pragma once
// vPackedStateHolder: a component whose state the configuration saver keeps as a packed
// object file of its own (stored inside the configuration file under the component's Name,
// for the "ActiveItem" mode). Controls of higher layers implement it.
//
// Threads: the UI thread.
class FPACK;

class vPackedStateHolder {
public:
    virtual ~vPackedStateHolder() = default;
    // Writes the state into an empty pack of its own; false when it cannot be written whole,
    // and the saver then keeps the state it stored before.
    virtual bool SaveStateTo(FPACK& pack) = 0;
    // Reads it back; false, and the state as it was, when the pack holds none it can take.
    virtual bool LoadStateFrom(FPACK& pack) = 0;
};
