#pragma once
// vModelStamp: what a question of the editor names of the model. A host restores on a thread
// of its own between the rounds of a box, a menu or a dialog (editor_calls.h), and also between
// two keys typed into a list's name, so that after the answer the places the question named may
// hold other instruments. The stamp names the libraries an instance works on (its own, and the
// one it plays), each with how far the restores have loaded into it
// (vInstrLibrary::Restores): a command acts on what it asked about only while the stamp it asked
// with stands (TfrmMain::AnswerStands).
//
// Threads: the editor's user-interface thread.
#include <cstdint>

class vInstrLibrary;
class vSampler;

struct vModelStamp {
    const vInstrLibrary* own = nullptr;  // compared only
    uint64_t ownRestores = 0;
    const vInstrLibrary* active = nullptr;  // compared only
    uint64_t activeRestores = 0;

    // The instance's libraries now; none without one.
    static vModelStamp Of(const vSampler* instance);
    bool operator==(const vModelStamp&) const = default;
};
