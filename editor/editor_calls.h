#pragma once
// The host's calls into the editors, counted per user-interface thread. While a thread is in
// one (open, idle or close of any instance's editor) it may pump the windows of every editor
// it shows; between its calls it runs none of their code. A host may close a plug-in from
// another thread meanwhile, and the editor's windows must still go on their own thread:
// HandOver gives the thread the work to do, at the end of the call under way or at the start
// of its next call, before that pumps anything, or between two rounds of a modal loop that
// works for another editor.
//
// A box, menu or dialog that waits for the user inside a call lets the host's other threads go
// ahead between two rounds of its loop: the call's pass over the forms is broken off
// (shown_model.h), its library turns are passed on (library_turn.h), and the closes handed over
// for editors whose code is not under way are done. Work that holds the sample reads' gate or a
// library turn of its own (a restore on this thread) keeps its rounds closed.
//
// Threads: vEditorCall on the user-interface thread that makes the call; HandOver on any
// other thread.
#include <functional>
#include <thread>

#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/system/win_types.h"

// One call of the host into an editor, on the calling thread. The outermost call of a thread
// does the work handed to the thread, first at its start and then at its end, and serves the
// rounds of the modal loops within it.
class vEditorCall {
public:
    vEditorCall();
    ~vEditorCall();
    vEditorCall(const vEditorCall&) = delete;
    vEditorCall& operator=(const vEditorCall&) = delete;

private:
    bool outermost_;
    TModalRoundHook roundsBefore_;
};

namespace vEditorCalls {

// While `thread` is in a call: its modal loops that belong to `form` (modal_loop.h; null: all of
// them) end (a dialog is cancelled, a menu chooses nothing), `there` runs on it at the next round
// of a modal loop while no work of `form`'s is under way there (never for a null form), else at
// the end of the call, and HandOver returns after that; the loops of other forms run on. Else
// `here` runs at once on the calling thread while `thread` is kept out of its calls, and what it
// returns runs at the start of `thread`'s next call; HandOver does not wait for that, which may
// never come.
void HandOver(std::thread::id thread, HWND form, const std::function<void()>& there,
              const std::function<std::function<void()>()>& here);

}  // namespace vEditorCalls
