/*
 * Builds the list browser's window in code, wires its events and unhooks the risky ones before it
 * goes. The constructor makes the controls, then the menus that hang on the grids, then the column
 * headers, and last sets up the filter panels and button hints, each stage leaning on those before
 * it. User input arrives through lambdas that hold the form's this pointer and forward to its
 * methods. A cell edit takes two steps: what is edited is remembered as the editor opens and
 * stored once it has closed. The filter edits take their places from the entry grid's column
 * widths.
 */
#include "object_library_form.h"

#include "side_button_faces.h"

namespace {

constexpr TColor kBarColor = 11778756, kBarBorder = 2897987, kFilterButtonsBorder = 6439737;
// kFiltBorder and kButtonsColor hold the same value but are used apart: the first borders the
// filter panel, the second fills the button column, so changing one leaves the other as it was.
constexpr TColor kFiltColor = 9674154, kFiltBorder = 10464176, kButtonsColor = 10464176, kButtonsBorder = 5993868;
constexpr TColor kGridColor = 14344935, kFixedColor = 11845577, kHintColor = 2434341;
constexpr TColor kSplitterColor = 10136502, kEntryOutColor = 7306886, kGroupOutColor = 6912385;

// The owner frees the control, so callers keep plain pointers and delete nothing. The parent is
// set before the alignment, because aligning needs a parent whose client area can be shared out.
template <class T>
T* MakeAligned(TComponent* owner, TWinControl* parent, const char* name, TAlign align) {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    control->SetAlign(align);
    return control;
}

TImager* MakePicturePanel(TComponent* owner, TWinControl* parent, const char* name, TAlign align, TColor color,
                          TColor border) {
    auto* panel = MakeAligned<TImager>(owner, parent, name, align);
    TPicture face;  // a tile of the panel's colour, framed by the border
    face.Bitmap()->SetSize(8, 8);
    // FillRect paints with the current brush, so the colour has to be set first. The rectangle's
    // right and bottom edges are exclusive: 0 to 8 covers pixels 0 to 7, the whole tile.
    face.Bitmap()->Canvas()->Brush.Color = color;
    face.Bitmap()->Canvas()->FillRect(TRect{0, 0, 8, 8});
    panel->SetPicture(&face);
    panel->SetImagerShowMode(tismTile);
    panel->SetBkColor(color);
    panel->SetBorderColor(border);
    panel->SetColor(color);
    return panel;
}

TImager* MakeImageButton(TComponent* owner, TWinControl* parent, const char* name, int top, TImage* face,
                         const char* hint) {
    auto* button = MakeAligned<TImager>(owner, parent, name, alNone);
    // 24 pixels wide at left 2 centres the button in the 28 pixel button column (2 + 24 + 2). The
    // menu button sits in another bar and sets its own bounds afterwards.
    button->SetBounds(2, top, 24, 24);
    button->SetIsButton(true);
    button->SetImagerShowMode(tismManualPos);
    // The face stays an image owned by the form and the button only refers to it, so it has to
    // live as long as the button does.
    button->SetExternalImage(face);
    button->Hint = hint;
    button->ShowHint = true;
    return button;
}

void StyleGrid(TVStringGrid* grid, TColor outColor) {
    grid->SetColor(kGridColor);
    grid->LineColor = clSilver;
    grid->DarkenCoef = -20;
    grid->SetInsertionLinePos(-2);
    grid->OutCellColor = outColor;
    grid->AllowClipboard = false;  // Ctrl+Insert and Shift+Insert are the browser's own
}

void StyleEdit(TEdit* edit, const char* hint) {
    edit->Font()->Name = "Tahoma";
    // A negative height gives the character height in pixels without the leading, where a positive
    // one would give the whole cell. At 96 dpi, 11 pixels come to 11 * 72 / 96, about 8 points.
    edit->Font()->Height = -11;
    edit->Hint = hint;
    edit->ShowHint = true;
}

}  // namespace

