// The main form's containers, controls, menus and dialogs, built in code. Containers keep
// the places and sizes of the editor's design (client 800 x 600); the controls inside the
// floating panels are placed by this file.
#include <utility>

#include "controls/charts/chart_ext.h"
#include "controls/images/imager.h"
#include "controls/knobs/knob.h"
#include "controls/grids/v_string_grid.h"
#include "list_pictures.h"
#include "main_form.h"
#include "tool_bar_faces.h"
#include "platform/vcl/controls/control_parts.h"
#include "platform/vcl/graphics/image_list.h"

namespace {

// The base of the other helpers. The owner goes to the constructor, and the parent is the control
// it appears on: lbDebugInfo has the form as owner and imgMainImg as parent. With alNone the
// alignment is left alone, and the caller has to place the control with SetBounds.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, TAlign align = alNone) {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    if (align != alNone) control->SetAlign(align);
    return control;
}

// `size` counts only for a docked panel, and only for the side that docking leaves open: pnlKeys
// (alBottom, 211) becomes 211 high, pnlIList (alRight, 109) becomes 109 wide. For alClient and
// alNone it is ignored, so a floating panel needs SetBounds afterwards.
TPanel* MakePanel(TComponent* owner, TWinControl* parent, const char* name, TAlign align, int size = 0) {
    TPanel* panel = Make<TPanel>(owner, parent, name, align);
    panel->SetBevelOuter(bvNone);
    panel->Caption = "";
    if (align == alBottom || align == alTop) panel->SetHeight(size);
    if (align == alLeft || align == alRight) panel->SetWidth(size);
    return panel;
}

// The default 27 x 27 fits the tool strip: the buttons there start at 2 and end at 29 within its
// width of 31, and their tops step by 32, which leaves 5 pixels between two. Buttons that get a
// picture are made with an empty caption.
TSpeedButton* MakeButton(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                         const char* hint, int left, int top, int width = 27, int height = 27) {
    TSpeedButton* button = Make<TSpeedButton>(owner, parent, name);
    button->SetCaption(caption);
    button->Hint = hint;
    button->ShowHint = true;
    button->SetBounds(left, top, width, height);
    return button;
}

// Left edge and size are fixed, so a caller gives just the row; the boxes on pnlSetup use tops 8,
// 28 and 48, 2 pixels apart at a height of 18.
TCheckBox* MakeCheck(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int top) {
    TCheckBox* box = Make<TCheckBox>(owner, parent, name);
    box->SetCaption(caption);
    box->SetBounds(8, top, 220, 18);
    return box;
}

// A label starts 120 wide and is adjusted only if its caption measures wider in its font at this
// moment. A short caption therefore keeps the full 120, and a caller with a neighbour close by has
// to narrow the label itself. A caption set later is not measured here.
TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left,
                  int top) {
    TLabel* label = Make<TLabel>(owner, parent, name);
    label->SetCaption(caption);
    label->SetBounds(left, top, 120, 16);
    if (MeasureText(*label->Font(), label->Caption()).cx > label->Width()) label->AdjustBounds();  // shows whole
    return label;
}

// Sets the same range on the knob's two values, TrackVal and KnobVal; a change of range has to
// reach both. The 40 x 40 size is only a start, since the callers turn their knobs into sliders
// and resize them.
TKnob* MakeKnob(TComponent* owner, TWinControl* parent, const char* name, double min, double max, int left,
                int top) {
    TKnob* knob = Make<TKnob>(owner, parent, name);
    knob->SetBounds(left, top, 40, 40);
    knob->TrackVal()->SetMin(min);
    knob->TrackVal()->SetMax(max);
    knob->KnobVal()->SetMin(min);
    knob->KnobVal()->SetMax(max);
    return knob;
}

