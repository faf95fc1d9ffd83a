#pragma once
// vShownModel: the main form's registration with the model's views (model_views.h). The
// instrument, samples and profile curve that the form shows may be freed by another
// instance's editor on the same library, by a chunk or by a library load; before that
// happens the form lets go of every pointer into them and shows the instrument again at
// its next idle pass, with the wave and profile the user had chosen.
//
// Threads: made and destroyed on the form's user-interface thread. A notice from another
// thread touches no control: it only asks the next idle pass to show the lists again.
#include <atomic>
#include <thread>

#include "instruments/model/model_views.h"

class TfrmMain;

class vShownModel final : public vModelView {
public:
    explicit vShownModel(TfrmMain* form);
    ~vShownModel();
    vShownModel(const vShownModel&) = delete;
    vShownModel& operator=(const vShownModel&) = delete;

    void InstrumentChanging(const vInstr* instr) override;
    void SampleGoing(const vSample* sample) override;

    // Whether the form should show its instrument again; clears the request.
    bool TakeShowAgain() { return showAgain_.exchange(false); }

private:
    bool OnFormThread() const { return std::this_thread::get_id() == formThread_; }

    TfrmMain* form_;
    const std::thread::id formThread_;
    std::atomic<bool> showAgain_{false};
};