TfrmObjLib::TfrmObjLib(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmObjLib");
    SetBorderStyle(bsNone);
    SetClientWidth(555);
    SetClientHeight(250);
    BuildControls();
    BuildMenus();
    lbTitle->SetCaption("Instrument list");
    ListExt = "QDiList";
    FilesTitle = "Instrument files";
    InitColumns();
    Masks.Add("*.*");
    // The default rule for accepting files goes through the same event a user of the form can
    // assign, so assigning OnAcceptFile replaces this rule rather than adding to it.
    OnAcceptFile = [this](TfrmObjLib* sender, const AnsiString& path, AnsiString& name, AnsiString& info,
                          bool& accept, const TSearchRec& found) {
        DefaultFileInfo(sender, path, name, info, accept, found);
    };
    // Both panels fill the same space of the filter bar, so they lie over each other and their
    // visibility decides which one the user gets.
    pnlFilt->SetAlign(alClient);
    pnlSearch->SetAlign(alClient);
    // Setting a speed button's state in code fires no click. The handlers are therefore called by
    // hand after each change, here with no sender, to bring the panels in line with the buttons.
    sbFiltFind->SetDown(false);
    sbFiltFind2Click(nullptr);
    sbSearch->SetDown(false);
    sbSearch2Click(nullptr);
    // These hints can be copied only once BuildMenus has run; until then the menu item pointers
    // are not set. The buttons were built with empty hints for that reason.
    sbSave->Hint = miSaveList->Caption;
    sbOpenList->Hint = miOpenList->Caption;
    sbAddFiles->Hint = miAddFile->Caption;
    sbAddFolder->Hint = miAddFolderRecursive->Caption;
    // The form's InsertPos is a reference to this field, so setting it here sets both.
    Lib.InsertPos = -1;
}

TfrmObjLib::~TfrmObjLib() {
    // The controls go after this body: nothing of theirs may call back into the browser.
    pnlFilt->OnResize = pnlSearch->OnResize = nullptr;
    sgGList->OnClick = nullptr;
    sgOList->OnMiscChanged = nullptr;
    sgOList->OnTopLeftChanged = nullptr;
    // Shown holds plain pointers to entries that belong to the groups. It is emptied first, so
    // that it does not point at deleted entries once the groups go.
    Shown.clear();
    Lib.Groups.DeleteAll();
}

