#pragma once
// TfrmMain: the editor's main form, built in code. It shows the active library through the
// bank selector and three lists (instruments, waves, profiles), saves and loads single items
// as files, shows the configuration and saves the changes of a folder library. The editor
// object (vEditor) makes it at every open and frees it at every close.
//
// The lists' selection is what the commands work on: CurBank and CurInstr name the slot of
// the instrument list's current row; the wave and profile lists show the instrument of the
// last ShowInstrument (the shown instrument), and their commands edit only that one, so
// that a bank switch without loading leaves nothing edited that the user does not see.
//
// Threads: the UI thread only (platform/THREADS.md), but for the closing sequence
// (FinishForClose), which the thread that closes the editor runs while the form's thread is kept
// out of its calls. The engine reaches the form only through its editor object, which serves those
// calls at its idle call.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "editor/main_form/asked_model.h"
#include "foundation/dual_list.h"
#include "foundation/obj_list.h"
#include "editor/keyboard/note_key_map.h"
#include "instruments/model/instr.h"
#include "instruments/wave_edit/wave_commands.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/combo_box.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/controls/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/vcl/core/wide_string.h"
#include "platform/win/input/lost_characters.h"

class TAnnotationTool;
class TBitmap;
class TCanvas;
class TChartAxis;
class TChartExt;
class TColorBandTool;
class TImager;
class TImageList;
class TKnob;
class TTimer;
class TKnobParamValueHolder;
class TVStringGrid;
class TfrmCurveEd;
class TfrmFFT;
struct vToolBarFaces;
class TfrmKeyb;
class TfrmObjLib;
class vMainCore;
class vWaveCore;
class vParamCurve;
class vSample;
class vSampler;
class vShownModel;
class vWSPat;
struct vWaveView;
class vInstrLibrary;
class vLibObjRec;
class vObjGroup;
class xFile;
struct FormCfgRecord;
struct TRect;
struct TSearchRec;

class TfrmMain : public TForm {
public:
    using vProf = vInstr::vProf;

    explicit TfrmMain(TComponent* AOwner);
    ~TfrmMain() override;
    AnsiString ClassName() const override { return "TfrmMain"; }

    // Life cycle (main_form.cpp).
    // The first filling after the engine is set: the form named the instance's (vShownModel), the
    // "Wave" tab, the lists, row 0 of bank 0, and the Save button lit for instruments left unsaved.
    void InitForHost();
    void FocusIfPossible();
    void FormDestroy(TObject* Sender);
    // A control of the form by its name, anywhere below the form; null when none.
    TComponent* FindByName(const AnsiString& name) const;

