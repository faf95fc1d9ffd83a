#pragma once
// vShownModel: the main form's registration with the model's views (model_views.h). The
// instrument, samples and profile curve that the form shows may be freed by another
// instance's editor on the same library, by a chunk or by a library load; on the form's
// thread the form lets go of every pointer into them before that happens. A notice from
// another thread touches no control and no pointer of the form: it marks what the form
// holds as possibly freed, and the freeing thread then waits for the pass under way of the
// form's thread (vFormPass) when the form may hold what goes: a part of a library its
// instance has played from, or of one of its instance's working instruments. A call of the
// host into any editor pumps the windows of every form its thread made, so the forms of one
// thread share its passes, and each pass of the thread begins with all of them letting go. A
// box, menu or dialog that waits for the user breaks the pass off between two rounds of its
// loop (vPassBreak), so the freeing thread waits at most for the round under way.
// The form shows the instrument again at its next idle pass, with the wave and profile the user
// had chosen, when what went was part of the instrument it shows, an instrument its list shows,
// or the form let go of something; an editor that shows none of it keeps what it shows.
//
// Threads: made and destroyed on the form's user-interface thread; InstanceGone on the thread
// that closes the editor while the form's thread runs none of the form's code.
#include <atomic>
#include <memory>
#include <thread>

#include "instruments/live_edit/view_passes.h"
#include "instruments/model/model_views.h"

class TfrmMain;
class vSampler;

class vShownModel final : public vModelView {
public:
    explicit vShownModel(TfrmMain* form);
    ~vShownModel();
    vShownModel(const vShownModel&) = delete;
    vShownModel& operator=(const vShownModel&) = delete;

    void InstrumentChanging(const vInstr* instr) override;
    void SampleGoing(const vSample* sample) override;
    std::shared_ptr<const vViewPasses> Passes() const override { return passes_; }
    // What the instance has played from: its libraries and its working instruments. Until the
    // instance is named, anything.
    bool MayHold(const vInstr& instr) const override;
    // The instance whose editor shows the form; the form's thread, before the form shows any
    // of its model.
    void ShowFor(const vSampler* instance) { instance_ = instance; }
    // The instrument the form shows now, compared only: a notice from another thread about it
    // asks the form to show it again. The form's thread.
    void Shows(const vInstr* instr) { shown_ = instr; }
    // The instance goes first: no notice reaches the form from now on, and the form's next
    // look (LetGoOfFreed) lets go of everything. Any thread.
    void InstanceGone();

    // Whether the form should show its instrument again; clears the request.
    bool TakeShowAgain() { return showAgain_.exchange(false); }
    void ShowAgain() { showAgain_ = true; }
    // Whether another thread freed a part of the model since the form last looked; clears it.
    bool TakeFreed() { return freed_.exchange(false); }

private:
    friend class vFormPass;
    friend class vPassBreak;
    bool OnFormThread() const { return std::this_thread::get_id() == formThread_; }
    // shown: what goes is part of the instrument the form shows, or an instrument its lists show.
    void FreedElsewhere(bool shown);
    // Whether the instrument is in a library the form lists (its instance's own or active one);
    // until the instance is named, any. On the notifying thread, as MayHold.
    bool Lists(const vInstr& instr) const;
    // Each form of the calling thread lets go of what other threads freed: a pass begins.
    static void LetThreadGoOfFreed();

    TfrmMain* form_;
    const std::thread::id formThread_;
    const std::shared_ptr<vViewPasses> passes_;  // those of the form's thread
    std::atomic<const vSampler*> instance_{nullptr};
    std::atomic<const vInstr*> shown_{nullptr};
    std::atomic<bool> showAgain_{false};
    std::atomic<bool> freed_{false};
};

// One call of the host's user-interface thread into an editor (open, idle, close): every form
// of the thread first lets go of what other threads freed since the thread's last call, and
// until the call returns a thread that frees a part of the model one of them may hold waits.
// Nested calls, into the same editor or another, are one pass. The thread that closes the editor
// while the form's thread is kept out of its calls makes one for the form too (veditor.h): there
// the form lets go only of the zone lines' moves held for waves that went (all the closing
// sequence follows), the rest when its own thread destroys it.
class vFormPass {
public:
    explicit vFormPass(TfrmMain& form);
    ~vFormPass();
    vFormPass(const vFormPass&) = delete;
    vFormPass& operator=(const vFormPass&) = delete;

private:
    std::shared_ptr<vViewPasses> passes_;  // the form may be freed within the pass
};

// Between two rounds of a modal loop of this thread: while one lives, the pass under way is
// broken off, and the threads waiting for it go on; at its end the next pass begins with each
// form of the thread letting go of what other threads freed meanwhile. The command that showed
// the box, menu or dialog finds the forms let go of that when it goes on, and acts only where no
// restore came meanwhile (TfrmMain::AnswerStands).
class vPassBreak {
public:
    vPassBreak();
    ~vPassBreak();
    vPassBreak(const vPassBreak&) = delete;
    vPassBreak& operator=(const vPassBreak&) = delete;

private:
    std::shared_ptr<vViewPasses> passes_;
    int depth_ = 0;
};
