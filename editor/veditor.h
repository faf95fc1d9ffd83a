#pragma once
// vEditor: the plug-in's VST editor object. The plug-in object creates it without a window
// and registers it with the VST base; open makes the main form (TfrmMain) and shows it in
// the host's window, close stores the browser state and frees the form.
//
// Threads: created and deleted with the plug-in object. getRect, open, idle and close come
// from the host's user-interface thread, which owns the form, its controls and the X
// connection (platform/THREADS.md). The engine's calls into the window (vEditorLink) may
// come from any other thread: each only records the request, and the next idle call serves
// it on the user-interface thread; while no form exists they are dropped. The calls that let
// go of what is about to be freed act at once when they come from the user-interface thread.
// Each of open, idle and close is one pass of the forms of its thread (vFormPass), whose windows
// its pump may run: it begins with each of them letting go of what other threads freed, and
// another thread that frees what one of them may hold waits for it.
// Each also takes the instance's library turn (vSampler::libraryTurn) for its length, so a
// restore or save of the host starts before it or after it; an idle call that finds a restore
// under way does nothing. A box, menu or dialog the call shows breaks both off between two
// rounds of its loop (editor_calls.h): the host's restores and saves go ahead there, and the
// command that showed it acts only where no restore came meanwhile (TfrmMain::AnswerStands);
// a restore into what the close question about unsaved instruments counts waits for its answer.
//
// Each of open, idle and close marks the form as what the thread works for (work_marks.h), so
// that a modal loop the call starts is known to be this editor's.
//
// A host may close the editor, or the plug-in, on a thread that is not the form's. The windows
// still go on the form's thread (editor_calls.h): when that thread is inside a call of an
// editor, this editor's modal loops end (a dialog is cancelled, a menu chooses nothing, so
// unsaved instruments are not saved; another editor's box stays up and keeps its answer) and
// the form is closed as on its own thread at the next round of another editor's modal loop, or
// else at the end of that call; close waits for that. When it is between calls, close returns at
// once: the form finishes what the user left unfinished there (TfrmMain::FinishForClose, as every
// close does, in a pass of the form's made on the closing thread) and forgets the instance, and
// its windows are destroyed at the start of that thread's next call of any editor, before
// anything is pumped; until then nothing runs them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "engine/host_interface/editor_link.h"
#include "platform/vst/aeffeditor.h"
#include "platform/win/system/win_types.h"

class AudioEffectX;
class TfrmMain;
class TWinControl;
class X11EditorHost;

class vEditor : public AEffEditor, public vEditorLink {
public:
    static constexpr VstInt16 kWidth = 800;
    static constexpr VstInt16 kHeight = 600;

    explicit vEditor(AudioEffect* effect);
    // Closes the editor first.
    ~vEditor() override;

    // The fixed 800 x 600 rectangle shared by every editor, whatever the form's size.
    bool getRect(ERect** rect) override;
    // ptr is the host's parent window (an X window id). Makes the form when there is none,
    // fills it and shows it there; a second open only takes the new parent (moving the
    // form there when it differs) and refreshes the form's handle. False when the window
    // cannot be shown (no X display): no form is kept.
    bool open(void* ptr) override;
    // Finishes what the user left unfinished (TfrmMain::FinishForClose), offers to save unsaved
    // instruments, takes the form out of the host's window, stores the browser state into the
    // plug-in's editor settings record and frees the form.
    // Nothing but the base's state without a form. From another thread, as said above.
    void close() override;
    // The engine's requests (the tracker host's unload among them), the form's idle pass, then
    // the window's input and painting.
    void idle() override;
    // The plug-in's master gain (parameter 0) set to value; the first argument is unused.
    virtual void SetGain(int unused, int value);

    // vEditorLink: recorded here, served by the next idle call.
    void ChunkRestored() override;
    void LibraryChanged() override;
    void InstrumentChosen(int32_t row, int32_t bank) override;
    void ConfigChanged() override;
    // At once on the thread that opened the form; from another thread at the next idle call
    // (the form then lets go of whatever no longer belongs to the instrument it shows).
    void InstrumentGoing(const vInstr* instr) override;
    void LibraryReloading() override;

    // The main form while the editor is open, else null.
    TfrmMain* Form() const { return mainForm_.get(); }
    // The same form as a plain control, for code that keeps the form's class out.
    TWinControl* FormControl() const;
    HWND FormHandle() const { return formHandle_; }

private:
    enum : uint32_t {
        kChunkRestored = 1,
        kLibraryChanged = 2,
        kInstrumentChosen = 4,
        kConfigChanged = 8,
        kCurvesChecked = 16,
        kActivePatCleared = 32
    };
    void Request(uint32_t request);
    // Whether the caller is the thread that opened the form, which then exists.
    bool OnFormThread() const { return accepting_.load() && std::this_thread::get_id() == formThread_; }
    void ServeEngineRequests();
    // close on the form's thread.
    void CloseHere();
    // close from another thread while the form's thread is between calls: the form finishes what
    // the user left unfinished and lets go of the instance; returns what destroys the form and its
    // window on the form's thread.
    std::function<void()> LeaveForm();
    // The new form's filling for the host: the lists, the configuration and the browser.
    void FillNewForm();

    AudioEffectX* ownerEffect_;
    ERect editorRect_{0, 0, kHeight, kWidth};
    HWND formHandle_ = nullptr;
    std::unique_ptr<TfrmMain> mainForm_;
    std::unique_ptr<X11EditorHost> window_;
    void* parent_ = nullptr;
    std::atomic<bool> accepting_{false};
    std::atomic<uint32_t> requests_{0};
    std::atomic<int32_t> chosenRow_{0};
    std::atomic<int32_t> chosenBank_{0};
    std::thread::id formThread_;  // written before accepting_ is first raised
};
