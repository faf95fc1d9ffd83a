/*
 * Extends a string grid with its own cell painting, a state byte per row, insertion marks for
 * dragging, clipboard transfer and external scroll bars. Painting starts in DrawCells, which
 * prepares colours and background for a cell, calls DrawCell for its text and images, and
 * afterwards draws the grid lines and the empty area. User input runs between BeginAction and
 * EndAction, which compare the current cell before and after to report a move. Size changes pass
 * through SizeChanged, which brings the scroll bar ranges, the stretched column and the row states
 * back in line with the grid.
 */
#include "v_string_grid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "controls/forms/shell_drop.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/input/keyboard_layout.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/windows_model.h"
#include "storage/drawing/color_conversion.h"
#include "storage/drawing/grid_helpers.h"

namespace {

int Channel(TColor color, int shift) { return static_cast<int>((static_cast<unsigned>(color) >> shift) & 0xFF); }

// Packs the channels with red in the lowest byte, the same layout that Channel takes apart with
// shifts 0, 8 and 16.
TColor WithChannels(int red, int green, int blue) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

// In long long, so that no coefficient overflows on its way to the 0..255 bounds.
int Raised(int value, long long by) { return static_cast<int>(std::min(255LL, value + by)); }
int Lowered(int value, long long by) { return static_cast<int>(std::max(0LL, value - by)); }
// The widening to long long comes first, so even INT_MIN has an absolute value that fits.
long long Magnitude(int coef) { return std::llabs(coef); }

}  // namespace

// A positive coefficient raises all three channels and a negative one lowers them, each stopping
// at 0 or 255. With -20, a channel of 240 becomes 220 and one of 15 becomes 0. The size of the
// coefficient is taken modulo 256, so 300 acts as 44 and 256 changes nothing.
TColor DarkenedColor(TColor color, int coef) {
    const TColor rgb = VColorToRGB(color);
    const long long k = Magnitude(coef) % 256;
    int red = Channel(rgb, 0), green = Channel(rgb, 8), blue = Channel(rgb, 16);
    if (coef > 0) {
        red = Raised(red, k), green = Raised(green, k), blue = Raised(blue, k);
    } else {
        red = Lowered(red, k), green = Lowered(green, k), blue = Lowered(blue, k);
    }
    return WithChannels(red, green, blue);
}

// Shifts the red channel only. The modulo applies just to lowering: -300 takes 44 off, while +300
// is used whole and drives red to 255.
TColor RedTintedColor(TColor color, int coef) {
    const TColor rgb = VColorToRGB(color);
    int red = Channel(rgb, 0);
    red = coef > 0 ? Raised(red, coef) : Lowered(red, Magnitude(coef) % 256);
    return WithChannels(red, Channel(rgb, 8), Channel(rgb, 16));
}

TVStringGrid::TVStringGrid(TComponent* AOwner) : TStringGrid(AOwner) {}

// The bars' handlers capture this grid, so both bars must get their own handlers back before the
// grid is gone.
TVStringGrid::~TVStringGrid() {
    SetExtScrollBar(0, nullptr);
    SetExtScrollBar(1, nullptr);
}

// ---- row states ----

void TVStringGrid::SetStateImages(TCustomImageList* images) {
    if (images == stateImages_) return;
    // The free notification is what lets Notification drop the pointer when the image list is
    // destroyed first, so it has to move along with the pointer.
    if (stateImages_ != nullptr) stateImages_->RemoveFreeNotification(this);
    stateImages_ = images;
    if (images == nullptr) {
        hasStates_ = false;
        states_.clear();
    } else {
        images->FreeNotification(this);
        // Replacing one image list by another keeps the row states; only going through null clears
        // them.
        if (!hasStates_) CreateStateArray();
    }
    Invalidate();
}

void TVStringGrid::CreateStateArray() {
    hasStates_ = true;
    states_.assign(static_cast<size_t>(RowCount()), 0);
}

