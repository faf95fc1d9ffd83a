#include "shown_model.h"

#include "editor/curve_editor/curve_editor_form.h"
#include "editor/zone_map/ws_pat.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "main_core.h"
#include "main_form.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace {

// The forms each user-interface thread made, and the passes they share.
struct ThreadForms {
    std::shared_ptr<vViewPasses> passes = std::make_shared<vViewPasses>();
    std::vector<vShownModel*> models;
};

struct Threads {
    std::mutex lock;
    std::map<std::thread::id, ThreadForms> forms;
};

Threads& Registry() {
    static Threads threads;
    return threads;
}

std::shared_ptr<vViewPasses> JoinThread(vShownModel* model) {
    Threads& threads = Registry();
    const std::lock_guard<std::mutex> hold(threads.lock);
    ThreadForms& mine = threads.forms[std::this_thread::get_id()];
    mine.models.push_back(model);
    return mine.passes;
}

void LeaveThread(vShownModel* model) {
    Threads& threads = Registry();
    const std::lock_guard<std::mutex> hold(threads.lock);
    const auto mine = threads.forms.find(std::this_thread::get_id());
    if (mine == threads.forms.end()) return;
    std::erase(mine->second.models, model);
    if (mine->second.models.empty()) threads.forms.erase(mine);
}

// The forms of the calling thread; only that thread destroys them.
std::vector<vShownModel*> ThreadModels() {
    Threads& threads = Registry();
    const std::lock_guard<std::mutex> hold(threads.lock);
    const auto mine = threads.forms.find(std::this_thread::get_id());
    return mine == threads.forms.end() ? std::vector<vShownModel*>{} : mine->second.models;
}

// The passes the forms of the calling thread share; none while it has no form.
std::shared_ptr<vViewPasses> ThreadPasses() {
    Threads& threads = Registry();
    const std::lock_guard<std::mutex> hold(threads.lock);
    const auto mine = threads.forms.find(std::this_thread::get_id());
    return mine == threads.forms.end() ? nullptr : mine->second.passes;
}

// Through the profile list: a profile that goes has left the table already.
bool HoldsCurve(const vInstr& instr, const vParamCurve* curve) {
    for (int32_t i = 0; i < instr.profiles.GetCount(); ++i)
        if (const vInstr::vProf* profile = instr.profiles[i])
            for (const auto& own : profile->curves)
                if (own.get() == curve) return true;
    return false;
}

// Whether the instrument's sample table holds the sample, compared only.
bool InTables(const vInstr* instr, const vSample* sample) {
    for (int32_t i = 0; instr && i < instr->SampleTableLength(); ++i)
        if (instr->GetSample(i) == sample) return true;
    return false;
}

// Drops every pointer of the form to a sample that is `gone`, comparing only; true when
// there was one.
bool DropSamples(TfrmMain& form, const std::function<bool(const vSample*)>& gone) {
    bool held = false;
    for (int i = 0; i < form.Pats.GetCount(); ++i)
        if (vWSPat* pat = form.Pats[i]; pat->Sample && gone(pat->Sample)) {
            pat->Sample = nullptr;
            held = true;
        }
    for (TfrmCurveEd* view : {form.WaveEd, form.CurveEd}) {
        if (!view) continue;
        if (view->Sample && gone(view->Sample)) {
            view->SetWave("", nullptr);
            held = true;
        }
    }
    return held;
}

}  // namespace

vShownModel::vShownModel(TfrmMain* form)
    : form_(form), formThread_(std::this_thread::get_id()), passes_(JoinThread(this)) {
    vModelViews::Add(this);
}

vShownModel::~vShownModel() {
    vModelViews::Remove(this);
    LeaveThread(this);
}

void vShownModel::InstrumentChanging(const vInstr* instr) {
    if (!OnFormThread()) FreedElsewhere(instr == shown_.load() || (instr && Lists(*instr)));
    else if (form_->LetGoOfInstrument(instr)) showAgain_ = true;
}

void vShownModel::SampleGoing(const vSample* sample) {
    // The sample lives until the notice returns; its owner is null once its instrument let go of
    // all its samples, with a notice of its own.
    if (!OnFormThread()) FreedElsewhere(sample->owner && sample->owner == shown_.load());
    else if (form_->LetGoOfSample(sample)) showAgain_ = true;
}

bool vShownModel::MayHold(const vInstr& instr) const {
    const vSampler* instance = instance_.load();
    if (!instance) return true;
    if (const vInstrLibrary* library = instr.library.load()) return instance->HasPlayedFrom(library);
    return instr.owner == instance;
}

