// Building and tearing down a plug-in instance, in the order the rest of the system
// relies on: the hub exists before the instance asks it for a stamp and a name, the
// instance registers last and unregisters first, and the editor settings are written
// once the libraries are gone.
#include "editor_factory.h"
#include "editor_link.h"
#include "engine/rendering/floating_point.h"
#include "frm_dummy.h"
#include "engine/library/lib_joiner.h"
#include "engine/rendering/std_res.h"
#include "tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "platform/vcl/forms/forms.h"

#include <algorithm>
#include <cstring>

namespace {

// The kernel the engine starts with: 4-point cubic.
constexpr int32_t kStartResamplerMode = 2;
constexpr char kLibraryNameFormat[] = "Lib%d";

// The instance whose AppIdle the application's idle event calls.
vSampler* appIdleOwner = nullptr;

void AddWatchedVoice(void* hub, WInst* voice) { static_cast<vLibJoiner*>(hub)->AddWatchedVoice(voice); }
void RemoveWatchedVoice(void* hub, WInst* voice) { static_cast<vLibJoiner*>(hub)->RemoveWatchedVoice(voice); }

// A working instrument of the instance, empty but for its profile 0 "main".
std::unique_ptr<vInstr> NewWorkingInstrument(vSampler* owner) {
    auto instr = std::make_unique<vInstr>(owner);
    instr->GetOrCreateProfile(0, "main");
    return instr;
}

}  // namespace

vSampler::vSampler(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kProgramCount, kParameterCount) {  // 1
    // 2: the hardware settings and the empty pools have their defaults from their
    // declarations.
    hostEdition = false;

    // 3: the hidden window belongs to the hub's worker, which pumps its messages.
    vLibJoiner::Create(true);
    if (vLibJoiner* hub = GetLibJoiner()) {
        hub->RunOnWorker([this] { dummyForm = std::make_unique<TfrmDummy>(); });
        recorder.noticeSignal = &hub->workerSignal;  // the worker posts the recorder's notices
    }
    sampleRate = 44100;
    tickFactor = 1.0f;
    std::fill(std::begin(freeSlotHints), std::end(freeSlotHints), kNoFreeSlot);

    resampler = std::make_unique<vStdRes>();  // 4
    resampler->SetMode(kStartResamplerMode);

    voices.Resize(kVoiceCount);  // 5
    for (ObjArray<vCurveInst>& cursors : curveInsts) cursors.Resize(kVoiceCount);

    ResetVoices();  // 6
    onVoiceWatched = {};  // 7
    onVoiceUnwatched = {};

    // 8: the own fields, the recorder and the arrays have their initial values from their
    // declarations.

    // 9: the application's idle event runs this instance's (empty) handler; the instance
    // that set it takes it back when it goes (see the destructor).
    Application->OnIdle = [this](TObject* sender, bool& done) { AppIdle(sender, done); };
    appIdleOwner = this;

    activeRecorder = nullptr;  // 10
    hostEdition = false;
    DetectHostEdition();
    hostWindow = nullptr;
    editorQueueCount = 0;
    baseToneDoubling = false;

    if (vLibJoiner* hub = GetLibJoiner())  // 11
        hub->RunOnWorker([this] { dummyForm->ownerInstance = this; });
    editorRefresh = true;

    ownLibrary = std::make_unique<vInstrLibrary>(this);  // 12
    activeLibrary = ownLibrary.get();
    playedFrom.push_back(ownLibrary.get());

    MaskFloatingPointTraps();  // 13

    TransferFormCfg(kFormCfgValueName, formCfg, false);  // 14
    if (formCfg.size == 0) formCfg = FormCfgRecord{};

    vLibJoiner::Create(true);  // 15
    if (vLibJoiner* hub = GetLibJoiner()) {
        bankHeader.instanceId = hub->NewInstanceId();
        qx name;
        hub->NewLibraryName(kLibraryNameFormat, name);
        std::memset(bankHeader.libraryName, 0, sizeof bankHeader.libraryName);
        std::memcpy(bankHeader.libraryName, name.c_str() ? name.c_str() : "",
                    std::min<size_t>(static_cast<size_t>(name.GetLength()), sizeof bankHeader.libraryName - 1));
    }

    LoadHardSet();  // 16

    masterGain = 1.0f;  // 17
    pitchShift = 0.0f;
    for (VstInt32 i = 0; i < kParameterCount; ++i) hostParameters[i].store(i == 0 ? masterGain : 0.5f);

    setNumInputs(kInputCount);  // 18
    setNumOutputs(kOutputCount);
    setUniqueID(kUniqueId);
    hasVu();
    isSynth();
    canMono();
    programsAreChunks();
    canProcessReplacing();

    BuildTables();  // 19

    editor = NewEditor(this);  // 20
    editorLink = dynamic_cast<vEditorLink*>(editor);
    setEditor(editor);         // 21

    eventsInBlock = false;  // 22

    channels.Resize(kChannelCount);  // 23
    for (int32_t i = 0; i < kChannelCount; ++i) {
        vWChanel& channel = channels.data[i];
        channel.owner = this;
        channel.number = i;
        channel.ResetControllers();
    }

    activeVoices.Resize(kActiveVoiceEntries);  // 24
    voiceListDirty = 0;
    activeVoiceCount = 0;
    blockCounter = 0;

    previewInstr = NewWorkingInstrument(this);  // 25
    baseToneInstr = NewWorkingInstrument(this);

    editorQueue.Resize(kEditorQueueSize);  // 26

    if (vLibJoiner* hub = GetLibJoiner()) {  // 27
        hub->RegisterInstance(this);
        onVoiceWatched = {AddWatchedVoice, hub};
        onVoiceUnwatched = {RemoveWatchedVoice, hub};
    }

    needIdle();  // 28
}

vSampler::~vSampler() {
    // The editor closes first: it may still ask to save the library's changes, and what
    // its browser showed reaches the settings record written below.
    if (editor) editor->close();
    if (appIdleOwner == this) {
        Application->OnIdle = nullptr;
        appIdleOwner = nullptr;
    }
    if (vLibJoiner* hub = GetLibJoiner()) {  // 1
        // The hidden window goes on the thread it belongs to; no message of it runs later.
        hub->RunOnWorker([this] { dummyForm.reset(); });
        hub->UnregisterInstance(this);
        if (hub->SumVoices() == 0) vLibJoiner::Create(false);
    }

    ownLibrary.reset();  // 2

    TransferFormCfg(kFormCfgValueName, formCfg, true);  // 3

    previewInstr.reset();  // 4
    baseToneInstr.reset();

    setEditor(nullptr);  // 5
    editorLink = nullptr;
    delete editor;
    editor = nullptr;

    // 6 and 7: the members in the reverse of their declaration order, then the vSampConfig
    // part; 8: the VST base.
}

AudioEffect* NewSamplerInstance(audioMasterCallback audioMaster) { return new vSampler(audioMaster); }

void vSampler::AppIdle(TObject*, bool&) {}