// `rows` includes the fixed heading row: 129 gives 128 rows for entries, 37 gives 36. The counts
// are set before the fixed parts and the cursor column that depend on them, and CreateStateArray
// runs last, when the grid has its final dimensions.
TVStringGrid* MakeList(TComponent* owner, TWinControl* parent, const char* name, int rows) {
    TVStringGrid* grid = Make<TVStringGrid>(owner, parent, name, alClient);
    grid->SetColCount(2);
    grid->SetRowCount(rows);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetDefaultRowHeight(16);
    grid->SetGridLineWidth(0);
    // goEditing is left out on purpose of the design: cells are not editable at rest, and the idle
    // pass takes the flag away again once a cell editor has closed.
    grid->SetOptions(goRangeSelect | goDrawFocusSelected);
    // Column 0 is fixed, so the cursor starts in column 1, the one that also carries the state
    // pictures.
    grid->SetCol(1);
    grid->StateCol = 1;
    grid->DarkenCoef = -20;
    grid->AllowClipboard = false;
    grid->CreateStateArray();
    return grid;
}

}  // namespace

// Builds from the outside in, because each helper needs the parent's pointer: first the keyboard
// area at the bottom, then the main area above it, then the contents through the Build methods.
// Moving a line above the one that makes its parent would hand over a pointer that is not set yet.
void TfrmMain::BuildLayout() {
    SetColor(static_cast<TColor>(0x00D8D0C8));
    // At the design width of 800 the nested docking leaves pnlMid 694 x 131: 800 less the 106 of
    // pcItems, and 211 less the 80 of pnlB.
    pnlKeys = MakePanel(this, this, "pnlKeys", alBottom, 211);
    pcItems = Make<TPageControl>(this, pnlKeys, "pcItems", alRight);
    pcItems->SetWidth(106);
    tsWavs = Make<TTabSheet>(this, pcItems, "tsWavs");
    tsWavs->Caption = "Wave";
    tsWavs->SetPageControl(pcItems);
    tsProfs = Make<TTabSheet>(this, pcItems, "tsProfs");
    tsProfs->Caption = "Profile";
    tsProfs->SetPageControl(pcItems);
    // Attached after both sheets are in place, so adding them cannot reach pcItemsChange while the
    // rest of the form does not exist yet.
    pcItems->OnChange = [this](TObject* sender) { pcItemsChange(sender); };
    pnlK = MakePanel(this, pnlKeys, "pnlK", alClient);
    pnlB = MakePanel(this, pnlK, "pnlB", alBottom, 80);
    pnlLK = MakePanel(this, pnlB, "pnlLK", alLeft, 24);
    // Two buttons of 36 stacked at 2 and 40 end at 76, inside the 80 of pnlB. Their pictures come
    // later, from BuildToolBar.
    sbShowAllOct = MakeButton(this, pnlLK, "sbShowAllOct", "", "Show all octaves", 1, 2, 22, 36);
    sbMainOcts = MakeButton(this, pnlLK, "sbMainOcts", "", "Main octaves", 1, 40, 22, 36);
    pnlKbdHold = MakePanel(this, pnlB, "pnlKbdHold", alClient);
    pnlMid = MakePanel(this, pnlK, "pnlMid", alClient);
    chA = Make<TChartExt>(this, pnlMid, "chA", alClient);
    chA->SetBounds(0, 0, 691, 128);  // its size before pnlMid aligns it
    // The zone map: keys across, velocities up, drawn between 15 % and 85 % of the height.
    chA->BottomAxis()->SetMinMax(24, 96);
    chA->LeftAxis()->SetMinMax(0, 127);
    chA->LeftAxis()->StartPosition = 15;
    chA->LeftAxis()->EndPosition = 85;
    chA->Legend.Visible = false;
    chA->Title.Visible = false;
    chA->SetColor(clWhite);
    chA->Gradient.Visible = true;
    chA->Gradient.Direction = gdRadial;
    chA->Gradient.StartColor = TColor(14066776);
    chA->Gradient.MidColor = clSilver;
    chA->Gradient.EndColor = clWhite;
    chA->Zoom.MinimumPixels = 4;
    chA->Zoom.Pen.Color = clBlack;
    chA->Zoom.Pen.Style = psDot;
    // In not-xor mode a black pen inverts the pixels under it, and drawing the same line a second
    // time restores them, so a zoom frame can be removed without repainting the zones.
    chA->Zoom.Pen.Mode = pmNotXor;

    pnlMain = MakePanel(this, this, "pnlMain", alClient);
    pnlIList = MakePanel(this, pnlMain, "pnlIList", alRight, 109);
    // The starting width of 109 lies within these limits; a new default has to stay between 5 and
    // 300 as well.
    pnlIList->Constraints.MinWidth = 5;
    pnlIList->Constraints.MaxWidth = 300;
    pnlTop = MakePanel(this, pnlIList, "pnlTop", alTop, 24);
    lbBank = MakeLabel(this, pnlTop, "lbBank", "Bank:", 4, 4);
    // MakeLabel gave it 120, which would run under the bank selector. At 32 it ends at 36, just
    // before the selector's left edge at 38.
    lbBank->SetWidth(32);
    cbBankSel = Make<TComboBox>(this, pnlTop, "cbBankSel");
    cbBankSel->SetBounds(38, 1, 68, 22);
    cbBankSel->OnChange = [this](TObject* sender) { cbBankSelChange(sender); };
    pnlWaCu = MakePanel(this, pnlMain, "pnlWaCu", alClient);
    Imager8 = Make<TImager>(this, pnlWaCu, "Imager8", alLeft);
    Imager8->SetWidth(31);
    pnlHold = MakePanel(this, pnlWaCu, "pnlHold", alClient);
    pnlBHold = MakePanel(this, pnlHold, "pnlBHold", alClient);
    pnlC = MakePanel(this, pnlBHold, "pnlC", alBottom, 153);
    pnlOpt1 = MakePanel(this, pnlC, "pnlOpt1", alRight, 150);
    // Starts closed, with no width and hidden. The sliders BuildPanels puts on it reach to 144 (4
    // + 140, and 76 + 68), so it needs at least that width to show them whole.
    pnlAddOpt = MakePanel(this, pnlC, "pnlAddOpt", alRight, 0);
    pnlAddOpt->SetVisible(false);
    pnlWv = MakePanel(this, pnlBHold, "pnlWv", alClient);
    imgMainImg = Make<TImager>(this, pnlWv, "imgMainImg", alBottom);
    imgMainImg->SetHeight(32);
    // The strip's left end and right end; the wave tools and the curve bar lie between.
    lbDebugInfo = MakeLabel(this, imgMainImg, "lbDebugInfo", "0/0", 8, 8);
    // Ends the label at 60 and frees the strip to its right. The idle pass rewrites the caption as
    // this instance's voices and the total, for example "12/40", and only when one of the two
    // numbers changed.
    lbDebugInfo->SetWidth(52);
    lbDebugInfo->Hint = "Polyphony";
    lbGoHome = MakeLabel(this, imgMainImg, "lbGoHome", "brovanta.example.org", 510, 8);
    lbGoHome->Hint = "Double click to visit Brovanta home site";
    lbGoHome->OnDblClick = [this](TObject* s) { lbGoHomeDblClick(s); };

    // The order matters here: BuildLists makes the grids that BuildMenus attaches its menus to,
    // and both BuildToolBar and BuildPanels need the containers made above.
    BuildLists();
    BuildToolBar();
    BuildPanels();
    BuildMenus();
    BuildDialogs();
    BuildPropertyPanels();
}