void TfrmObjLib::BuildControls() {
    imgSaveNorm = new TImage(this);
    imgSaveNorm->SetName("imgSaveNorm");
    imgSaveGray = new TImage(this);
    imgSaveGray->SetName("imgSaveGray");
    // These four faces have no member of their own. The form owns them as components, which keeps
    // them alive for the buttons after the local pointers are gone.
    auto* faceFolder = new TImage(this);
    auto* faceFiles = new TImage(this);
    auto* faceOpen = new TImage(this);
    auto* faceMenu = new TImage(this);
    // One call draws all six faces, before any button is made, so that each button is given a
    // finished picture.
    DrawSideButtonFaces(*imgSaveNorm->Picture()->Bitmap(), *imgSaveGray->Picture()->Bitmap(),
                        *faceFolder->Picture()->Bitmap(), *faceFiles->Picture()->Bitmap(),
                        *faceOpen->Picture()->Bitmap(), *faceMenu->Picture()->Bitmap());

    pnlGroupList = MakePicturePanel(this, this, "pnlGroupList", alLeft, kBarColor, kBarBorder);
    pnlGroupList->SetWidth(138);
    pnlGrpTop = MakePicturePanel(this, pnlGroupList, "pnlGrpTop", alTop, kBarColor, kBarBorder);
    pnlGrpTop->SetHeight(20);
    pnlGrpTop->Constraints.MinWidth = 100;
    sbMenu = MakeImageButton(this, pnlGrpTop, "sbMenu", 1, faceMenu, "Menu");
    // The menu button gives up the usual 24 by 24 size for 18 by 18, which fits the 20 pixel title
    // bar with one pixel above and below.
    sbMenu->SetBounds(1, 1, 18, 18);
    lbTitle = MakeAligned<TLabel>(this, pnlGrpTop, "lbTitle", alNone);
    lbTitle->SetBounds(22, 3, 110, 14);
    lbTitle->SetTransparent(true);
    lbTitle->ShowHint = true;
    sgGList = MakeAligned<TVStringGrid>(this, pnlGroupList, "sgGList", alClient);
    sgGList->SetColCount(1);
    // With no fixed rows, row r of this grid is group r of the list, without the offset of one
    // that the entry grid needs for its header.
    sgGList->SetFixedCols(0);
    sgGList->SetFixedRows(0);
    sgGList->SetDefaultRowHeight(16);
    sgGList->AutoResizeColumns = true;
    sgGList->ClientCol = 0;
    // goEditing has to stay on, as the grid opens no cell editor without it. The key press handler
    // below keeps ordinary typing from opening one.
    sgGList->SetOptions(sgGList->Options() | goEditing | goRangeSelect);
    sgGList->Hint = "Press F2 to edit group name";
    sgGList->ShowHint = true;
    StyleGrid(sgGList, kGroupOutColor);

    Splitter1 = MakeAligned<TSplitter>(this, this, "Splitter1", alLeft);
    // Controls aligned to the same side are ordered by their left edge, so these bounds fix the
    // order: group list 0 to 138, splitter 138 to 141, button column 141 to 169. At the starting
    // client width of 555 the main panel is left 386.
    Splitter1->SetBounds(138, 0, 3, Height());
    Splitter1->SetColor(kSplitterColor);

    pnlB = MakePicturePanel(this, this, "pnlB", alLeft, kButtonsColor, kButtonsBorder);
    pnlB->SetBounds(141, 0, 28, Height());
    sbAddFolder = MakeImageButton(this, pnlB, "sbAddFolder", 24, faceFolder, "");
    sbAddFiles = MakeImageButton(this, pnlB, "sbAddFiles", 50, faceFiles, "");
    sbSave = MakeImageButton(this, pnlB, "sbSave", 80, imgSaveGray, "");
    sbSave->SetVisible(false);
    sbOpenList = MakeImageButton(this, pnlB, "sbOpenList", 106, faceOpen, "");
    sbOpenList->SetVisible(false);

    pnlMain = MakePicturePanel(this, this, "pnlMain", alClient, kBarColor, kBarBorder);
    pnlFilterSet = MakePicturePanel(this, pnlMain, "pnlFilterSet", alTop, kBarColor, kBarBorder);
    pnlFilterSet->SetHeight(21);
    imgFilters = MakePicturePanel(this, pnlFilterSet, "imgFilters", alRight, kBarColor, kFilterButtonsBorder);
    // Room for the two 20 pixel buttons at 1 and 21 and a one pixel border on either side: 1 + 20
    // + 20 + 1.
    imgFilters->SetWidth(42);
    sbSearch = MakeAligned<TSpeedButton>(this, imgFilters, "sbSearch", alNone);
    sbSearch->SetBounds(1, 1, 20, 19);
    sbSearch->SetCaption("S");
    // Each button has a group of its own, so pressing one does not release the other. AllowAllUp
    // lets the only button of a group be released again, which makes it a toggle.
    sbSearch->SetGroupIndex(1);
    sbSearch->SetAllowAllUp(true);
    sbSearch->Hint = "Show search panel (Space)";
    sbSearch->ShowHint = true;
    sbFiltFind = MakeAligned<TSpeedButton>(this, imgFilters, "sbFiltFind", alNone);
    sbFiltFind->SetBounds(21, 1, 20, 19);
    sbFiltFind->SetCaption("F");
    sbFiltFind->SetGroupIndex(2);
    sbFiltFind->SetAllowAllUp(true);
    sbFiltFind->Hint = "Show filter panel (Ctrl+Space)";
    sbFiltFind->ShowHint = true;
    pnlFilt = MakePicturePanel(this, pnlFilterSet, "pnlFilt", alNone, kFiltColor, kFiltBorder);
    edNameFilter = MakeAligned<TEdit>(this, pnlFilt, "edNameFilter", alNone);
    StyleEdit(edNameFilter, "Enter mask for name (ex: \"n*\")");
    edMarkFilter = MakeAligned<TEdit>(this, pnlFilt, "edMarkFilter", alNone);
    StyleEdit(edMarkFilter, "Mask for mark (example: \"*melo*\")");
    edInfoFilter = MakeAligned<TEdit>(this, pnlFilt, "edInfoFilter", alNone);
    StyleEdit(edInfoFilter, "Mask for info (example: \"*44100*\")");
    pnlSearch = MakePicturePanel(this, pnlFilterSet, "pnlSearch", alNone, kBarColor, kBarBorder);
    edSearText = MakeAligned<TEdit>(this, pnlSearch, "edSearText", alNone);
    StyleEdit(edSearText, "Enter text to search");
    lbHint = MakeAligned<TLabel>(this, pnlFilterSet, "lbHint", alClient);
    // An auto-sized label would shrink to its text and leave the right justification nothing to
    // work on. With a fixed size it fills the space and the text keeps to the right edge.
    lbHint->SetAutoSize(false);
    lbHint->SetAlignment(taRightJustify);
    lbHint->SetTransparent(true);
    lbHint->Font()->Name = "Tahoma";
    lbHint->Font()->Height = -11;
    lbHint->Font()->Style << fsBold;
    lbHint->Font()->Color = kHintColor;
    lbHint->SetCaption("NOT SELECTED");

    scbOList = MakeAligned<TScrollBar>(this, pnlMain, "scbOList", alRight);
    scbOList->SetKind(sbVertical);
    scbOList->SetWidth(17);
    sgOList = MakeAligned<TVStringGrid>(this, pnlMain, "sgOList", alClient);
    sgOList->SetColCount(4);
    sgOList->SetFixedCols(1);
    // Row 0 holds the headers, so entries begin at row 1 and row r shows Shown[r - 1].
    sgOList->SetFixedRows(1);
    sgOList->SetDefaultRowHeight(13);
    sgOList->Font()->Name = "Tahoma";
    sgOList->SetOptions(sgOList->Options() | goRangeSelect | goColSizing | goEditing);
    sgOList->AutoResizeColumns = true;
    sgOList->ClientCol = 1;
    // The grid is handed a scroll bar that stands beside it as a separate control, so the bar has
    // to be made first.
    sgOList->SetExtScrollBarVert(scbOList);
    StyleGrid(sgOList, kEntryOutColor);

    pnlBr = MakeAligned<TPanel>(this, this, "pnlBr", alNone);
    pnlBr->SetBounds(0, 0, 111, 33);
    pnlBr->SetVisible(false);
    cbRecurse = MakeAligned<TCheckBox>(this, pnlBr, "cbRecurse", alNone);
    cbRecurse->SetBounds(4, 8, 16, 16);
    cbRecurse->SetChecked(true);
    lbUR = MakeAligned<TLabel>(this, pnlBr, "lbUR", alNone);
    lbUR->SetBounds(24, 9, 80, 14);
    lbUR->SetCaption("Use recurse");
    // The text is a label apart from the 16 pixel check box, so a click on it has to toggle the
    // box by hand.
    lbUR->OnClick = [this](TObject*) { cbRecurse->SetChecked(!cbRecurse->Checked()); };

    dlgOpenList = new TOpenDialog(this);
    dlgOpenList->SetName("dlgOpenList");
    // ofNoChangeDir keeps the dialog from moving the process's current folder, which would make
    // relative paths resolve somewhere else. The options are added to the dialog's defaults, not
    // put in their place.
    dlgOpenList->Options |= ofFileMustExist | ofNoChangeDir;
    dlgSaveList = new TSaveDialog(this);
    dlgSaveList->SetName("dlgSaveList");
    dlgOpenFile = new TOpenDialog(this);
    dlgOpenFile->SetName("dlgOpenFile");
    dlgOpenFile->Options |= ofAllowMultiSelect | ofFileMustExist | ofNoChangeDir;

    // events
    sbMenu->OnClick = [this](TObject*) {
        // Popup takes screen coordinates, and the cursor position already is in them, so no
        // conversion is needed.
        const TPoint at = Mouse->CursorPos();
        popmMain->Popup(at.X, at.Y);
    };
    sbAddFolder->OnClick = [this](TObject* s) { miAddFolderRecursiveClick(s); };
    sbAddFiles->OnClick = [this](TObject* s) { miAddFileClick(s); };
    sbOpenList->OnClick = [this](TObject* s) { miOpenListClick(s); };
    sbSave->OnClick = [this](TObject* s) { sbSaveButtonPress(s); };
    sbSearch->OnClick = [this](TObject* s) { sbSearch2Click(s); };
    sbFiltFind->OnClick = [this](TObject* s) { sbFiltFind2Click(s); };
    for (TEdit* edit : {edNameFilter, edMarkFilter, edInfoFilter, edSearText}) {
        edit->OnChange = [this](TObject*) { ApplyFilter(); };
        // The edit is captured by value. A reference to the loop variable would dangle by the time
        // a key arrives.
        edit->OnKeyDown = [this, edit](TObject*, WORD& key, TShiftState shift) { FilterEditKeyDown(edit, key, shift); };
    }
    for (TEdit* edit : {edSearText, edMarkFilter, edInfoFilter})
        edit->OnKeyPress = [this](TObject*, char& key) {
            SwallowHandledChar(key);
            // A single-line edit beeps at the characters of Enter and Escape, so they are dropped
            // here, after the already handled character has been dealt with.
            if (key == '\r' || key == 27) key = 0;
        };
    edNameFilter->OnKeyPress = [this](TObject*, char& key) { SwallowHandledChar(key); };
    pnlFilt->OnResize = [this](TObject*) { AlignFilterEdits(); };
    pnlSearch->OnResize = [this](TObject*) { AlignFilterEdits(); };

    sgGList->OnClick = [this](TObject*) { GroupSelected(); };
    sgGList->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { sgGListKeyDown(key, shift); };
    sgGList->OnKeyPress = [this](TObject*, char& key) {
        if (!sgGList->EditorMode()) key = 0;  // typing opens no editor
    };
    sgGList->OnGetEditText = [this](TObject*, int, int row, AnsiString& value) {
        OldGroupName = value;
        // The group is remembered by pointer and not by row, since the rows may have changed by
        // the time the edit ends. A row outside the list gives null, and StoreGroupName then
        // renames nothing.
        namedGroup_ = row >= 0 && row < Lib.Groups.count ? Lib.Groups[row] : nullptr;
    };
    sgOList->OnGetEditText = [this](TObject*, int, int row, AnsiString&) {
        markEntry_ = EntryAtRow(0, row);
        markGroup_ = Lib.Current;
    };
    // The end of an edit, by whatever road the user left the cell, keeps what the cell shows.
    sgGList->OnSetEditText = [this](TObject*, int, int row, const AnsiString& typed) {
        // Texts reported while the editor is still open are passed over; only the one that comes
        // with the editor closed is stored. Without the test a half-typed name would be checked
        // and stored.
        if (!sgGList->EditorMode()) StoreGroupName(row, typed);
    };
    sgOList->OnSetEditText = [this](TObject*, int col, int row, const AnsiString& typed) {
        // Column 2 is Mark, the one column whose text is written back to the entry.
        if (col == 2 && !sgOList->EditorMode()) StoreTypedMark(row, typed);
    };
    sgOList->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { sgOListKeyDown(key, shift); };
    sgOList->OnKeyUp = [this](TObject*, WORD& key, TShiftState shift) { sgOListKeyUp(key, shift); };
    sgOList->OnKeyPress = [this](TObject*, char& key) {
        if (!sgOList->EditorMode()) key = 0;
    };
    sgOList->OnDblClick = [this](TObject* s) { miAddAsInstrumentClick(s); };
    sgOList->OnMiscChanged = [this](TVStringGrid*, MISCTVSTRINGGRIDITEM& item) { EntrySelectionChanged(item); };
    sgOList->OnTopLeftChanged = [this](TObject*) {
        // The scroll position is kept in the group, not in the grid, so each group has its own.
        if (Lib.Current) Lib.Current->TopRow = sgOList->TopRow();
    };
    for (TVStringGrid* grid : {sgGList, sgOList}) {
        grid->OnMouseWheelDown = [this, grid](TObject*, TShiftState, TPoint, bool& handled) {
            WheelGrid(grid, true, handled);
        };
        grid->OnMouseWheelUp = [this, grid](TObject*, TShiftState, TPoint, bool& handled) {
            WheelGrid(grid, false, handled);
        };
    }
}