// Brings the array to the current row count: added rows start with state 0, and rows cut from the
// end lose theirs. The accessors call it before they index, so a row below RowCount has an
// element.
void TVStringGrid::FitStates() {
    if (hasStates_) states_.resize(static_cast<size_t>(RowCount()), 0);
}

unsigned char TVStringGrid::GetRowState(int row) {
    if (!hasStates_) return 0;
    FitStates();
    if (row < 0 || row >= RowCount()) return 0;
    return states_[static_cast<size_t>(row)];
}

void TVStringGrid::SetRowState(int row, unsigned char state) {
    if (!hasStates_) return;
    FitStates();
    if (row < 0 || row >= RowCount()) return;
    states_[static_cast<size_t>(row)] = state;
    Invalidate();
}

void TVStringGrid::FillRowsState(unsigned char state, bool allRows) {
    if (!hasStates_) return;
    FitStates();
    // The fixed rows keep their states unless allRows is set.
    for (int row = allRows ? 0 : FixedRows(); row < RowCount(); ++row) states_[static_cast<size_t>(row)] = state;
    Invalidate();
}

// ---- rows ----

void TVStringGrid::AddRows(int index, int count, const AnsiString&) {
    if (count <= 0) return;
    const int oldCount = RowCount();
    // INT_MAX means append; other positions are clamped to 0 up to the old row count.
    const int at = index == INT_MAX ? oldCount : std::clamp(index, 0, oldCount);
    SetRowCount(oldCount + count);
    for (int col = 0; col < ColCount(); ++col) {
        // The rows move down from the last one up, since the other order would overwrite rows not
        // yet moved. Adding 2 rows at 2 to a grid of 5 moves rows 4, 3 and 2 to 6, 5 and 4, then
        // empties rows 2 and 3.
        for (int row = oldCount - 1; row >= at; --row) SetCell(col, row + count, GetCell(col, row));
        for (int row = at; row < at + count; ++row) SetCell(col, row, AnsiString());
    }
}

void TVStringGrid::AddCols(int, int, const AnsiString&) {}

void TVStringGrid::DelSelectionRows() {
    const TGridRect sel = SortGridRect(Selection());
    const int top = std::max(0, sel.Top);
    const int bottom = std::min(sel.Bottom, RowCount() - 1);
    const int height = bottom - top + 1;
    if (height <= 0) return;
    // Rows below the selection move up in ascending order, so each is read before it is
    // overwritten. Deleting rows 2 and 3 of 6 moves row 4 to 2 and row 5 to 3, and the count drops
    // to 4.
    for (int col = 0; col < ColCount(); ++col)
        for (int row = bottom + 1; row < RowCount(); ++row) SetCell(col, row - height, GetCell(col, row));
    // The states must be erased before the row count drops: SetRowCount leads to SizeChanged and
    // FitStates, which would cut states off the end instead of those of the deleted rows.
    if (hasStates_) {
        FitStates();
        states_.erase(states_.begin() + top, states_.begin() + bottom + 1);
    }
    SetRowCount(RowCount() - height);
}

void TVStringGrid::DoInvalidateCell(int col, int row) {
    // Reading Handle would create the window, and without a window there is nothing to repaint.
    if (!HandleAllocated()) return;
    const TRect cell = CellRect(col, row);
    const RECT rect{cell.Left, cell.Top, cell.Right, cell.Bottom};
    InvalidateRect(Handle(), &rect, FALSE);
}

// ---- insertion line and hot cell ----

void TVStringGrid::SetInsertionLinePos(int p) {
    // Position p is the boundary between rows p - 1 and p, so a move repaints column 0 on both
    // sides of the old and the new boundary. A negative position means no line, and position 0
    // touches row 0 only.
    if (p == insertionLinePos_) return;
    const int old = insertionLinePos_;
    if (old > 0) DoInvalidateCell(0, old - 1);
    if (old >= 0) DoInvalidateCell(0, old);
    insertionLinePos_ = p;
    if (p > 0) DoInvalidateCell(0, p - 1);
    if (p >= 0) DoInvalidateCell(0, p);
}