bool vShownModel::Lists(const vInstr& instr) const {
    const vSampler* instance = instance_.load();
    if (!instance) return true;
    const vInstrLibrary* library = instr.library.load();
    return library && (library == instance->ownLibrary.get() || library == instance->activeLibrary.load());
}

void vShownModel::InstanceGone() {
    vModelViews::Remove(this);
    instance_ = nullptr;
    FreedElsewhere(true);
}

void vShownModel::LetThreadGoOfFreed() {
    for (vShownModel* model : ThreadModels()) model->form_->LetGoOfFreed();
}

void vShownModel::FreedElsewhere(bool shown) {
    // Before the freeing thread looks for a pass under way: a pass that starts after that
    // look sees the mark.
    freed_.store(true, std::memory_order_seq_cst);
    if (shown) showAgain_ = true;
}

vFormPass::vFormPass(TfrmMain& form) {
    if (!form.ShownModel) return;
    passes_ = form.ShownModel->passes_;
    // A call nested in another (a host that calls an editor from within a callback) lets the
    // outer call keep what it holds.
    if (!passes_->Enter()) return;
    // A pass made for the form on another thread (its editor closed there while the form's thread
    // is kept out of its calls) lets that form go of what was freed.
    if (form.ShownModel->OnFormThread()) vShownModel::LetThreadGoOfFreed();
    else if (form.ShownModel->freed_.load(std::memory_order_seq_cst)) form.ForgetHeldZoneLinesOfGoneWaves();
}

vFormPass::~vFormPass() {
    if (passes_) passes_->Leave();
}

vPassBreak::vPassBreak() : passes_(ThreadPasses()) {
    if (passes_) depth_ = passes_->Suspend();
}

vPassBreak::~vPassBreak() {
    if (passes_ && passes_->Resume(depth_)) vShownModel::LetThreadGoOfFreed();
}

void TfrmMain::LeaveInstance() {
    if (ShownModel) ShownModel->InstanceGone();
    UnhookPats();
    Sampler = nullptr;
}

void TfrmMain::LetGoOfFreed() {
    if (!ShownModel || !ShownModel->TakeFreed()) return;
    // What the form holds is compared with what the shown instrument's tables hold now, and
    // never followed: whatever they no longer hold may be freed already. What it let go of it
    // shows again; an editor that held nothing of what went keeps what it shows.
    const vInstr* instr = GetShownInstr();
    ForgetHeldZoneLinesOfGoneWaves();
    bool held = DropSamples(*this, [instr](const vSample* sample) { return !InTables(instr, sample); });
    if (CurveEd && CurveEd->Curve && !(instr && instr->OwnsCurve(CurveEd->Curve))) {
        CurveEd->SetCurve("", nullptr, false);
        held = true;
    }
    if (held) ShownModel->ShowAgain();
}

bool TfrmMain::LetGoOfInstrument(const vInstr* instr) {
    if (!instr) return false;
    const bool shown = instr == shownInstr_;
    vParamCurve* curve = CurveEd ? CurveEd->Curve : nullptr;
    const bool held = curve && (shown || HoldsCurve(*instr, curve));
    if (held) CurveEd->SetCurve("", nullptr, false);
    return shown || held;
}

bool TfrmMain::LetGoOfSample(const vSample* sample) {
    const auto gone = [sample](const vSample* held) { return held == sample; };
    // The Save button no longer counts a move that went.
    if (WaveEd && WaveEd->ForgetHeldZones(gone)) NeedRefreshSave = true;
    return DropSamples(*this, gone);
}

void TfrmMain::ForgetHeldZoneLinesOfGoneWaves() {
    if (!WaveEd || !WaveEd->ZonesUnwritten()) return;
    // A move held back for a wave of an instrument shown before stays while the lists hold it.
    const std::set<const vInstr*> listed = ListedInstruments();
    const bool forgot = WaveEd->ForgetHeldZones([&](const vSample* sample) {
        return std::none_of(listed.begin(), listed.end(), [&](const vInstr* instr) { return InTables(instr, sample); });
    });
    if (forgot) NeedRefreshSave = true;
}

void TfrmMain::ShowInstrumentAgain() {
    FillInstrNames();
    // Another instrument took the shown one's place: the lists show that one.
    if (!GetShownInstr() && shownRow_ >= 0 && shownBank_ == cbBankSel->ItemIndex()) {
        ShowInstrument(shownRow_, true);
        return;
    }
    const uint8_t updating = Core->Updating;
    Core->Updating = 1;
    FillWaveAndProfileNames(true, true);
    RefreshProfileAndFilter();
    RefreshWaveProps();
    Core->Updating = updating;
}