void TfrmObjLib::BuildMenus() {
    // Name and handler may both be null. A caption of "-" makes a separator line, and an item
    // without a handler does nothing when chosen. The form owns the items, so the menu pointers in
    // the members stay valid as long as it lives.
    auto add = [this](TPopupMenu* menu, const char* caption, const char* name, void (TfrmObjLib::*handler)(TObject*)) {
        auto* item = new TMenuItem(this);
        item->Caption = caption;
        if (name) item->SetName(name);
        if (handler) item->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        menu->Items()->Add(item);
        return item;
    };
    popmMain = new TPopupMenu(this);
    popmMain->SetName("popmMain");
    miClearAll = add(popmMain, "New list", "miClearAll", &TfrmObjLib::miClearAllClick);
    add(popmMain, "-", nullptr, nullptr);
    miOpenList = add(popmMain, "Open list", "miOpenList", &TfrmObjLib::miOpenListClick);
    miOpenBank = add(popmMain, "Open sf2,it,xm... bank", "miOpenBank", &TfrmObjLib::miOpenBankClick);
    add(popmMain, "-", nullptr, nullptr);
    // Made without a handler and hidden in the next step; its caption still serves as the save
    // button's hint.
    miSaveList = add(popmMain, "Save list", "miSaveList", nullptr);
    miSaveList->Visible = false;
    miSaveAs = add(popmMain, "Save list as...", "miSaveAs", &TfrmObjLib::miSaveAsClick);
    add(popmMain, "-", nullptr, nullptr);

    popmOnGroups = new TPopupMenu(this);
    popmOnGroups->SetName("popmOnGroups");
    miAddGroup = add(popmOnGroups, "Add group", "miAddGroup", &TfrmObjLib::miAddGroupClick);
    add(popmOnGroups, "-", nullptr, nullptr);
    miEditname = add(popmOnGroups, "Edit name (F2)", "miEditname", &TfrmObjLib::miEditnameClick);
    add(popmOnGroups, "-", nullptr, nullptr);
    miDelSelGrps = add(popmOnGroups, "Delete selected groups", "miDelSelGrps", &TfrmObjLib::miDelSelGrpsClick);
    sgGList->PopupMenu = popmOnGroups;

    popmOnObjs = new TPopupMenu(this);
    popmOnObjs->SetName("popmOnObjs");
    miCut = add(popmOnObjs, "Cut", "miCut", &TfrmObjLib::miCutClick);
    miCopy = add(popmOnObjs, "Copy", "miCopy", &TfrmObjLib::miCopyClick);
    miPaste = add(popmOnObjs, "Paste", "miPaste", &TfrmObjLib::miPasteClick);
    add(popmOnObjs, "-", nullptr, nullptr);
    miAddFolderRecursive =
        add(popmOnObjs, "Add folder to group", "miAddFolderRecursive", &TfrmObjLib::miAddFolderRecursiveClick);
    miAddFile = add(popmOnObjs, "Add file to group", "miAddFile", &TfrmObjLib::miAddFileClick);
    add(popmOnObjs, "-", nullptr, nullptr);
    miClearThisGroup = add(popmOnObjs, "Clear this group", "miClearThisGroup", &TfrmObjLib::miClearThisGroupClick);
    add(popmOnObjs, "-", nullptr, nullptr);
    miDeleteItem = add(popmOnObjs, "Delete from list (Del)", "miDeleteItem", &TfrmObjLib::miDeleteItemClick);
    add(popmOnObjs, "-", nullptr, nullptr);
    miAddAsInstrument = add(popmOnObjs, "Add as instrument (Ctrl+Enter,DblClick)", "miAddAsInstrument",
                            &TfrmObjLib::miAddAsInstrumentClick);
    miAddAsAample =
        add(popmOnObjs, "Add item to active instrument (+)", "miAddAsAample", &TfrmObjLib::miAddAsAampleClick);
    miReplaceCurrentSample = add(popmOnObjs, "Replace active wave or profile (-)", "miReplaceCurrentSample",
                                 &TfrmObjLib::miReplaceCurrentSampleClick);
    // These commands pass the entry to OnItemKey and have no effect until a handler is assigned,
    // so they start hidden.
    for (TMenuItem* item : {miAddAsInstrument, miAddAsAample, miReplaceCurrentSample}) item->Visible = false;
    sgOList->PopupMenu = popmOnObjs;
}