void TVStringGrid::SetInsertionLine(int X, int Y) {
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    if (row < 0) return;
    const TRect cell = CellRect(col, row);
    if (Y < cell.Top || Y > cell.Bottom) return;
    // The nearer edge wins, and a tie goes to the lower one. For row 3 between 60 and 80, Y = 65
    // gives position 3, while 70 and 75 give 4.
    SetInsertionLinePos(std::abs(Y - cell.Top) < std::abs(Y - cell.Bottom) ? row : row + 1);
}

// Returns 1 when the line runs along the row's top edge, 2 for its bottom edge and 0 for neither.
// With the line at 4, row 4 gets 1 and row 3 gets 2.
int TVStringGrid::CheckNeedInsertionLine(int row) const {
    if (insertionLinePos_ < 0) return 0;
    if (insertionLinePos_ == row) return 1;
    if (insertionLinePos_ == row + 1) return 2;
    return 0;
}

void TVStringGrid::InvalidateHotInsert() {
    if (hotCol_ != -1 && hotRow_ != -1) DoInvalidateCell(hotCol_, hotRow_);
}

// The hot cell is invalidated before and after the change, so the old cell loses its mark and the
// new one gains it. While the column or the row is -1 there is no hot cell and nothing is
// repainted.
void TVStringGrid::SetMouseHotInsertDrawCellX(int col) {
    if (col == hotCol_) return;
    InvalidateHotInsert();
    hotCol_ = col;
    InvalidateHotInsert();
}

void TVStringGrid::SetMouseHotInsertDrawCellY(int row) {
    if (row == hotRow_) return;
    InvalidateHotInsert();
    hotRow_ = row;
    InvalidateHotInsert();
}

void TVStringGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    TStringGrid::DragOver(Source, X, Y, State, Accept);
    // A hot column of -1 switches the tracking off; otherwise only the row follows the mouse.
    if (hotCol_ == -1) return;
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    SetMouseHotInsertDrawCellY(row);
}

// ---- clipboard ----

AnsiString TVStringGrid::SelectionText() {
    TGridRect sel = SortGridRect(Selection());
    // A selection that lies wholly at negative indexes gives an empty text; one that starts there
    // is cut to begin at 0.
    if (sel.Right < 0 || sel.Bottom < 0) return AnsiString();
    sel.Left = std::max(0, sel.Left);
    sel.Top = std::max(0, sel.Top);
    AnsiString text;
    for (int row = sel.Top; row <= sel.Bottom; ++row) {
        for (int col = sel.Left; col <= sel.Right; ++col) {
            // Tabs stand between cells only, while each row, the last included, ends with a line
            // break. That is the usual form of table text on the clipboard.
            if (col > sel.Left) text += "\t";
            text += GetCell(col, row);
        }
        text += "\r\n";
    }
    return text;
}

void TVStringGrid::hDataCopyClick(TObject*) {
    const AnsiString text = SelectionText();
    char savedLayout[KL_NAMELENGTH] = {};
    GetKeyboardLayoutNameA(savedLayout);
    // When the clipboard closes, Windows tags CF_TEXT with the locale of the current input
    // language and uses it to convert the text to Unicode. The layout therefore has to stay active
    // until CloseClipboard, and the user's own is restored after that.
    LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        // CF_TEXT ends with a null character, so it is counted and copied too.
        const size_t bytes = static_cast<size_t>(text.Length()) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
        if (block != nullptr) {
            if (void* dest = GlobalLock(block)) {
                std::memcpy(dest, text.c_str(), bytes);
                GlobalUnlock(block);
            }
            // Once SetClipboardData succeeds the system owns the block; only after a failure is it
            // still ours to free.
            if (SetClipboardData(CF_TEXT, block) == nullptr) GlobalFree(block);
        }
        CloseClipboard();
    }
    LoadKeyboardLayoutA(savedLayout, KLF_ACTIVATE);
}

