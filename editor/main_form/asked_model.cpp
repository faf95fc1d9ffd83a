// What the editor's questions named, and the box that says when an answer acts on nothing.
#include "asked_model.h"

#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"
#include "main_form.h"
#include "storage/system/message_boxes.h"

vModelStamp vModelStamp::Of(const vSampler* instance) {
    if (!instance) return {};
    vModelStamp stamp;
    stamp.own = instance->ownLibrary.get();
    stamp.active = instance->activeLibrary.load();
    // The counts are needed beside the pointers: a restore loads into the same library object,
    // whose address then still compares equal.
    stamp.ownRestores = vInstrLibrary::Restores(stamp.own);
    stamp.activeRestores = vInstrLibrary::Restores(stamp.active);
    return stamp;
}

// Before the first fill the present model stands in, so a check made that early always passes.
vModelStamp TfrmMain::ListedModel() const { return listedModel_ ? *listedModel_ : vModelStamp::Of(Sampler); }

bool TfrmMain::ListedModelStands() const { return ListedModel() == vModelStamp::Of(Sampler); }

bool TfrmMain::AnswerStands(const char* notDone) { return AnswerStands(ListedModel(), notDone); }

bool TfrmMain::AnswerStands(const vModelStamp& asked, const char* notDone) {
    // The stamp is taken afresh here, so call this after the answer and before acting on it.
    if (asked == vModelStamp::Of(Sampler)) return true;
    WarnMessage(AnsiString("The host loaded a bank while this question was open: ") + notDone + ".", "Warning");
    return false;
}
