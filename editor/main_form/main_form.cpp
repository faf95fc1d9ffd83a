// The main form's construction, destruction and the first filling for the host.
#include "main_form.h"

#include "editor/zone_map/ws_pat.h"

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "controls/grids/v_string_grid.h"
#include "main_core.h"
#include "shown_model.h"
#include "tool_bar_faces.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/object_library/object_library_form.h"
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"
#include "platform/chart/chart_tools.h"
#include "platform/win/system/shell_execute.h"

// The steps depend on each other: the layout makes the panels, lists and dialogs that the later
// lines fill, and Core has to exist before the two editors are linked to it. Moving a step up can
// hand it a pointer not set yet.
TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmMain");
    SetBorderStyle(bsNone);
    KeyPreview = true;
    BuildLayout();  // 1
    Core = new vMainCore(this);  // 2
    ShownModel = new vShownModel(this);
    OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
    // Every command starts from what the user sees: a zone line's move the sample reads' gate held
    // back is in its zone before any input of the user's reaches a control or a menu of the form.
    OnUserInput = [this](TObject*) { WriteHeldZoneLines(); };

    SetBounds(0, 0, 800, 600);  // 5
    Keyb = new TfrmKeyb(this);
    Keyb->SetParent(pnlKbdHold);
    Keyb->SetAlign(alClient);
    Keyb->SetVisible(true);
    Keyb->LinkedChart = chA;
    Keyb->FollowLinked = true;
    Keyb->OnNoteOn = [this](int note, int velocity) { AuditionNoteOn(note, velocity); };
    Keyb->OnNoteOff = [this](int note, int velocity) { AuditionNoteOff(note, velocity); };
    Keyb->OnMarkerMoved = [this](int& note) { NoteMarkerMoved(note); };
    OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyUp = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyUp(s, key, shift); };
    sbShowAllOct->OnClick = [this](TObject* s) { sbShowAllOct2Click(s); };
    sbMainOcts->OnClick = [this](TObject* s) { sbMainOcts2Click(s); };
    bbKeyb->OnClick = [this](TObject* s) { bbKeybButtonPress(s); };
    // The three lists share one pair of wheel handlers, which learn the list from the sender.
    for (TVStringGrid* grid : {sgIList, sgWList, sgPList}) {
        grid->OnMouseWheelDown = [this](TObject* s, TShiftState sh, TPoint p, bool& done) {
            sgWListMouseWheelDown(s, sh, p, done);
        };
        grid->OnMouseWheelUp = [this](TObject* s, TShiftState sh, TPoint p, bool& done) {
            sgWListMouseWheelUp(s, sh, p, done);
        };
    }
    AddMenuItem(popmOnPList, "miSetdefaultprofile", "Set default profile",
                [this](TObject* s) { miSetdefaultprofileClick(s); });

    CurveEd = new TfrmCurveEd(this);  // 6
    CurveEd->SetName("CurveEd");
    CurveEd->SetParent(pnlC);
    CurveEd->SetAlign(alClient);
    CurveEd->PrepareCurveMode();
    CurveEd->SetVisible(true);
    CurveEd->OnFocusRequest = [this] { FocusIfPossible(); };
    CurveEd->Core = Core;
    // Three callbacks: the first gives a pointer's place, the second draws it, the third shows the
    // pointers of a chart. The place is handed over as left, top, width and height, so a rectangle
    // from 10 to 14 across gives x 10 and w 4; false means there is no pointer with that id.
    CurveEd->SetupPlayPointers(
        [this](TObject*, int id, int* x, int* y, int, int, int* w, int* h) {
            TRect rect;
            if (!GetProfilePlayPointer(id, rect)) return false;
            *x = rect.Left, *y = rect.Top, *w = rect.Right - rect.Left, *h = rect.Bottom - rect.Top;
            return true;
        },
        [](TObject*, TCanvas* canvas, TRect* rect) { DrawProfilePlayPointer(canvas, *rect); },
        [this](TChartExt* chart) { ShowProfilePlayPointers(chart); });

    ObjLib = new TfrmObjLib(this);  // 7
    ObjLib->SetVisible(false);
    ObjLib->SetParent(pnlMid);
    ObjLib->SetAlign(alClient);
    ObjLib->lbTitle->SetCaption("Instrument list");
    ObjLib->ListExt = "QDiList";
    ObjLib->FilesTitle = "Instrument files";
    // The browser's own masks are dropped first, so that only the kinds listed here are offered.
    ObjLib->Masks.Clear();
    for (const char* mask : {"*.wav", "*.aiff", "*.qdi", "*.qdis", "*.qdip", "*.pat", "*.xi", "*.iti"})
        ObjLib->Masks.Add(mask);
    HookListDrags();

    dlgOpenProf->DefaultExt = "qdip";  // 8
    dlgOpenProf->Filter = "Profile file (*.qdip)|*.qdip";
    dlgOpenInstrOrWave->DefaultExt = "wav";
    dlgOpenInstrOrWave->Filter = "Instrument file (*.wav,*.qdi)|*.qdi;*.wav";

    WaveEd = new TfrmCurveEd(this);  // 10
    WaveEd->SetName("WaveEd");
    WaveEd->SetParent(pnlWv);
    WaveEd->SetAlign(alClient);
    WaveEd->PrepareWaveMode();
    WaveEd->SetVisible(true);
    WaveEd->OnFocusRequest = [this] { FocusIfPossible(); };
    // Holds a reference to Core, not a copy, so Core has to outlive it; FormDestroy deletes them
    // in that order.
    WaveCore = new vWaveCore(*Core);
    WaveEd->Core = WaveCore;
    WaveEd->SetupPlayPointers(
        [this](TObject*, int id, int* x, int* y, int, int, int* w, int* h) {
            TRect rect;
            if (!GetWavePlayPointer(id, rect)) return false;
            *x = rect.Left, *y = rect.Top, *w = rect.Right - rect.Left, *h = rect.Bottom - rect.Top;
            return true;
        },
        [](TObject*, TCanvas* canvas, TRect* rect) { DrawWavePlayPointer(canvas, *rect); },
        [this](TChartExt* chart) { ShowWavePlayPointers(chart); });

    // 13: every second octave of the zone map shaded.
    for (int i = 0; i < 5; ++i) {
        auto* band = new TColorBandTool(this);
        band->Axis = chA->BottomAxis();
        band->Transparency = 90;
        band->Color = clBlack;
        // Bands are 12 keys wide and start 24 apart: i = 0 shades 0 to 12, i = 1 shades 24 to 36,
        // and i = 4 ends at 108.
        band->StartValue = 24.0 * i;
        band->EndValue = 24.0 * i + 12.0;
        band->SetParentChart(chA);
        octaveBands[i] = band;
    }

    HookZoneMap();
    BuildLibraryPanel();
    BuildWaveTools();
    BuildPitchTools();
    BuildPanelTitles();
    BuildGotoLetterMenu();  // 15
    LastFocused = nullptr;  // 17
    // One handler words the values of all these knobs and tells them apart by the sender.
    for (TKnob* knob : {knbNoteFade, knbGlideSpeed, knbNotePanRandOff, knbNotePanRandScale, knbFreqShiftScale,
                        knbInstrFreqShift, knbWaveFreqShift, knbWaveDefVol, knbWaveVol, knbQuality})
        knob->TrackVal()->OnDescribeValue = [this](TObject* sender, AnsiString& text, double v) {
            DescribeKnobValue(sender, text, v);
        };
    RefreshPropPanels();  // 18
    LoadWaveOption = -1;  // 19
    dlgSaveW->DefaultExt = "qdis";
    dlgSaveW->Filter = "Sample file (*.qdis)|*.qdis|Wave file|*.wav";
    // The library, setup and instrument panels are laid on the same spot; only the position
    // changes, the sizes stay those of the layout.
    pnlLibProp->SetBounds(0, 171, pnlLibProp->Width(), pnlLibProp->Height());  // 20
    pnlSetup->SetBounds(0, 171, pnlSetup->Width(), pnlSetup->Height());
    pnlInstrProp->SetBounds(0, 171, pnlInstrProp->Width(), pnlInstrProp->Height());
    pnlWaveProp->SetBounds(0, 128, pnlWaveProp->Width(), pnlWaveProp->Height());
    if (vLibJoiner* hub = GetLibJoiner()) hub->WarnIfNoConverter();  // 21
}