void TVStringGrid::hDataPasteClick(TObject*) {
    if (!OpenClipboard(nullptr)) return;
    if (IsClipboardFormatAvailable(CF_TEXT)) {
        // This block belongs to the clipboard: it is unlocked but not freed, and its text is used
        // up before CloseClipboard.
        HANDLE block = GetClipboardData(CF_TEXT);
        if (char* text = static_cast<char*>(GlobalLock(block))) {
            SetTransferTextToGrid(text, this);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    Invalidate();
}

// ---- sizes ----

void TVStringGrid::CheckResize() {
    // Gives the client column the width the other columns leave; ClientCol -1 stands for column 0.
    // With a width of 400, other columns of 100 and 80 and lines of 1, it gets 400 - 101 - 81 - 4
    // = 214.
    if (!AutoResizeColumns) return;
    const int client = ClientCol == -1 ? 0 : ClientCol;
    if (client < 0 || client >= ColCount()) return;
    int w = Width();
    for (int col = 0; col < ColCount(); ++col)
        if (col != client) w -= ColWidths(col) + GridLineWidth();
    // The floor of 5 leaves the column at least 1 pixel after the 4 are taken off.
    w = std::max(w, 5);
    SetColWidths(client, w - 4);
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
}

void TVStringGrid::Resize() {
    CheckResize();
    TStringGrid::Resize();
}

void TVStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TStringGrid::SizeChanged(oldColCount, oldRowCount);
    InitExtScrollBars();
    CheckResize();
    FitStates();
}

void TVStringGrid::Notification(TComponent* component, TOperation operation) {
    TStringGrid::Notification(component, operation);
    if (operation != opRemove) return;
    // Going through the setter also clears the row states, which mean nothing without their
    // images.
    if (component == stateImages_) SetStateImages(nullptr);
    // The loop does not stop at a match, because one image may be held in more than one of these
    // fields.
    for (TImage** held : {&bkImage_, &bkImageSel_, &wallPaper_})
        if (component == *held) {
            *held = nullptr;
            Invalidate();
        }
    for (int which = 0; which < 2; ++which)
        if (component == bars_[which].bar) SetExtScrollBar(which, nullptr);
}

void TVStringGrid::SetImage(TImage*& held, TImage* image) {
    if (image == held) return;
    if (held != nullptr) held->RemoveFreeNotification(this);
    held = image;
    if (image != nullptr) image->FreeNotification(this);
    Invalidate();
}

// Stretches the image's top left part, one default cell in size, over the rectangle, so cells of
// different sizes show the same piece. The canvas gets its copy mode back afterwards.
void TVStringGrid::CopyBackground(TCanvas& c, TImage* image, const TRect& rect) {
    const TCopyMode mode = c.CopyMode;
    c.CopyMode = cmSrcCopy;
    c.CopyRect(rect, *image->Picture()->Bitmap()->Canvas(), {0, 0, DefaultColWidth(), DefaultRowHeight()});
    c.CopyMode = mode;
}

// ---- external scroll bars ----

void TVStringGrid::SetExtScrollBar(int which, TScrollBar* bar) {
    // Bar 0 scrolls columns and bar 1 rows. While a bar is joined, the grid's handlers replace its
    // own OnChange and OnEnter, which are kept in ExtBar and not called.
    ExtBar& held = bars_[which];
    if (bar == held.bar) return;
    if (held.bar != nullptr) {
        held.bar->RemoveFreeNotification(this);
        // A bar in destruction is on its way here from Notification, and its handlers are no
        // longer touched.
        if ((held.bar->ComponentState() & csDestroying) == 0) {
            held.bar->OnChange = held.ownChange;
            held.bar->OnEnter = held.ownEnter;
        }
    }
    held = ExtBar{};
    if (bar != nullptr) {
        // The bar's own handlers have to be saved before the lines below overwrite them.
        held = {bar, bar->OnChange, bar->OnEnter};
        bar->FreeNotification(this);
        if (which == 0) bar->OnChange = [this](TObject* sender) { sbHorzChange(sender); };
        else bar->OnChange = [this](TObject* sender) { sbVertChange(sender); };
        bar->OnEnter = [this](TObject* sender) { sbScrollBarEnter(sender); };
    }
    InitExtScrollBars();
}

// A bar runs from the first scrollable line to the last one: 10 rows with 1 fixed give 1 to 9.
void TVStringGrid::InitExtScrollBars() {
    if (TScrollBar* bar = bars_[1].bar) bar->SetParams(bar->Position(), FixedRows(), RowCount() - 1);
    if (TScrollBar* bar = bars_[0].bar) bar->SetParams(bar->Position(), FixedCols(), ColCount() - 1);
}

void TVStringGrid::UpdateVertScrollBar() {
    if (TScrollBar* bar = bars_[1].bar) {
        bar->SetPosition(TopRow());
        bar->SetPageSize(VisibleRowCount());
    }
}

void TVStringGrid::UpdateHorzScrollBar() {
    if (TScrollBar* bar = bars_[0].bar) {
        bar->SetPosition(LeftCol());
        bar->SetPageSize(VisibleColCount());
    }
}

// Carries scrolling done in the grid itself over to the bars; sbHorzChange and sbVertChange carry
// it the other way.
void TVStringGrid::TopLeftChanged() {
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
    TStringGrid::TopLeftChanged();
}

void TVStringGrid::TakeFocusBack() {
    // SetFocus fails on a control that cannot take the focus, hence the checks; at design time the
    // focus is left alone.
    if (CanFocus() && Visible() && Enabled() && (ComponentState() & csDesigning) == 0) SetFocus();
}

void TVStringGrid::sbHorzChange(TObject*) {
    TScrollBar* bar = bars_[0].bar;
    if (bar == nullptr) return;
    SetLeftCol(bar->Position());
    // Clicking the bar gives it the focus, and it is handed back so that the keyboard keeps
    // working in the grid.
    if (bar->Focused()) TakeFocusBack();
}

void TVStringGrid::sbVertChange(TObject*) {
    TScrollBar* bar = bars_[1].bar;
    if (bar == nullptr) return;
    SetTopRow(bar->Position());
    if (bar->Focused()) TakeFocusBack();
}

void TVStringGrid::sbScrollBarEnter(TObject*) { TakeFocusBack(); }

// ---- user actions ----

void TVStringGrid::BeginAction() {
    // Remembers the current cell for the EndAction that follows. There is one pair of fields, so
    // an action started within another overwrites the outer one's starting cell.
    OldRow = Row();
    OldCol = Col();
}

// Reports 0 for a changed row, 1 for a changed column and 2 for both. A move from row 2, column 1
// to row 3, column 2 therefore calls OnMiscChanged three times, in that order.
void TVStringGrid::EndAction() {
    const bool rowChanged = Row() != OldRow, colChanged = Col() != OldCol;
    if (!OnMiscChanged) return;
    MISCTVSTRINGGRIDITEM item = 0;
    if (rowChanged) OnMiscChanged(this, item = 0);
    if (colChanged) OnMiscChanged(this, item = 1);
    if (rowChanged && colChanged) OnMiscChanged(this, item = 2);
}

void TVStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    BeginAction();
    // Ctrl with the left button skips the base handling, so the click does not move the current
    // cell; OnMouseDown, which the base would have fired, is called by hand.
    if (button == mbLeft && (shift & ssCtrl) != 0) {
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    } else {
        TStringGrid::MouseDown(button, shift, x, y);
    }
    EndAction();
}