// The three grids get matching sets of handlers, each a lambda that captures the form and forwards
// to its method. A new list event usually has to be added for each grid it concerns.
void TfrmMain::BuildLists() {
    // Made before the grids because the three of them share this one picture list.
    imgListCheckers = MakeListCheckers(this);
    imgListCheckers->SetName("imgListCheckers");
    sgIList = MakeList(this, pnlIList, "sgIList", 129);
    sgIList->SetColor(static_cast<TColor>(14344935));
    sgIList->FixedColor = static_cast<TColor>(11845577);
    sgWList = MakeList(this, tsWavs, "sgWList", 129);
    sgWList->SetColor(static_cast<TColor>(15327448));
    sgWList->FixedColor = static_cast<TColor>(13745837);
    sgPList = MakeList(this, tsProfs, "sgPList", 37);
    sgPList->SetColor(static_cast<TColor>(14020051));
    sgPList->FixedColor = static_cast<TColor>(10665120);
    for (TVStringGrid* grid : {sgIList, sgWList, sgPList}) grid->SetStateImages(imgListCheckers);

    sgIList->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { sgIListKeyDown(s, key, shift); };
    sgWList->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { sgWListKeyDown(s, key, shift); };
    sgPList->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { sgPListKeyDown(s, key, shift); };
    sgIList->OnDblClick = [this](TObject* s) { sgIListDblClick(s); };
    sgWList->OnDblClick = [this](TObject* s) { sgWListDblClick(s); };
    sgPList->OnDblClick = [this](TObject* s) { sgPListDblClick(s); };
    // The getter fills the text by reference when a cell editor asks for it, and the setter
    // receives what was typed. Both matter only while goEditing is switched on for the grid.
    sgIList->OnGetEditText = [this](TObject* s, int c, int r, AnsiString& v) { sgIListGetEditText(s, c, r, v); };
    sgIList->OnSetEditText = [this](TObject* s, int c, int r, const AnsiString& v) { sgIListSetEditText(s, c, r, v); };
    sgWList->OnGetEditText = [this](TObject* s, int c, int r, AnsiString& v) { sgWListGetEditText(s, c, r, v); };
    sgWList->OnSetEditText = [this](TObject* s, int c, int r, const AnsiString& v) { sgWListSetEditText(s, c, r, v); };
    sgPList->OnGetEditText = [this](TObject* s, int c, int r, AnsiString& v) { sgPListGetEditText(s, c, r, v); };
    sgPList->OnSetEditText = [this](TObject* s, int c, int r, const AnsiString& v) { sgPListSetEditText(s, c, r, v); };
    sgIList->OnMiscChanged = [this](TVStringGrid* s, unsigned char& item) { sgIListMiscChanged(s, item); };
    sgWList->OnMiscChanged = [this](TVStringGrid* s, unsigned char& item) { sgWListMiscChanged(s, item); };
    sgPList->OnMiscChanged = [this](TVStringGrid* s, unsigned char& item) { sgPListMiscChanged(s, item); };
    sgIList->OnEnter = [this](TObject* s) { sgIListEnter(s); };
    sgWList->OnEnter = [this](TObject* s) { sgWListEnter(s); };
    sgPList->OnEnter = [this](TObject* s) { sgPListEnter(s); };
    // The instrument and wave lists get a handler for dropped files here; the profile list gets
    // none.
    sgIList->OnNotifyAcceptFiles = [this](TVStringGrid* s, POINT pt, FOBJLIST<WideString>& names) {
        sgIListNotifyAcceptFiles(s, pt, names);
    };
    sgWList->OnNotifyAcceptFiles = [this](TVStringGrid* s, POINT pt, FOBJLIST<WideString>& names) {
        sgWListNotifyAcceptFiles(s, pt, names);
    };
}

