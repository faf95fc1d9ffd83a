/*
 * Turns the host's open, idle and close calls into the life of one main form and its X11 window,
 * and passes engine notices on to that form. The three calls work under scoped guards: the editor
 * call, the library turn and, once there is a form, its work mark and pass. Deferred notices
 * become bits in requests_, let in only while accepting_ is true; idle serves them before the
 * form's own idle work. CloseHere ends the form at once, while LeaveForm detaches it and returns
 * the function that destroys it later.
 */
#include "veditor.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "controls/images/imager.h"
#include "controls/grids/v_string_grid.h"
#include "editor_calls.h"
#include "editor/main_form/main_form.h"
#include "editor/main_form/shown_model.h"
#include "editor/object_library/object_library_form.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "platform/vst/audioeffectx.h"
#include "platform/win/windows/windows_model.h"
#include "platform/win/windows/work_marks.h"
#include "platform/x11/x11_editor_host.h"

namespace {

// ERect lists top, left, bottom, right, so the height comes before the width. getRect hands out
// its address, so it has to outlive the call.
ERect sharedRect{0, 0, vEditor::kHeight, vEditor::kWidth};

vSampler* SamplerOf(AudioEffect* effect) { return dynamic_cast<vSampler*>(effect); }

// The instance's library turn for one call into the editor; `wait` false takes it only when
// nobody holds it or waits for it. Its modal loops pass it on between their rounds.
class LibraryTurn {
public:
    LibraryTurn(AudioEffect* effect, bool wait) {
        // An effect that is no vSampler leaves hold_ empty; Taken then answers true and the editor
        // works without a turn.
        if (vSampler* sampler = SamplerOf(effect)) hold_.emplace(sampler->libraryTurn, wait);
    }
    // False while a restore or save of the host holds the turn or waits for it.
    bool Taken() const { return !hold_ || hold_->Taken(); }

private:
    std::optional<vLibraryTurn::Hold> hold_;
};

}  // namespace

vEditor::vEditor(AudioEffect* effect) : AEffEditor(effect), ownerEffect_(dynamic_cast<AudioEffectX*>(effect)) {}

vEditor::~vEditor() { close(); }

TWinControl* vEditor::FormControl() const { return mainForm_.get(); }

bool vEditor::getRect(ERect** rect) {
    if (!rect) return false;
    *rect = &sharedRect;
    return true;
}

void vEditor::FillNewForm() {
    TfrmMain& form = *mainForm_;
    vSampler* sampler = form.Sampler;
    form.InitForHost();
    if (!sampler) return;
    if (sampler->dummyForm) sampler->OnRegisteredMessage(sampler->dummyForm->msgCfgChanged, 0);
    // The bank list another instance opened first; the list this editor showed last, when
    // the record names one, takes its place.
    vLibJoiner* hub = GetLibJoiner();
    if (const AnsiString shared = hub ? hub->SharedListText() : AnsiString(); !shared.IsEmpty())
        form.ObjLib->OpenList(shared, false);
    form.ApplyConfig(sampler->formCfg, true);
    sampler->editorRefresh = true;
    if (sampler->dummyForm)
        PostMessageA(sampler->dummyForm->Handle(), sampler->dummyForm->msgIdleProcessWnd, 0, TfrmDummy::kIdleRefresh);
}

bool vEditor::open(void* ptr) {
    const vEditorCall call;
    const LibraryTurn turn(effect, true);
    AEffEditor::open(ptr);
    const bool fresh = !mainForm_;
    if (fresh) mainForm_ = std::make_unique<TfrmMain>(nullptr);
    const vFormPass pass(*mainForm_);
    if (fresh) {
        mainForm_->Sampler = SamplerOf(effect);
        FillNewForm();
        mainForm_->Imager8->SignalizeCanFileDragAccept(true);
        for (TVStringGrid* grid : {mainForm_->sgIList, mainForm_->sgPList, mainForm_->sgWList})
            grid->SignalizeCanFileDragAccept(true);
        mainForm_->Show();
    }
    const WorkMark mark(mainForm_->Handle());
    // Opening again with the same parent keeps the window; another parent drops the old window
    // first and then hosts the same form in a new one.
    if (!window_ || ptr != parent_) {
        window_.reset();
        std::string error;
        window_ = X11EditorHost::Open(reinterpret_cast<uintptr_t>(ptr), mainForm_->Handle(), error);
        if (!window_) {
            std::fprintf(stderr, "brovanta: the editor cannot open: %s\n", error.c_str());
            mainForm_.reset();
            formHandle_ = nullptr;
            AEffEditor::close();
            return false;
        }
        parent_ = ptr;
        if (ownerEffect_) ownerEffect_->sizeWindow(mainForm_->Width(), mainForm_->Height());
    }
    formHandle_ = mainForm_->Handle();
    // Other threads compare themselves with formThread_ after seeing accepting_ true, so it is
    // written only while accepting_ is false, ahead of the store below.
    if (!accepting_.load()) formThread_ = std::this_thread::get_id();
    requests_ = 0;
    accepting_ = true;
    return true;
}