void TfrmObjLib::InitColumns() {
    sgGList->SetRowCount(0);
    const int widths[] = {20, 90, 30, 200};
    const char* headers[] = {"N", "Name", "Mark", "Info"};
    // The order of the headers is the column numbering used elsewhere: 1 is the name, 2 the mark
    // and 3 the info. Moving a column means changing the tests on column 2 and the tables of
    // filter edits as well.
    for (int c = 0; c < 4; ++c) {
        sgOList->SetColWidths(c, widths[c]);
        sgOList->SetCell(c, 0, headers[c]);
    }
    // The header and one blank row: a grid needs more rows than it has fixed ones, even when there
    // are no entries.
    sgOList->SetRowCount(2);
    sgOList->SetFixedCols(1);
    AlignFilterEdits();
}

// Puts each filter edit over the column it filters. With the starting widths 20, 90, 30 and 200,
// the name edit begins at 20, the mark edit at 110 and the info edit at 140; the search edit spans
// name and mark, 120 wide from 20. A bar 21 high leaves 19 for the edits, one pixel free above and
// below.
void TfrmObjLib::AlignFilterEdits() {
    const int w0 = sgOList->ColWidths(0), w1 = sgOList->ColWidths(1), w2 = sgOList->ColWidths(2),
              w3 = sgOList->ColWidths(3);
    const int height = pnlFilterSet->Height() - 2;
    edSearText->SetBounds(w0, 1, w1 + w2, height);
    edNameFilter->SetBounds(w0, 1, w1, height);
    edMarkFilter->SetBounds(w0 + w1, 1, w2, height);
    edInfoFilter->SetBounds(w0 + w1 + w2, 1, w3, height);
}