// The handler runs here, while the form's members are still whole, and is then cleared so that the
// base class cannot run it a second time.
TfrmMain::~TfrmMain() {
    if (OnDestroy) OnDestroy(this);
    OnDestroy = nullptr;
}

// The order matters. alive_ goes first, so that closures kept by the model find the form gone
// before anything is freed. WaveCore goes before the Core it refers to. The keyboard and the
// editors are components owned by the form and outlive this call, so their links to the chart and
// the cores are cleared.
void TfrmMain::FormDestroy(TObject*) {
    alive_.reset();
    delete ShownModel;
    ShownModel = nullptr;
    ClearPats();
    delete WaveCore;
    WaveCore = nullptr;
    delete Core;
    Core = nullptr;
    if (Keyb) Keyb->LinkedChart = nullptr;
    if (CurveEd) CurveEd->Core = nullptr;
    if (WaveEd) WaveEd->Core = nullptr;
    for (TBitmap* picture : {imgCutoffOn, imgCutoffOff, imgResOn, imgResOff, imgCurveAct, imgCurveOff}) delete picture;
}

void TfrmMain::InitForHost() {
    // Comes before the lists are filled, so that the model already knows the form when it starts
    // to show instruments.
    if (ShownModel) ShownModel->ShowFor(Sampler);
    pcItems->SetActivePage(tsWavs);
    InitItemLists();
    // Set before the bank is chosen, so that the filling starts at the first row.
    CurInstr = 0;
    cbBankSelChange(this);
    // Edits made before this editor opened are still to be saved.
    RefreshSaveButton();
}