void TVStringGrid::MouseMove(TShiftState shift, int x, int y) {
    BeginAction();
    TStringGrid::MouseMove(shift, x, y);
    EndAction();
}

void TVStringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    BeginAction();
    TStringGrid::MouseUp(button, shift, x, y);
    EndAction();
}

void TVStringGrid::KeyDown(WORD& key, TShiftState shift) {
    BeginAction();
    // With the cell editor open, Insert is left to the editor. Otherwise Ctrl+Insert copies and
    // Shift+Insert pastes, each only without a second modifier, and the key still goes on to the
    // base class.
    if (!EditorMode() && key == VK_INSERT && AllowClipboard) {
        const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
        if (mods == ssCtrl) hDataCopyClick(this);
        else if (mods == ssShift) hDataPasteClick(this);
    }
    TStringGrid::KeyDown(key, shift);
    EndAction();
}

void TVStringGrid::MouseWheelHandler(TMessage& message) {
    POINT cursor{};
    RECT window{};
    // Wheel messages go to the focused window wherever the pointer is, so the grid scrolls only
    // with the pointer over it. The message is marked handled either way.
    if (GetCursorPos(&cursor) && GetWindowRect(Handle(), &window) && cursor.x >= window.left &&
        cursor.x < window.right && cursor.y >= window.top && cursor.y < window.bottom) {
        BeginAction();
        TStringGrid::MouseWheelHandler(message);
        EndAction();
    }
    message.Result = 1;
}