void TfrmMain::BuildToolBar() {
    // Has to exist before the table below reads its bitmaps. ToolFaces keeps the owning pointers
    // and the table only borrows from them, so replacing ToolFaces would destroy the bitmaps
    // handed out here.
    ToolFaces = std::make_unique<vToolBarFaces>();
    sbSaveChanges = MakeButton(this, Imager8, "sbSaveChanges", "", "Save changes to library", 2, 4);
    // Starts disabled, as nothing has been changed yet. Code that changes that state sets
    // NeedRefreshSave, and the next idle pass calls RefreshSaveButton.
    sbSaveChanges->SetEnabled(false);
    sbSaveChanges->OnClick = [this](TObject* s) { sbSaveChangesClick(s); };
    sbLib = MakeButton(this, Imager8, "sbLib", "", "Library", 2, 36);
    sbSetup = MakeButton(this, Imager8, "sbSetup", "", "Configuration", 2, 68);
    bbInstrProp = MakeButton(this, Imager8, "bbInstrProp", "", "Instrument properties", 2, 100);
    sbWaveProp = MakeButton(this, Imager8, "sbWaveProp", "", "Wave properties", 2, 132);
    bbKeyb = MakeButton(this, Imager8, "bbKeyb", "", "Keyboard", 2, 164);
    sbShowLoader = MakeButton(this, Imager8, "sbShowLoader", "", "Instrument list", 2, 196);
    // Also covers the two octave buttons, which are not on this strip but were made in
    // BuildLayout, so this method has to run after them.
    const std::pair<TSpeedButton*, TBitmap*> faces[] = {
        {sbSaveChanges, ToolFaces->saveChanges.get()}, {sbLib, ToolFaces->library.get()},
        {sbSetup, ToolFaces->setup.get()},             {bbInstrProp, ToolFaces->instrument.get()},
        {sbWaveProp, ToolFaces->wave.get()},           {bbKeyb, ToolFaces->keyboard.get()},
        {sbShowLoader, ToolFaces->list.get()},         {sbShowAllOct, ToolFaces->allOctaves.get()},
        {sbMainOcts, ToolFaces->mainOctaves.get()}};
    for (const auto& [button, face] : faces) button->Glyph = face;
    sbShowLoader->OnClick = [this](TObject* s) { sbShowLoaderClick(s); };
    // One group that allows all up: at most one floating panel is shown.
    for (TSpeedButton* button : {sbLib, sbSetup, bbInstrProp, sbWaveProp}) {
        // Speed buttons form a group when they share a parent and a non-zero index; the number has
        // no other role here. The save, keyboard and list buttons stay outside the group and do
        // not release a pressed panel button.
        button->SetGroupIndex(23423);
        button->SetAllowAllUp(true);
    }
    sbSetup->OnClick = [this](TObject* s) { sbSetupClick(s); };
    bbInstrProp->OnClick = [this](TObject* s) { bbInstrPropButtonPress(s); };
    sbWaveProp->OnClick = [this](TObject* s) { sbWavePropClick(s); };
    sbLib->OnClick = [this](TObject* s) { sbLibClick(s); };
}