void vEditor::close() {
    // Both functions handed over leave mainForm_ empty, so once either has run, the CloseHere at
    // the end only lowers accepting_ and closes the base editor.
    if (mainForm_ && std::this_thread::get_id() != formThread_)
        vEditorCalls::HandOver(
            formThread_, formHandle_,
            [this] {
                const LibraryTurn turn(effect, true);
                CloseHere();
            },
            [this] {
                // The form lets go of the model, which a restore on a third thread may be freeing.
                const LibraryTurn turn(effect, true);
                return LeaveForm();
            });
    const vEditorCall call;
    const LibraryTurn turn(effect, true);
    CloseHere();
}

void vEditor::CloseHere() {
    // Lowered before the closing steps, so that notices arriving while the save question is open
    // are dropped.
    accepting_ = false;
    if (mainForm_) {
        const WorkMark mark(mainForm_->Handle());
        const vFormPass pass(*mainForm_);
        mainForm_->FinishForClose();
        mainForm_->AskSaveUnsaved();
        window_.reset();
        if (vSampler* sampler = mainForm_->Sampler) mainForm_->StoreGuiState(sampler->formCfg);
        mainForm_.reset();
        formHandle_ = nullptr;
        parent_ = nullptr;
    }
    AEffEditor::close();
}

std::function<void()> vEditor::LeaveForm() {
    accepting_ = false;
    TfrmMain& form = *mainForm_;
    // Fetched before LeaveInstance makes the form forget the instance, since the settings are
    // stored after that.
    vSampler* sampler = form.Sampler;
    {
        // A pass of the form's, here: what other threads freed is let go of first, and they wait
        // for the closing sequence to end.
        const vFormPass pass(form);
        form.FinishForClose();
    }
    form.LeaveInstance();
    if (sampler) form.StoreGuiState(sampler->formCfg);
    // std::function demands a copyable target, so the lambda cannot hold the unique_ptrs; shared
    // pointers carry the form and window instead.
    std::shared_ptr<TfrmMain> leftForm(mainForm_.release());
    std::shared_ptr<X11EditorHost> leftWindow(window_.release());
    formHandle_ = nullptr;
    parent_ = nullptr;
    return [leftForm, leftWindow]() mutable {
        leftForm->LetGoOfFreed();
        leftWindow.reset();
        leftForm.reset();
    };
}

void vEditor::idle() {
    const vEditorCall call;
    if (!mainForm_) return;
    const LibraryTurn turn(effect, false);
    // Pending bits stay in requests_ for a later idle call.
    if (!turn.Taken()) return;
    const WorkMark mark(mainForm_->Handle());
    const vFormPass pass(*mainForm_);
    if (vSampler* sampler = SamplerOf(effect)) sampler->TakeWantedUnload();
    ServeEngineRequests();
    mainForm_->EditorIdle();
    if (window_) window_->Idle();
}

void vEditor::SetGain(int, int value) {
    if (effect) effect->setParameter(0, static_cast<float>(value));
}

void vEditor::Request(uint32_t request) {
    // Bits merge: two LibraryChanged calls before one idle call leave the value 2 and cause one
    // refresh.
    if (accepting_.load()) requests_.fetch_or(request);
}

void vEditor::ChunkRestored() { Request(kChunkRestored); }
void vEditor::LibraryChanged() { Request(kLibraryChanged); }
void vEditor::ConfigChanged() { Request(kConfigChanged); }

void vEditor::InstrumentGoing(const vInstr* instr) {
    if (OnFormThread()) mainForm_->ReleaseCurveOf(instr);
    else Request(kCurvesChecked);
}

void vEditor::LibraryReloading() {
    if (OnFormThread()) mainForm_->SetActivePat(nullptr);
    else Request(kActivePatCleared);
}

void vEditor::InstrumentChosen(int32_t row, int32_t bank) {
    // Both values are stored before the request bit, so the idle call that sees the bit finds
    // them; a later choice overwrites one not yet served.
    chosenRow_ = row;
    chosenBank_ = bank;
    Request(kInstrumentChosen);
}

void vEditor::ServeEngineRequests() {
    // Read and cleared in one step, so a request raised while these are being served stays for the
    // next idle call.
    const uint32_t requests = requests_.exchange(0);
    if (!requests) return;
    TfrmMain& form = *mainForm_;
    // Letting go comes ahead of the refreshes: a value of 36 (32 + 4) first clears the active pat,
    // then selects the instrument.
    if (requests & kActivePatCleared) form.SetActivePat(nullptr);
    if (requests & kCurvesChecked) form.RefreshProfileAndFilter();
    if (requests & kChunkRestored) {
        form.cbBankSelChange(&form);
        // The shown instrument's unread waves come from the hub's worker; a later idle pass
        // shows them.
        form.RequestUnreadWaves(false);
    }
    if (requests & kLibraryChanged) {
        form.RefreshInstrList();
        form.UpdateLibraryPanel();
    }
    if (requests & kInstrumentChosen) form.SelectInstrument(chosenRow_.load(), chosenBank_.load());
    if ((requests & kConfigChanged) && form.Sampler) form.ApplyConfig(form.Sampler->formCfg);
}