    // The lists (lists/).
    void InitItemLists();
    void UpdateRowLabels();
    void cbBankSelChange(TObject* Sender);
    void FillInstrNames();
    void FillWaveAndProfileNames(bool profiles, bool waves);
    void ShowInstrument(int row, bool force);
    void SelectInstrument(int row, int bank);
    vInstr* GetCurrentInstr() const;
    // The instrument the wave and profile lists show, while it still stands where it was
    // shown from; else null.
    vInstr* GetShownInstr() const;
    vSample* GetCurrentSample() const;
    vProf* GetCurrentProfile() const;
    void RefreshInstrList();
    // The lists and panels of the shown instrument filled again, the chosen wave and
    // profile kept; the instrument now at the shown place when another took it.
    void ShowInstrumentAgain();
    // Before a part of the model is freed (shown_model.h): every pointer of the form into
    // it is dropped. True when the form showed it and should show its instrument again.
    bool LetGoOfInstrument(const vInstr* instr);
    bool LetGoOfSample(const vSample* sample);
    // At the start of a pass (vFormPass), after another thread freed a part of the model:
    // every pointer of the form that the shown instrument's tables no longer hold is dropped.
    void LetGoOfFreed();
    // The zone lines' moves held back for waves no instrument the lists show holds any more are
    // dropped, unwritten (compared only); those of an instrument shown before stay. Touches no
    // window.
    void ForgetHeldZoneLinesOfGoneWaves();
    // The instance goes before the form (its editor closed from another thread while the
    // form's thread was between calls): the form hears the model no more, the shown samples
    // forget its zone rectangles, and Sampler is null; LetGoOfFreed then drops every pointer
    // into the model. Touches no window; the form's thread runs none of its code meanwhile.
    void LeaveInstance();
    bool CheckWaveFile(const AnsiString& path);
    // A file (or, with an empty path, the source) into a slot of the shown instrument; a
    // named file that gives nothing leaves the slot as it was and is reported.
    vSample* LoadWaveToSlot(int index, const AnsiString& path, bool refresh, xFile* source);
    vProf* LoadProfileToSlot(int index, const AnsiString& path, bool refresh, xFile* source);
    void BuildGotoLetterMenu();
    void GotoLetterClick(TObject* Sender);
    static AnsiString GetProfileName(const vProf* profile);
    void sgIListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void sgWListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void sgPListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void sgIListDblClick(TObject* Sender);
    void sgWListDblClick(TObject* Sender);
    void sgIListGetEditText(TObject* Sender, int ACol, int ARow, AnsiString& Value);
    void sgIListSetEditText(TObject* Sender, int ACol, int ARow, const AnsiString& Value);
    void sgIListMiscChanged(TVStringGrid* Sender, unsigned char& item);
    void sgWListMiscChanged(TVStringGrid* Sender, unsigned char& item);
    void sgPListMiscChanged(TVStringGrid* Sender, unsigned char& item);
    void sgIListEnter(TObject* Sender);
    void sgWListEnter(TObject* Sender);
    void sgPListEnter(TObject* Sender);
    void pcItemsChange(TObject* Sender);
    void miEditINameClick(TObject* Sender);
    void miEditWNameClick(TObject* Sender);
    void miEditProfNameClick(TObject* Sender);
    void miCreateNewInstrClick(TObject* Sender);
    void miDelInstrClick(TObject* Sender);
    void miCreateProfClick(TObject* Sender);
    void miDelProfClick(TObject* Sender);
    void miOpenWaveClick(TObject* Sender);
    void miDelWaveClick(TObject* Sender);
    void sgIListNotifyAcceptFiles(TVStringGrid* Sender, POINT pt, FOBJLIST<WideString>& names);
    void miOptimizememoryClick(TObject* Sender);

    // The item clipboards (clipboard/): the lists' cut, copy and paste.
    void CopyInstruments(bool cut);
    // Whether the waves were copied (and with cut, taken out).
    bool CopyWaves(bool cut);
    void CopyProfiles(bool cut);
    void PasteInstruments();
    void PasteWaves();
    void PasteProfiles();
    void miCutIClick(TObject* Sender);
    void miCopyIClick(TObject* Sender);
    void miPasteIClick(TObject* Sender);
    void miCutWClick(TObject* Sender);
    void miCopyWClick(TObject* Sender);
    void miPasteWClick(TObject* Sender);
    void miCutPClick(TObject* Sender);
    void miCopyPClick(TObject* Sender);
    void miPastePClick(TObject* Sender);

    // Dragging items from the lists onto the list browser (drag_items/): Ctrl with the left
    // button starts it; the drop saves the items beside the entry under the drop point.
    void HookListDrags();
    void sgWListMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ObjLibDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ObjLibDragDrop(TObject* Sender, TObject* Source, int X, int Y);

    // Item files and dialogs (item_files/).
    void SetInstrModified(bool instrument, bool waves);
    // Whether the file was written (false when the dialog was cancelled, or the wave's data
    // could not be read from its library file, which is reported).
    bool SaveWaveDialog(vSample* sample);
    // 1 when the file replaced the row's instrument; a file that gives none is reported.
    int LoadFileAsInstr(const AnsiString& path, bool fromListText = false);
    AnsiString GetRenderedFileName() const;
    void miSaveInstrClick(TObject* Sender);
    void miSavePClick(TObject* Sender);
    void miSaveWClick(TObject* Sender);
    void miOpenProfClick(TObject* Sender);
    void sgPListDblClick(TObject* Sender);
    void miCreatefromrendered1Click(TObject* Sender);
    void miCreatefromrenderedWClick(TObject* Sender);
    void sgWListNotifyAcceptFiles(TVStringGrid* Sender, POINT pt, FOBJLIST<WideString>& names);
    void sgPListGetEditText(TObject* Sender, int ACol, int ARow, AnsiString& Value);
    void sgPListSetEditText(TObject* Sender, int ACol, int ARow, const AnsiString& Value);
    void sgWListGetEditText(TObject* Sender, int ACol, int ARow, AnsiString& Value);
    void sgWListSetEditText(TObject* Sender, int ACol, int ARow, const AnsiString& Value);
    // The list browser's description of a file it offers.
    void DescribeLibraryItem(TObject* Sender, const AnsiString& path, const TSearchRec& found,
                             bool& accept, AnsiString& info, AnsiString& displayName);