// Makes the floating panels, unaligned on pnlBHold and overlapping one another, and also the
// sliders of the docked option panels, so that one loop can give them a common look.
void TfrmMain::BuildPanels() {
    pnlSetup = MakePanel(this, pnlBHold, "pnlSetup", alNone);
    pnlSetup->SetBounds(0, 171, 300, 200);
    pnlSetup->SetBevelOuter(bvRaised);
    cbUseLetters = MakeCheck(this, pnlSetup, "cbUseLetters", "Use letters", 8);
    cbUseLetters->OnClick = [this](TObject* s) { cbUseLettersClick(s); };
    cbAutoloadToEditor = MakeCheck(this, pnlSetup, "cbAutoloadToEditor", "Auto load instrument to editor", 28);
    // Checked before the handler is attached, so setting the default does not run
    // cbAutoloadToEditorClick during construction. The cursor option below keeps the same order.
    cbAutoloadToEditor->SetChecked(true);
    cbAutoloadToEditor->OnClick = [this](TObject* s) { cbAutoloadToEditorClick(s); };
    cbAutoShiftDown = MakeCheck(this, pnlSetup, "cbAutoShiftDown", "Shift down cursor", 48);
    cbAutoShiftDown->SetChecked(true);
    cbAutoShiftDown->OnClick = [this](TObject* s) { cbAutoShiftDownClick(s); };
    MakeLabel(this, pnlSetup, "lbToneBase", "Base tone instrument:", 8, 74);
    // Empty until an instrument is named. It spans 132 to 252 and so stays clear of the browse
    // button at 256.
    lbIdealInstr = MakeLabel(this, pnlSetup, "lbIdealInstr", "", 132, 74);
    sbBrowseToneBase = MakeButton(this, pnlSetup, "sbBrowseToneBase", "...", "", 256, 70, 24, 22);
    bbPlayBaseTone = MakeButton(this, pnlSetup, "bbPlayBaseTone", "Play base tone", "", 8, 96, 120, 22);
    MakeLabel(this, pnlSetup, "lbQualityCaption", "High <- Use quality -> Low", 8, 126)->SetWidth(200);
    knbQuality = MakeKnob(this, pnlSetup, "knbQuality", 1, 256, 8, 146);
    knbQuality->SetKind(knbtpeSlider);
    knbQuality->SetWidth(200);
    // Attached after MakeKnob set the range, so those settings do not call the handler. The value
    // arrives by reference, which lets the handler change it.
    knbQuality->TrackVal()->OnValueChanging = [this](TObject* s, double& v) { knbQualityChanging(s, v); };
    lbQuality = MakeLabel(this, pnlSetup, "lbQuality", "", 216, 150);
    lbQuality->SetWidth(60);

    pnlInstrProp = MakePanel(this, pnlBHold, "pnlInstrProp", alNone);
    pnlInstrProp->SetBounds(0, 171, 300, 120);
    pnlInstrProp->SetBevelOuter(bvRaised);
    // Of the instrument sliders only knbInstrFreqShift sits on pnlInstrProp; the other five go to
    // the docked panels pnlOpt1 and pnlAddOpt.
    knbNoteFade = MakeKnob(this, pnlOpt1, "knbNoteFade", 0.02, 8, 4, 66);
    knbGlideSpeed = MakeKnob(this, pnlOpt1, "knbGlideSpeed", 0, 127, 4, 114);
    knbFreqShiftScale = MakeKnob(this, pnlAddOpt, "knbFreqShiftScale", 0.0125, 16, 4, 122);
    knbNotePanRandOff = MakeKnob(this, pnlAddOpt, "knbNotePanRandOff", -0.5, 0.5, 4, 62);
    knbNotePanRandScale = MakeKnob(this, pnlAddOpt, "knbNotePanRandScale", 0, 1, 76, 62);
    knbInstrFreqShift = MakeKnob(this, pnlInstrProp, "knbInstrFreqShift", -48, 48, 8, 28);

    pnlWaveProp = MakePanel(this, pnlBHold, "pnlWaveProp", alNone);
    pnlWaveProp->SetBounds(0, 128, 300, 220);
    pnlWaveProp->SetBevelOuter(bvRaised);
    knbWaveFreqShift = MakeKnob(this, pnlWaveProp, "knbWaveFreqShift", -48, 48, 8, 116);
    knbWaveDefVol = MakeKnob(this, pnlWaveProp, "knbWaveDefVol", 0, 1, 8, 156);
    knbWaveVol = MakeKnob(this, pnlWaveProp, "knbWaveVol", 0, 1, 8, 196);
    // knbQuality is left out because it has its own width of 200. The height of 16 is needed on
    // pnlWaveProp: the lowest slider starts at 196 and ends at 212 of 220, where the initial 40
    // would reach 236.
    for (TKnob* knob : {knbNoteFade, knbGlideSpeed, knbFreqShiftScale, knbNotePanRandOff, knbNotePanRandScale,
                        knbInstrFreqShift, knbWaveFreqShift, knbWaveDefVol, knbWaveVol}) {
        knob->SetKind(knbtpeSlider);
        knob->SetBkColor(clWhite);
        // Two sliders share a row on pnlAddOpt, so they get 68 each: the first spans 4 to 72, the
        // second starts at 76. knbFreqShiftScale has its row to itself and keeps 140 like those on
        // the other panels.
        knob->SetBounds(knob->Left(), knob->Top(), knob->Parent() == pnlAddOpt && knob != knbFreqShiftScale ? 68 : 140,
                        16);
    }

    pnlLibProp = MakePanel(this, pnlBHold, "pnlLibProp", alNone);
    pnlLibProp->SetBounds(0, 171, 300, 120);
    pnlLibProp->SetBevelOuter(bvRaised);

    bbCurveActive = MakeButton(this, pnlOpt1, "bbCurveActive", "", "Curve active", 4, 4, 20, 20);
}