void TfrmMain::lbGoHomeDblClick(TObject*) { ShellExecuteA(nullptr, "open", kHomeAddress, nullptr, nullptr, 1); }

// A hidden, disabled or windowless form cannot take the focus, so the request is dropped without
// notice.
void TfrmMain::FocusIfPossible() {
    if (Visible() && Enabled() && HandleAllocated()) SetFocus();
}

namespace {

// Searches depth first along ownership, not along the parent windows: a component is compared
// before those it owns, and these before its next sibling. With a name used twice the first one
// met wins. The owner itself is not compared.
TComponent* FindBelow(const TComponent* owner, const AnsiString& name) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (component->Name() == name) return component;
        if (TComponent* found = FindBelow(component, name)) return found;
    }
    return nullptr;
}

}  // namespace

TComponent* TfrmMain::FindByName(const AnsiString& name) const { return FindBelow(this, name); }

// The pointer is loaded anew at each call and may differ between two calls, so code that tests and
// then uses it should keep one result, as ValidBank does.
vInstrLibrary* TfrmMain::Library() const { return Sampler ? Sampler->activeLibrary.load() : nullptr; }

// With 4 banks, 0 to 3 pass, and -1 and 4 fail; without a library no bank is valid.
bool TfrmMain::ValidBank(int bank) const {
    const vInstrLibrary* library = Library();
    return library && bank >= 0 && bank < library->GetBankCount();
}

bool TfrmMain::HasLibraryPath() const { return Sampler && !Sampler->LibraryPath().IsEmpty(); }

// HasLibraryPath is asked first because it also makes sure that Sampler is not null before it is
// read.
bool TfrmMain::IsFolderLibrary() const { return HasLibraryPath() && Sampler->diskLibrary; }

void TfrmMain::sbShowLoaderClick(TObject*) {
    ObjLib->SetVisible(!ObjLib->Visible());
    if (ObjLib->Visible()) ObjLib->BringToFront();  // over the chart that shares its panel
}