bool TVStringGrid::SelectCell(int col, int row) {
    // The focus mark follows the current row, so its cell is repainted in the old row here, while
    // Row() still gives that row, and in the new one after the base call.
    if (FocusDrawingCol >= 0) DoInvalidateCell(FocusDrawingCol, Row());
    const bool can = TStringGrid::SelectCell(col, row);
    if (FocusDrawingCol >= 0) DoInvalidateCell(FocusDrawingCol, row);
    return can;
}

// ---- messages ----

void TVStringGrid::WndProc(TMessage& message) {
    TStringGrid::WndProc(message);
    if (message.Msg == CM_MOUSELEAVE && OnMouseLeave)
        OnMouseLeave(this, MouseKeysShiftState(message.WParam), GET_X_LPARAM(message.LParam),
                     GET_Y_LPARAM(message.LParam));
}

void TVStringGrid::SignalizeCanFileDragAccept(bool accept) {
    // The window procedure is replaced for false as well; only DragAcceptFiles turns the drops on
    // or off. Messages other than WM_DROPFILES go on to WndProc.
    WindowProc = [this](TMessage& message) { SubClassWndProcDragAccept(message); };
    DragAcceptFiles(Handle(), accept ? TRUE : FALSE);
}

void TVStringGrid::SubClassWndProcDragAccept(TMessage& message) {
    if (message.Msg != WM_DROPFILES) {
        WndProc(message);
        return;
    }
    message.Result = 0;
    HandleShellDrop(this, reinterpret_cast<HDROP>(message.WParam));
}

// ---- painting ----

TColor TVStringGrid::AreaColor(int row, bool fixed) {
    const TColor area = fixed ? FixedColor : Color();
    // Striping goes by the row's index in the grid, not its place on screen, so a row keeps its
    // colour while scrolling.
    if (!fixed && row % 2 == 1 && DarkenCoef != 0) return DarkenedColor(area, DarkenCoef);
    return area;
}

// Finds where the last column or row ends, limited to the client extent. A last column at 250, 80
// wide with a line of 1, ends at 331 in a client width of 400, but at 300 in one of 300.
int TVStringGrid::CellsEnd(bool horz, int extent) const {
    const int last = horz ? ColCount() - 1 : RowCount() - 1;
    const int start = LinePos(horz, last);
    if (start < 0) return extent;  // the last cells lie beyond the client area
    return std::min(extent, start + (horz ? ColWidths(last) : RowHeights(last)) + GridLineWidth());
}

void TVStringGrid::SetCacheCellDraw(bool on) {
    if (on == cacheCellDraw_) return;
    cacheCellDraw_ = on;
    if (!on) cache_.reset();
    Invalidate();
}

// A cell drawn through the bitmap starts at its origin, so the rectangle keeps its size and loses
// its position.
TRect TVStringGrid::SurfaceRect(const TRect& rect) const {
    return cache_ ? TRect{0, 0, (rect.Right - rect.Left), (rect.Bottom - rect.Top)} : rect;
}