    // Settings (settings/).
    // openingRun: the run of open, the only one that opens the record's list (when it
    // names one) and selects its rows.
    void ApplyConfig(const FormCfgRecord& record, bool openingRun = false);
    void StoreGuiState(FormCfgRecord& record);
    // The instruments in the bank tables of the libraries the lists show (the instance's own and
    // the one it plays), each once.
    std::set<const vInstr*> ListedInstruments() const;
    int UnsavedCount() const;
    // The instruments of the shown libraries' tables with changes not saved.
    std::set<const vInstr*> UnsavedInstruments() const;
    void RefreshSaveButton();
    void AskSaveUnsaved();
    void sbSaveChangesClick(TObject* Sender);
    // Shows the list browser when hidden, hides it when shown.
    void sbShowLoaderClick(TObject* Sender);
    void DescribeKnobValue(TObject* Sender, AnsiString& text, double v);
    void knbQualityChanging(TObject* Sender, double& v);
    void cbUseLettersClick(TObject* Sender);
    void cbAutoShiftDownClick(TObject* Sender);
    void cbAutoloadToEditorClick(TObject* Sender);
    void ShowBaseToneName();
    void RefreshPropPanels();

    // The zone map chA (editor/zone_map/): one rectangle per sample of the shown instrument.
    // Empties Pats (forgetting every link into it) and makes a zone per occupied slot.
    void RebuildZoneRects();
    void RefreshZoneLabels();
    vWSPat* AddPat(vWSPat* pat, vSample* sample);
    void SelectPat(vWSPat* pat);
    void SetActivePat(vWSPat* pat) { ActivePat = pat; }
    // Empties the curve editor when it shows a curve of the instrument, which goes next.
    void ReleaseCurveOf(const vInstr* instr);
    void SelectWaveOfActivePat();
    void UpdatePatCursor(int x, int y);
    void SavePatStarts();
    void BeginPatDrag(int x, int y);
    void chAMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void chAMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void chAMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void chADblClickChart(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void chAAllowScroll(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll);

    // The keyboards (editor/keyboard/): computer keys that play notes, the list browser's
    // key, the keyboard's range buttons and its base-note marker.
    bool ListCellEditing() const;
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void NoteMarkerMoved(int& note);
    void sbShowAllOct2Click(TObject* Sender);
    void sbMainOcts2Click(TObject* Sender);
    void bbKeybButtonPress(TObject* Sender);
    // Shows or hides the keyboard panel without storing that in the settings.
    void miExtLoaderClick(TObject* Sender);
    // The lists' wheel (one row per step) and the profile list's default (lists/).
    void sgWListMouseWheelDown(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
    void sgWListMouseWheelUp(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
    void miSetdefaultprofileClick(TObject* Sender);
    vNoteKeyMap KeyMap;

    // The idle pass (main_form_idle.cpp) and the members later parts fill in.
    void EditorIdle();
    // The editor closes, by whatever road (its own close, the host's from any thread at any moment,
    // the instance's close): the names typed into open cells are kept, the list browser's changed
    // list is written, the zone lines' moves held back are written (waiting for the sample reads'
    // gate) and the shared library chosen is played, all while the model stands. Touches no
    // window: on the host's thread it runs while the form's thread is kept out of its calls, and
    // the windows go later on their own thread (veditor.h).
    void FinishForClose();
    // A zone line or a zone rectangle is being dragged: the idle pass shows nothing again
    // meanwhile, so that the drag goes on.
    bool DragUnderWay() const;
    // The zone lines' moves the sample reads' gate held back, written into their zones now,
    // waiting for the gate while one is held: every input of the user's that may start a command
    // (a press, a key, a drop, a menu's item: OnUserInput) and the editor's close come through it
    // first, so that what the editor shows is what it works on.
    void WriteHeldZoneLines();

    // Questions (asked_model.h). A command that asks the user (a box, a menu, a dialog, a name
    // typed into a list) and then acts names what the lists showed when it asked: the model as
    // the instrument list was last filled from it.
    vModelStamp ListedModel() const;
    // Whether the model still is `asked` (by default the listed one): else a box says other
    // instruments were loaded while the question was open and that `notDone` ("nothing was
    // deleted"), and the answer is false.
    bool AnswerStands(const char* notDone);
    bool AnswerStands(const vModelStamp& asked, const char* notDone);
    // The same without a box.
    bool ListedModelStands() const;

    // The instrument library panel and the list browser's entries (editor/library_panel/).
    void BuildLibraryPanel();
    // The configuration, instrument and wave property panels name themselves in a title row.
    void BuildPanelTitles();
    void UpdateLibraryPanel();
    void FillSharedLibList();
    // The link the panel's boxes and list choose becomes the instance's.
    void StoreSharedLibChoice();
    // That, and the instance plays from the library it links to.
    void LinkChosenLibrary();
    // That, and the lists show the library played.
    void ApplySharedLibChoice();
    void cbSharedLibListDropDown(TObject* Sender);
    void cbSharedLibListChange(TObject* Sender);
    void cbUseSharedLibClick(TObject* Sender);
    void cbPublicLibraryClick(TObject* Sender);
    void edLibNameChange(TObject* Sender);
    void miOpenExtBankClick(TObject* Sender);
    void sbClearLoadingsClick(TObject* Sender);
    void Loaddiskbank1Click(TObject* Sender);
    void Opendiskbasedlibrary1Click(TObject* Sender);
    // Reads the wave data not read yet of the current instrument and shows it again.
    void miLoadDelayedInstrClick(TObject* Sender);
    void ConvertalldiskbasedinstrumentsMemorybased1Click(TObject* Sender);
    // The browser's entry under preview goes into the preview instrument; without one the
    // preview is emptied.
    void PreviewLibItem(vObjGroup* group, vLibObjRec* entry);
    bool IsPreviewFocused() const;
    // Instrument `index` of bank `bank` of a bank file into the emptied target; true when
    // an instrument was copied.
    bool LoadLibraryItem(const AnsiString& file, const AnsiString& bank, vInstr* target, int index);
    void ObjLibItemSelected(TfrmObjLib* Sender, vObjGroup* group, vLibObjRec* entered, vLibObjRec* left);
    void ObjLibKeyCommand(TfrmObjLib* Sender, vObjGroup* group, vLibObjRec* entry, int shift, WORD& key, int down);
    void ObjLibOpenBank(TfrmObjLib* Sender, AnsiString& text);
    TLabel* lbCurrentBankName = nullptr;
    TSpeedButton *miOpenExtBank = nullptr, *sbClearLoadings = nullptr;
    TCheckBox *cbPublicLibrary = nullptr, *cbUseSharedLib = nullptr;
    TEdit* edLibName = nullptr;
    TComboBox* cbSharedLibList = nullptr;
    TPopupMenu* miDiskMenu = nullptr;
    std::vector<double> SharedLibIds;  // the creation ids of cbSharedLibList's items
    vObjGroup* PendingLibGroup = nullptr;
    bool PreviewLoaded = false;

    // Wave editing and undo (editor/wave_tools/): the edit menu, the buttons below the wave
    // editor, and the wave editor's Cut, Copy and Paste.
    void BuildWaveTools();
    // "Undo" disabled with the flag or without a current wave, else named after its newest record.
    void UpdateUndoCaption(bool disable);
    void CaptureWaveView(vWaveView& view);
    void RestoreWaveView(const vWaveView& view);
    void WaveEditMenuCommand(TMenuItem* item);
    void bbEditButtonPress(TObject* Sender);
    void bbUndoButtonPress(TObject* Sender);
    void bbRevButtonPress(TObject* Sender);
    void bbMaximizeVolButtonPress(TObject* Sender);
    void miInverseClick(TObject* Sender);
    void bbTrimButtonPress(TObject* Sender);
    void miFadeInClick(TObject* Sender);
    void miFadeOutClick(TObject* Sender);
    void miCreateCrossFadeLoopClick(TObject* Sender);
    TPopupMenu* popmEdit = nullptr;
    TMenuItem* miUndo = nullptr;
    TSpeedButton *bbEdit = nullptr, *bbUndo = nullptr, *bbRev = nullptr, *bbMaximizeVol = nullptr,
                 *bbTrim = nullptr;
    vWaveClipboard WaveClipboard;  // the wave editor's cut and copy

    // Pitch analysis, note shifts and the base tone (editor/pitch/).
    void BuildPitchTools();
    // The spectrum and pitch of the current wave; with display (not null) the spectrum
    // window is made when missing and its series filled. Runs only while it shows.
    void sbDoCalcFFTClick(TObject* display);
    // AutoTune: the current wave's note shift from its detected pitch.
    void sbCalcFFTClick(TObject* Sender);
    void sbShowFFTClick(TObject* Sender);
    void sbNSPrevNoteClick(TObject* Sender);
    void sbNSNextNoteClick(TObject* Sender);
    void sbNSDnOctClick(TObject* Sender);
    void sbNSUpOctClick(TObject* Sender);
    void sbIPrevNoteClick(TObject* Sender);
    void sbINextNoteClick(TObject* Sender);
    void sbIPrevOctClick(TObject* Sender);
    void sbINextOctClick(TObject* Sender);
    // The base tone: chosen in the configuration panel, sounded with note 48 every 500 ms.
    void sbBrowseToneBaseClick(TObject* Sender);
    void bbPlayBaseToneClick(TObject* Sender);
    void timerToneTestTimer(TObject* Sender);
    // Ends the base tone's doubling and its test note, touching no window (the closing sequence).
    void StopBaseTone();
    // "Clear info": the usage counters of the instance's own samples reset.
    void sbClearUsedCountClick(TObject* Sender);
    double DetectedFrequency = 0;  // Hz, 0 when nothing was detected
    TTimer* timerToneTest = nullptr;
    TSpeedButton* sbClearUsedCount = nullptr;
    TSpeedButton *sbShowFFT = nullptr, *sbNSPrevNote = nullptr, *sbNSNextNote = nullptr, *sbNSDnOct = nullptr,
                 *sbNSUpOct = nullptr, *sbIPrevNote = nullptr, *sbINextNote = nullptr, *sbIPrevOct = nullptr,
                 *sbINextOct = nullptr;

    // Audition (main_form_audition.cpp): notes played from the editor, on MIDI channel 16.
    // A negative note plays its absolute value without taking the focus.
    void AuditionNoteOn(int note, int velocity);
    void AuditionNoteOff(int note, int velocity);
    // The current instrument's unread samples asked of the hub's worker (a note asks only for
    // those it plays); the user-interface thread reads none of them itself. The wave panel
    // shows them once read (ShowReadWave); when `clicked`, the idle pass then also plays the
    // click on the piano at (AuditionX, AuditionY) again on the zone map.
    // While another thread holds the sample reads' gate, the next idle pass asks.
    void RequestUnreadWaves(bool clicked);
    // A request the gate held back: whether it came from a click; none when none waits.
    std::optional<bool> UnrequestedWaves;
    // The instrument whose waves are awaited so (ShowAuditionedWaves), null when none are.
    vInstr* AuditionedInstr = nullptr;
    int AuditionX = 0, AuditionY = 0;
    void ShowAuditionedWaves();

    // The profile panel (editor/panels/): the curve bar, the option pages, the instrument's
    // note shift.
    // The slot the panel edits: CurProf when it holds a profile, else the default profile.
    vProf* GetPanelProfile() const;
    void RefreshProfileProps();
    void ClearProfileProps();
    void RefreshFilterLabel();
    void RefreshProfileAndFilter();
    void RefreshFilterCurveButtons();
    void ShowFilterControls(bool visible);
    void ShowCurveOn(bool on);
    bool IsCurveOn() const;
    void CheckCurveMenu();
    void RefreshOptionPages();
    static void SetCheckedQuiet(TCheckBox* box, bool checked);
    // Shows a model value on a knob (clamped to its range) and on its value label (as it is),
    // and opens the knob to input; the model is left as it is.
    void SetKnobFromModel(TKnob* knob, double value);
    // A knob with nothing to show and write: at 0 (clamped to its range), its label "-", closed to
    // input. The panels' controls show and write one item: with none, they are so.
    void ShowNoKnobValue(TKnob* knob);
    // The controls of the current profile (its knobs and boxes) and the instrument's note shift,
    // from them or, without one, empty and closed to input.
    void ShowProfileControls(const vInstr* instr, const vProf* profile);
    // Moves a knob as the user does: clamped, and on a difference through the knob's changing
    // handler, which writes the model.
    void MoveKnobTo(TKnob* knob, double value);
    TLabel* KnobValueLabel(const TKnob* knob) const;
    void imgOpt1Click(TObject* Sender);
    void imgOpt2Click(TObject* Sender);
    // The instrument's default output pair: the label opens the menu of the sixteen pairs.
    void lbInstrVstChanClick(TObject* Sender);
    void N001Click(TObject* Sender);
    // Opens our home page in the desktop's browser.
    void lbGoHomeDblClick(TObject* Sender);
    static constexpr const char* kHomeAddress = "https://brovanta.example.org/";
    void sbSelectCurve2Click(TObject* Sender);
    void miVolCClick(TObject* Sender);
    void sbFilterTypeClick(TObject* Sender);
    void miFiltType1Click(TObject* Sender);
    void sbResCurve2Click(TObject* Sender);
    void bbCurveActiveClick(TObject* Sender);
    void cbCurveActiveClick(TObject* Sender);
    void cbNeedSustainClick(TObject* Sender);
    void cbRandomPanClick(TObject* Sender);
    void cbRandomPanKClick(TObject* Sender);
    void knbNoteFadeChanging(TObject* Sender, double& v);
    void knbGlideSpeedChanging(TObject* Sender, double& v);
    void knbNotePanRandOffChanging(TObject* Sender, double& v);
    void knbNotePanRandScaleChanging(TObject* Sender, double& v);
    void knbFreqShiftScaleChanging(TObject* Sender, double& v);
    void knbInstrFreqShiftChanging(TObject* Sender, double& v);
    // Tempo (editor/panels/curve_tempo.cpp).
    void SetCurveTempo(double beat);
    void CurveChanged(uint8_t kind, vParamCurve* curve, double value);
    void cbTempoSyncClick(TObject* Sender);
    void sbLockSyncClick(TObject* Sender);

    // The wave panel and the play pointers (editor/panels/).
    // Shows the current wave (GetCurrentSample), which the panel's knobs, the keyboard's base-note
    // marker and the wave editor's zone lines edit; an empty row shows none and they edit nothing.
    // The wave's own fields the editor writes are shown at once; its rate, length, channels,
    // picture, zones and spectrum, which the hub's reader may be installing, wait for the sample
    // reads' gate: while another thread holds it they show none until the next idle pass.
    void RefreshWaveProps();
    // The wave the panel showed before its data was read, compared only; null when none. Once
    // read, by whichever thread (the editor's own whole reads, the hub's worker for notes or
    // after a restore), the idle pass shows it again (ShowReadWave).
    const vSample* UnreadShownWave = nullptr;
    // The wave panel's refresh found the sample reads' gate held: the next idle pass refreshes it.
    bool WavePropsUnrefreshed = false;
    void ShowReadWave();
    void RefreshUsedCount();
    void knbWaveFreqShiftChanging(TObject* Sender, double& v);
    void knbWaveDefVolChanging(TObject* Sender, double& v);
    void knbWaveVolChanging(TObject* Sender, double& v);
    void ShowProfilePlayPointers(TChartExt* chart);
    bool GetProfilePlayPointer(int i, TRect& rect);
    void ShowWavePlayPointers(TChartExt* chart);
    bool GetWavePlayPointer(int i, TRect& rect);
    static void DrawProfilePlayPointer(TCanvas* canvas, const TRect& rect);
    static void DrawWavePlayPointer(TCanvas* canvas, const TRect& rect);

    // Panel switching and the knobs' value menu (editor/panels/).
    void sbSetupClick(TObject* Sender);
    void bbInstrPropButtonPress(TObject* Sender);
    void sbWavePropClick(TObject* Sender);
    void sbLibClick(TObject* Sender);
    void sbCloseSetupClick(TObject* Sender);
    void sbClosePropClick(TObject* Sender);
    void sbCloseWavePropClick(TObject* Sender);
    void sbCloseLibPropClick(TObject* Sender);
    void knbNoteFadeMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void popmOnTrackValPopup(TObject* Sender);
    void TrackValMenuClick(TObject* Sender);
    TMenuItem* AddValueMenuItem(const AnsiString& caption, bool newColumn);

    // State.
    vSampler* Sampler = nullptr;
    TfrmKeyb* Keyb = nullptr;
    TfrmCurveEd* CurveEd = nullptr;
    TfrmCurveEd* WaveEd = nullptr;
    TfrmFFT* Fft = nullptr;
    TfrmObjLib* ObjLib = nullptr;
    vMainCore* Core = nullptr;
    vWaveCore* WaveCore = nullptr;  // the wave editor's link to Core
    vShownModel* ShownModel = nullptr;
    int CurInstr = -1;
    int CurBank = 0;
    int CurCurveKind = 1;
    int CurProf = 0;
    int CurWave = -1;
    void* CurveInsts = nullptr;
    AnsiString EditText;
    TWinControl* LastFocused = nullptr;
    int LoadWaveOption = -1;
    bool NeedStoreGuiState = false;
    bool NeedOpenInstrRow = false;
    bool NeedZoneLabels = false;
    bool NeedLinkLibrary = false;
    bool NeedRefreshSave = false;
    vLibObjRec* PendingLibItem = nullptr;
    int ShownVoices = 0;
    int ShownTotal = 0;

    // The zone map's state.
    vDualList<vWSPat> Pats;
    vWSPat* ActivePat = nullptr;
    vWSPat* HoverPat = nullptr;
    vWSPat* MovePat = nullptr;
    vWSPat* SizePat = nullptr;
    int PatHit = 0;  // what of the zone the press grabbed (body or an edge), until the release
    int PressX = 0, PressY = 0;
    bool DragStarted = false;
    double PressKey = 0, PressVel = 0;
    bool RightPress = false;

    // The property panels' controls (editor/panels/panel_layout.cpp).
    TLabel *lbCurveName, *lbFilterType, *lbOpt1, *lbOpt2, *lbUserLoop, *lbSustain, *lbTSync, *lbRandomPan,
        *lbRandomPanK, *lbNoteFade, *lbGlideSpeed, *lbFSScale, *lbInstrFreqShift, *lbInstrVstChan, *lbWaveName,
        *lbWaveOrFreq, *lbSamCount, *lbChanCount, *lbUsedCount, *lbWaveFreqShift, *lbWaveDefVol, *lbWaveVol;
    TSpeedButton *sbSelectCurve, *sbFilterType, *sbCutoffCurve, *sbResCurve, *sbCloseSetup, *sbCloseProp,
        *sbCloseWaveProp, *sbCloseLibProp;
    TCheckBox *cbNeedUserLoop, *cbNeedSustain, *cbTempoSync, *cbRandomPan, *cbRandomPanK;
    TPopupMenu *popmFilterType, *popmOnTrackVal;
    TPopupMenu* popmTracktSel = nullptr;
    TLabel* lbGoHome = nullptr;
    TMenuItem *miVolC, *miPanning, *miPitch, *miResFilt, *miFiltType1, *miFiltType2;
    TBitmap *imgCutoffOn, *imgCutoffOff, *imgResOn, *imgResOff, *imgCurveAct, *imgCurveOff;
    std::unique_ptr<vToolBarFaces> ToolFaces;  // the tool bar's and the range buttons' pictures
    // What bbCurveActive shows: the shown curve is on.
    bool ShownCurveOn = false;

    // Containers (the layout of main_form_layout.cpp).
    TPanel *pnlKeys, *pnlK, *pnlMid, *pnlB, *pnlLK, *pnlKbdHold, *pnlMain, *pnlIList, *pnlTop, *pnlWaCu,
        *pnlHold, *pnlBHold, *pnlWv, *pnlC, *pnlOpt1, *pnlAddOpt, *pnlSetup, *pnlInstrProp, *pnlWaveProp,
        *pnlLibProp;
    TPageControl* pcItems;
    TTabSheet *tsWavs, *tsProfs;
    TVStringGrid *sgIList, *sgWList, *sgPList;
    TImageList* imgListCheckers;
    TComboBox* cbBankSel;
    TLabel *lbBank, *lbDebugInfo, *lbQuality, *lbIdealInstr;
    TChartExt* chA;
    TColorBandTool* octaveBands[5];
    // The zone map's notice that a disk-based bank is read only (off until the library panel shows it).
    TAnnotationTool* ctDiskBasedReadOnly = nullptr;
    TImager *Imager8, *imgMainImg;
    TSpeedButton *sbSaveChanges, *sbLib, *sbSetup, *bbInstrProp, *sbWaveProp, *bbKeyb, *sbShowLoader,
        *sbShowAllOct, *sbMainOcts, *sbBrowseToneBase, *bbPlayBaseTone, *bbCurveActive;
    TCheckBox *cbUseLetters, *cbAutoloadToEditor, *cbAutoShiftDown;
    TKnob *knbNoteFade, *knbGlideSpeed, *knbFreqShiftScale, *knbNotePanRandOff, *knbNotePanRandScale,
        *knbQuality, *knbInstrFreqShift, *knbWaveFreqShift, *knbWaveDefVol, *knbWaveVol;
    TPopupMenu *popmOnWS, *popmOnIList, *popmOnWList, *popmOnPList, *popmCurvesSel;
    TMenuItem* miGotoLetter;
    TOpenDialog *dlgOpenProf, *dlgOpenInstrOrWave, *dlgOpenLib, *dlgOpenWave;
    TSaveDialog *dlgSaveI, *dlgSaveP, *dlgSaveW;

private:
    // Builds the containers, controls, menus and dialogs (main_form_layout.cpp).
    void BuildLayout();
    void BuildLists();
    void BuildToolBar();
    void BuildPanels();
    void BuildMenus();
    void BuildDialogs();
    void BuildPropertyPanels();
    // An item whose command (null: none) runs only while the answer stands (AnswerStands).
    TMenuItem* AddMenuItem(TPopupMenu* menu, const AnsiString& name, const AnsiString& caption,
                           TNotifyEvent onClick);
    // The command of a menu item made so.
    TNotifyEvent MenuCommand(TNotifyEvent command);
    // The active library, or null.
    vInstrLibrary* Library() const;
    bool ValidBank(int bank) const;
    // Whether the library is a folder library on disk with a path set.
    bool IsFolderLibrary() const;
    bool HasLibraryPath() const;
    // The instrument at a row (0..127) of the instrument list, in the bank it lists; null for none.
    vInstr* ListedInstr(int row) const;
    // A list's name editor opened on the text of an item (null: an empty row): what its typing
    // renames and loses counts from now.
    void BeginCellRename(const AnsiString& text, const void* item);
    // A list's set-edit-text handler: the text typed into the row's editor renames the item the
    // row lists (rename: the name as kept) while it is the one the editor opened on (else nothing),
    // and while the model the list showed then stands (else the editor closes and a box says so,
    // once). An emptied
    // cell takes back the name it opened with, else the default name of its row, at once; a name
    // the item took already renames nothing again. When the edit ends the cell shows the name
    // kept, and a box says what the typing lost in the library's code page (item: "instrument",
    // "wave" or "profile").
    void RenameFromCell(TVStringGrid* grid, int row, const AnsiString& typed, const char* defaultPrefix,
                        const char* item, const void* listed,
                        const std::function<AnsiString(const AnsiString&)>& rename);
    // The editor closes with a list's name edit open: the item keeps the name it took from the
    // cell, and nothing renames it any more; the cell's editor goes with the form.
    void FinishListEdits();
    // Before a list's rows are filled anew: its open name edit ends unless the edited row goes on
    // listing `listedThere`, the item the edit opened on, in the model it opened on; a refresh
    // that changes neither leaves the user typing.
    void EndCellEditUnlessListed(TVStringGrid* grid, const void* listedThere);
    void OpenCellEditor(TVStringGrid* grid);
    // A box or the list of the library panel changed: the choice is stored, and applied at idle.
    void SharedLibChosen();
    void RowFromDropPoint(TVStringGrid* grid, POINT pt);
    void ChooseBank(int bank, bool showInstrument);
    void HookZoneMap();
    void ClearPats();
    // The samples of the shown instrument forget the zone rectangles.
    void UnhookPats();
    // The zone of the two-pass search at (x, y) (the active zone first), and into hit what of
    // it lies there; hit is left alone when none is found. stopAtHit: the press's search, which
    // also sets HoverPat, else the cursor feedback's.
    vWSPat* FindPatAt(int x, int y, bool stopAtHit, int& hit);

    vInstr* shownInstr_ = nullptr;  // compared only; see GetShownInstr
    // What the instrument list was last filled from (FillInstrNames); none before that.
    std::optional<vModelStamp> listedModel_;
    // The listed model when a list's name editor opened: what its typed name renames.
    std::optional<vModelStamp> renamedModel_;
    const void* renamedItem_ = nullptr;  // compared only: the item it opened on
    // The edit's last rename: the name given and the name kept.
    struct vRenamed {
        AnsiString typed, kept;
    };
    std::optional<vRenamed> renamedTo_;
    // While UpdateLibraryPanel sets the sharing boxes from the instance.
    bool showingLibraryPanel_ = false;
    // What typing or a paste into a list's name editor lost in the library's code page.
    LostCharacters typedNameLost_{"library's"};
    // Let go when the form goes: a closure the model keeps checks it first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int shownBank_ = -1;
    int shownRow_ = -1;
};