// Goes through MenuCommand, so a handler given here runs only if the lists still show what the
// menu was opened on. An item whose OnClick is set directly would miss that check.
TMenuItem* TfrmMain::AddMenuItem(TPopupMenu* menu, const AnsiString& name, const AnsiString& caption,
                                 TNotifyEvent onClick) {
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->Caption = caption;
    item->OnClick = MenuCommand(std::move(onClick));
    menu->Items()->Add(item);
    return item;
}

TNotifyEvent TfrmMain::MenuCommand(TNotifyEvent command) {
    // An empty command stays empty, as for miShiftBaseNote and miGotoLetter. Wrapped, it would
    // look like a handler and then fail when called.
    if (!command) return command;
    // What the menu was opened on, as the lists showed it: a restore while the menu was up may
    // have put other instruments there.
    return [this, command = std::move(command)](TObject* sender) {
        // Asked at the click, not when the menu is built; if the answer is false the command does
        // not run at all.
        if (AnswerStands("nothing was done")) command(sender);
    };
}

// The keys named in the captions are plain text, and no shortcut is set on the items. Key presses
// reach the grids' OnKeyDown handlers instead, so a changed key has to be changed in both places.
void TfrmMain::BuildMenus() {
    popmOnWS = new TPopupMenu(this);
    popmOnWS->SetName("popmOnWS");
    AddMenuItem(popmOnWS, "miShiftBaseNote", "Shift Base Note for all waves...", nullptr);
    popmOnIList = new TPopupMenu(this);
    popmOnIList->SetName("popmOnIList");
    AddMenuItem(popmOnIList, "miCreateNewInstr", "Create", [this](TObject* s) { miCreateNewInstrClick(s); });
    AddMenuItem(popmOnIList, "miEditIName", "Edit name (F2)", [this](TObject* s) { miEditINameClick(s); });
    AddMenuItem(popmOnIList, "miDelInstr", "Delete (Ctrl+Del)", [this](TObject* s) { miDelInstrClick(s); });
    AddMenuItem(popmOnIList, "miCutI", "Cut", [this](TObject* s) { miCutIClick(s); });
    AddMenuItem(popmOnIList, "miCopyI", "Copy", [this](TObject* s) { miCopyIClick(s); });
    AddMenuItem(popmOnIList, "miPasteI", "Paste", [this](TObject* s) { miPasteIClick(s); });
    AddMenuItem(popmOnIList, "miSaveInstr", "Save to disk", [this](TObject* s) { miSaveInstrClick(s); });
    AddMenuItem(popmOnIList, "miCreatefromrendered1", "Create from rendered",
                [this](TObject* s) { miCreatefromrendered1Click(s); });
    // The one item kept in a field, so that other code can reach it after the menu is built.
    miGotoLetter = AddMenuItem(popmOnIList, "miGotoLetter", "Go to", nullptr);
    AddMenuItem(popmOnIList, "miOptimizememory", "Optimize memory (unload disk based samples)",
                [this](TObject* s) { miOptimizememoryClick(s); });
    sgIList->PopupMenu = popmOnIList;

    popmOnWList = new TPopupMenu(this);
    popmOnWList->SetName("popmOnWList");
    AddMenuItem(popmOnWList, "miOpenWave", "Open (Dbl click)", [this](TObject* s) { miOpenWaveClick(s); });
    AddMenuItem(popmOnWList, "miEditWName", "Edit name (F2)", [this](TObject* s) { miEditWNameClick(s); });
    AddMenuItem(popmOnWList, "miDelWave", "Delete (Ctrl + Del)", [this](TObject* s) { miDelWaveClick(s); });
    AddMenuItem(popmOnWList, "miCutW", "Cut (Shift + Del)", [this](TObject* s) { miCutWClick(s); });
    AddMenuItem(popmOnWList, "miCopyW", "Copy (Ctrl + Ins)", [this](TObject* s) { miCopyWClick(s); });
    AddMenuItem(popmOnWList, "miPasteW", "Paste (Shift + Ins)", [this](TObject* s) { miPasteWClick(s); });
    AddMenuItem(popmOnWList, "miSaveW", "Save", [this](TObject* s) { miSaveWClick(s); });
    AddMenuItem(popmOnWList, "miCreatefromrenderedW", "Create from rendered",
                [this](TObject* s) { miCreatefromrenderedWClick(s); });
    sgWList->PopupMenu = popmOnWList;

    popmOnPList = new TPopupMenu(this);
    popmOnPList->SetName("popmOnPList");
    AddMenuItem(popmOnPList, "miCreateProf", "Create", [this](TObject* s) { miCreateProfClick(s); });
    AddMenuItem(popmOnPList, "miEditProfName", "Edit name (F2)", [this](TObject* s) { miEditProfNameClick(s); });
    AddMenuItem(popmOnPList, "miDelProf", "Delete (Ctrl + Del)", [this](TObject* s) { miDelProfClick(s); });
    AddMenuItem(popmOnPList, "miCutP", "Cut (Shift + Del)", [this](TObject* s) { miCutPClick(s); });
    AddMenuItem(popmOnPList, "miCopyP", "Copy (Ctrl + Ins)", [this](TObject* s) { miCopyPClick(s); });
    AddMenuItem(popmOnPList, "miPasteP", "Paste (Shift + Ins)", [this](TObject* s) { miPastePClick(s); });
    AddMenuItem(popmOnPList, "miOpenProf", "Open (Dbl click)", [this](TObject* s) { miOpenProfClick(s); });
    AddMenuItem(popmOnPList, "miSaveP", "Save", [this](TObject* s) { miSavePClick(s); });
    sgPList->PopupMenu = popmOnPList;

    popmCurvesSel = new TPopupMenu(this);
    popmCurvesSel->SetName("popmCurvesSel");
}