void TVStringGrid::DrawCells() {
    TCanvas& c = *Canvas();
    if (cacheCellDraw_ && !cache_) {
        cache_ = std::make_unique<TBitmap>();
        cache_->SetSize(DefaultColWidth(), DefaultRowHeight());
    }
    const TGridRect sel = Selection();
    // While a cell is edited the focus sits in the in-place editor, which still counts as the grid
    // being focused.
    const bool focused = Focused() || (InplaceEditor() != nullptr && InplaceEditor()->Focused());
    const TGridOptions options = Options();
    const std::vector<int> cols = ShownLines(true);
    for (int row : ShownLines(false)) {
        for (int col : cols) {
            const TRect rect = CellRect(col, row);
            const bool fixed = col < FixedCols() || row < FixedRows();
            const bool current = col == Col() && row == Row();
            const bool focusedCell = current && focused;
            const bool inSelection =
                !fixed && col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
            // The focused cell is not painted as selected unless the options ask for it or whole
            // rows are selected.
            const bool selected =
                inSelection && (!focusedCell || (options & (goDrawFocusSelected | goRowSelect)) != 0);
            const TGridDrawState state =
                (fixed ? gdFixed : 0u) | (selected ? gdSelected : 0u) | (focusedCell ? gdFocused : 0u);
            // Font and brush are set anew for each cell, since the highlight colours or an event
            // handler may have changed them for the one before.
            c.Font = *Font();
            c.Brush.Style = bsSolid;
            c.Brush.Color = AreaColor(row, fixed);
            // A tint coefficient takes precedence over the system highlight, and the highlight is
            // used only when no selection image will cover the cell.
            if (selected && SelectionColorCoef != 0) {
                c.Brush.Color = RedTintedColor(c.Brush.Color, SelectionColorCoef);
            } else if (selected && bkImageSel_ == nullptr) {
                c.Brush.Color = clHighlight;
                c.Font.Color = clHighlightText;
            }
            if (cache_) {
                // The bitmap only grows: a 64 × 24 bitmap meeting a cell of 100 × 20 becomes 100 ×
                // 24, so it does not have to be resized back and forth between cells.
                if (cache_->Width() < (rect.Right - rect.Left) || cache_->Height() < (rect.Bottom - rect.Top))
                    cache_->SetSize(std::max(cache_->Width(), (rect.Right - rect.Left)), std::max(cache_->Height(), (rect.Bottom - rect.Top)));
                cache_->Canvas()->Font = c.Font;
                cache_->Canvas()->Brush = c.Brush;
            }
            TCanvas& surface = Surface();
            if (TImage* background = selected ? bkImageSel_ : bkImage_) CopyBackground(surface, background, SurfaceRect(rect));
            else if (DefaultDrawing) surface.FillRect(SurfaceRect(rect));
            DrawCell(col, row, rect, state);
            // The raised edge goes straight onto the grid after DrawCell has copied the bitmap
            // there; drawn earlier, it would be covered.
            if (DefaultDrawing && fixed && Ctl3D) {
                c.Pen.Color = clBtnHighlight;
                c.MoveTo(rect.Left, rect.Bottom - 1);
                c.LineTo(rect.Left, rect.Top);
                c.LineTo(rect.Right - 1, rect.Top);
                c.Pen.Color = clBtnShadow;
                c.MoveTo(rect.Right - 1, rect.Top);
                c.LineTo(rect.Right - 1, rect.Bottom - 1);
                // LineTo leaves out its end point, so the line aims one pixel past the left edge
                // to fill the corner.
                c.LineTo(rect.Left - 1, rect.Bottom - 1);
            }
            if (DefaultDrawing && current && focused && !EditorMode() && !(options & goRowSelect))
                c.DrawFocusRect(rect);
        }
    }
    const int fixedWidth = CalcAxis(true), fixedHeight = CalcAxis(false);
    const int width = ClientWidth(), height = ClientHeight();
    const bool fixedVert = (options & goFixedVertLine) != 0, fixedHorz = (options & goFixedHorzLine) != 0;
    const bool vert = (options & goVertLine) != 0, horz = (options & goHorzLine) != 0;
    // The top area spans the full width, corner included, and the left one starts below it, so the
    // three areas do not overlap.
    const TRect fixedTop{0, 0, width, fixedHeight}, fixedLeft{0, fixedHeight, fixedWidth, height};
    const TRect body{fixedWidth, fixedHeight, width, height};
    DrawLines(fixedVert, fixedHorz, fixedTop, clBlack);
    // Lines switched off are painted in the area's own colour, because the gaps between cells are
    // not covered by the cells' painting.
    DrawLines(!fixedVert, !fixedHorz, fixedTop, FixedColor);
    DrawLines(fixedVert, fixedHorz, fixedLeft, clBlack);
    DrawLines(!fixedVert, !fixedHorz, fixedLeft, FixedColor);
    DrawLines(vert, horz, body, LineColor);
    DrawLines(!vert, !horz, body, Color());

    const int right = CellsEnd(true, width), bottom = CellsEnd(false, height);
    c.Brush.Style = bsSolid;
    c.Brush.Color = OutCellColor;
    if (right < width) c.FillRect({right, 0, width, height});
    // The bottom strip stops at the end of the columns, since the right strip already covers the
    // full height.
    if (bottom < height) c.FillRect({0, bottom, std::min(right, width), height});
}

// OnTuneCellAttribs runs first so that it can change the grid canvas before the text is drawn.
// Without DefaultDrawing only the events run, and the cell's content is left to their handlers.
void TVStringGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    if (OnTuneCellAttribs) OnTuneCellAttribs(this, col, row, state);
    if (!DefaultDrawing) {
        if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
        if (OnAfterDrawCell) OnAfterDrawCell(this, col, row, rect, state);
        return;
    }
    if (cache_) {
        // Copied again, although DrawCells has already done so, to carry over what
        // OnTuneCellAttribs changed on the grid's canvas.
        cache_->Canvas()->Font = Canvas()->Font;
        cache_->Canvas()->Brush = Canvas()->Brush;
    }
    TCanvas& c = Surface();
    const TRect cell = SurfaceRect(rect);
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
    const int images = stateImages_ != nullptr ? stateImages_->Count() : 0;
    if (!SkipShowText) {
        // With a solid brush TextRect fills the cell first, which would wipe out the background
        // picture.
        if (TransparentText || bkImage_ != nullptr) c.Brush.Style = bsClear;
        c.TextRect(cell, cell.Left + 2, cell.Top + 2, GetCell(col, row));
        c.Brush.Style = bsSolid;
        // State s draws image s at the right edge, and state 0 draws none. Image 0 serves as the
        // focus mark below, so states need a list of at least two images.
        if (col == StateCol && hasStates_ && images > 1) {
            const unsigned char s = GetRowState(row);
            if (s != 0) stateImages_->Draw(&c, cell.Right - stateImages_->Width(), cell.Top, s);
        }
    }
    if (col == FocusDrawingCol && row == Row() && images >= 1) stateImages_->Draw(&c, cell.Right - 8, cell.Top, 0);
    if (col == hotCol_ && row == hotRow_ && HotInsertImageIndex != -1 && images >= 1)
        stateImages_->Draw(&c, cell.Left + 1, cell.Top, HotInsertImageIndex);
    if (OnAfterDrawCell) OnAfterDrawCell(this, col, row, rect, state);
    // The finished cell reaches the screen in one copy, so its separate drawing steps do not
    // flicker.
    if (cache_) {
        TCanvas& grid = *Canvas();
        const TCopyMode mode = grid.CopyMode;
        grid.CopyMode = cmSrcCopy;
        grid.CopyRect(rect, c, cell);
        grid.CopyMode = mode;
    }
}