void TfrmMain::BuildDialogs() {
    // Takes the dialog as auto*, so the same lambda returns a TSaveDialog or a TOpenDialog with
    // its own type and no cast is needed.
    auto make = [this](auto* dialog, const char* name) {
        dialog->SetName(name);
        return dialog;
    };
    constexpr TOpenOptions kSaveOptions = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    dlgSaveI = make(new TSaveDialog(this), "dlgSaveI");
    dlgSaveP = make(new TSaveDialog(this), "dlgSaveP");
    dlgSaveW = make(new TSaveDialog(this), "dlgSaveW");
    // Replaces the whole option set of the save dialogs, including the question before an existing
    // file is overwritten. The open dialogs keep their default options.
    for (TSaveDialog* dialog : {dlgSaveI, dlgSaveP, dlgSaveW}) dialog->Options = kSaveOptions;
    dlgOpenProf = make(new TOpenDialog(this), "dlgOpenProf");
    dlgOpenInstrOrWave = make(new TOpenDialog(this), "dlgOpenInstrOrWave");
    dlgOpenLib = make(new TOpenDialog(this), "dlgOpenLib");
    // Added to a name typed without an extension: "piano" becomes "piano.sf2".
    dlgOpenLib->DefaultExt = "sf2";
    // Pairs of description and patterns, separated by bars. Only the patterns select files, so a
    // new format has to be added there: the second description names two formats, while its
    // patterns accept five.
    dlgOpenLib->Filter =
        "Instrument library (*.sf2;*.dls)|*.sf2;*.dls|Mod library (*.it,*.xm...)|*.it;*.xm;*.s3m;*.mt2;*.mod";
    dlgOpenWave = make(new TOpenDialog(this), "dlgOpenWave");
    dlgOpenWave->Filter = "Wave or sample file (*.wav,*.qdis)|*.wav;*.qdis";
}
