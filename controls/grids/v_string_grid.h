#pragma once
// TVStringGrid: the string grid of the editor's lists. Beside TStringGrid it keeps a state byte
// per row shown as an image, a focus image in the current row, zebra striping and selection
// tinting, a column that takes the free width, clipboard copy and paste of the selection as
// tab-separated text, a notification when a mouse, key or wheel action changes the current
// row or column, a mouse-leave event with the keys and position, and files dropped from the
// shell.
//
// Threads: the UI thread only.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/obj_list.h"
#include "platform/vcl/controls/grids.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/controls/scroll_bar.h"
#include "platform/vcl/core/wide_string.h"

class TVStringGrid;

// 0: the row changed, 1: the column changed, 2: both changed.
using MISCTVSTRINGGRIDITEM = unsigned char;
using TTuneCellAttribsEvent = std::function<void(TVStringGrid* Sender, int ACol, int ARow, TGridDrawState AState)>;
using TMiscChangedEvent = std::function<void(TVStringGrid* Sender, MISCTVSTRINGGRIDITEM& item)>;
using TVStringGridMouseLeaveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TVStringGridAcceptFileEvent = std::function<void(TVStringGrid* Sender, const WideString& fname)>;
using TVStringGridAcceptFilesEvent =
    std::function<void(TVStringGrid* Sender, POINT pt, FOBJLIST<WideString>& fnames)>;

// A colour changed channel by channel by |coef| modulo 256: raised (coef > 0) up to 255 or
// lowered down to 0. System colours are resolved first.
TColor DarkenedColor(TColor color, int coef);
// Only the red channel changed by coef: raised by coef up to 255, or lowered by |coef| modulo
// 256 down to 0.
TColor RedTintedColor(TColor color, int coef);

class TVStringGrid : public TStringGrid {
public:
    explicit TVStringGrid(TComponent* AOwner = nullptr);
    // Gives the external bars their own handlers back.
    ~TVStringGrid() override;
    AnsiString ClassName() const override { return "TVStringGrid"; }

    TCustomImageList* StateImages() const { return stateImages_; }
    // None frees the row states; a list starts them (all 0) when there are none.
    void SetStateImages(TCustomImageList* images);
    int StateCol = -1;
    int FocusDrawingCol = -1;
    // -1 means column 0.
    int ClientCol = -1;
    bool AutoResizeColumns = false;
    // Odd non-fixed rows lightened (positive) or darkened (negative).
    int DarkenCoef = 0;
    // 0: selected cells in the highlight colours; else the red channel of the cell colour moves.
    int SelectionColorCoef = 0;
    bool TransparentText = false;
    bool SkipShowText = false;
    // Pictures whose top-left DefaultColWidth x DefaultRowHeight is stretched into every
    // unselected (selected) cell as its background. The wallpaper is only kept.
    TImage* CellBkImage() const { return bkImage_; }
    TImage* CellBkImageSel() const { return bkImageSel_; }
    TImage* WallPaper() const { return wallPaper_; }
    void SetCellBkImage(TImage* image) { SetImage(bkImage_, image); }
    void SetCellBkImageSel(TImage* image) { SetImage(bkImageSel_, image); }
    void SetWallPaper(TImage* image) { SetImage(wallPaper_, image); }
    // Each cell composed off screen in one reused bitmap, then copied in one step. The bitmap
    // starts at the default cell size and grows to the largest cell drawn; off frees it.
    bool CacheCellDraw() const { return cacheCellDraw_; }
    void SetCacheCellDraw(bool on);
    // Index in StateImages of the image drawn in the hot cell; -1 none.
    int HotInsertImageIndex = -1;
    // Ctrl+Insert copies, Shift+Insert pastes.
    bool AllowClipboard = true;
    TColor OutCellColor = clWhite;
    TColor LineColor = clSilver;

    // The insertion line lies above row p; negative: no line. The grid does not draw it.
    int InsertionLinePos() const { return insertionLinePos_; }
    // Repaints the rows around the old and the new line.
    void SetInsertionLinePos(int p);
    // The line above the row under the point when it is nearer that row's top, else below it.
    void SetInsertionLine(int X, int Y);
    // 1: the line lies at the row's top, 2: at its bottom, else 0.
    int CheckNeedInsertionLine(int row) const;

    // The hot cell, where a drag would insert; -1 none.
    int mouseHotInsertDrawCellX() const { return hotCol_; }
    int mouseHotInsertDrawCellY() const { return hotRow_; }
    void SetMouseHotInsertDrawCellX(int col);
    void SetMouseHotInsertDrawCellY(int row);
    void InvalidateHotInsert();

    // The current row and column when the last mouse, key or wheel action began.
    int OldRow = -1;
    int OldCol = -1;

    // Row states: one byte per row; rows outside the grid, or no states, read 0 and keep nothing.
    void CreateStateArray();
    bool HasStateArray() const { return hasStates_; }
    unsigned char GetRowState(int row);
    void SetRowState(int row, unsigned char state);
    // From row 0 (allRows) or the first non-fixed row to the last.
    void FillRowsState(unsigned char state, bool allRows);

    // count empty rows at index; the largest int appends. The text is not used.
    void AddRows(int index, int count, const AnsiString& text);
    // Takes the arguments of AddRows and does nothing.
    void AddCols(int index, int count, const AnsiString& text);
    // Removes the selection's rows; the texts and states below move up with their rows.
    void DelSelectionRows();
    void DoInvalidateCell(int col, int row);

    // The selection as tab-separated text, every row ended by CR LF.
    AnsiString SelectionText();
    // The selection to the clipboard as CF_TEXT; nothing when the clipboard will not open.
    void hDataCopyClick(TObject* Sender);
    // The clipboard's text into the grid from the selection's top-left cell.
    void hDataPasteClick(TObject* Sender);

    // With AutoResizeColumns the client column takes the width left by the others (less 4,
    // at least 5).
    void CheckResize();

    // External scroll bars: while the grid holds a bar, its own OnChange and OnEnter are set
    // aside and the bar follows TopRow (LeftCol) and moves it; none gives them back, unless
    // the bar is being destroyed.
    TScrollBar* ExtScrollBarHorz() const { return bars_[0].bar; }
    TScrollBar* ExtScrollBarVert() const { return bars_[1].bar; }
    void SetExtScrollBarHorz(TScrollBar* bar) { SetExtScrollBar(0, bar); }
    void SetExtScrollBarVert(TScrollBar* bar) { SetExtScrollBar(1, bar); }
    // Ranges: FixedRows .. RowCount - 1, FixedCols .. ColCount - 1.
    void InitExtScrollBars();
    // Position TopRow (LeftCol), page the rows (columns) that show.
    void UpdateVertScrollBar();
    void UpdateHorzScrollBar();
    void sbHorzChange(TObject* Sender);
    void sbVertChange(TObject* Sender);
    // A bar that gets the focus hands it to the grid.
    void sbScrollBarEnter(TObject* Sender);

    // Shell drops: the window procedure takes WM_DROPFILES, the window accepts files or not.
    void SignalizeCanFileDragAccept(bool accept);
    void SubClassWndProcDragAccept(TMessage& message);

    TTuneCellAttribsEvent OnTuneCellAttribs;
    TDrawCellEvent OnAfterDrawCell;
    TMiscChangedEvent OnMiscChanged;
    // The pointer left the grid: the keys and buttons held then and the point it carries.
    TVStringGridMouseLeaveEvent OnMouseLeave;
    // All names of a drop at once (the list lives only during the call), then one per name.
    TVStringGridAcceptFilesEvent OnNotifyAcceptFiles;
    TVStringGridAcceptFileEvent OnNotifyAcceptFile;

protected:
    void WndProc(TMessage& message) override;
    void DrawCells() override;
    void DrawCell(int col, int row, TRect rect, TGridDrawState state) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    // Acts only with the pointer inside the grid; answers 1 always.
    void MouseWheelHandler(TMessage& message) override;
    bool SelectCell(int col, int row) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;
    void TopLeftChanged() override;
    // With a hot column, the row under the pointer becomes the hot row.
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;

private:
    void BeginAction();
    // OnMiscChanged with 0, 1, then 2, for what changed since BeginAction.
    void EndAction();
    // The cell's background when not selected, striping included.
    TColor AreaColor(int row, bool fixed);
    void FitStates();
    // Where the cells end across (horz) or down the client area, at most extent.
    int CellsEnd(bool horz, int extent) const;

    struct ExtBar {
        TScrollBar* bar = nullptr;
        TNotifyEvent ownChange, ownEnter;
    };
    void SetExtScrollBar(int which, TScrollBar* bar);
    void SetImage(TImage*& held, TImage* image);
    // The picture's top-left default-sized part stretched into rect.
    void CopyBackground(TCanvas& surface, TImage* image, const TRect& rect);
    // The canvas a cell is composed on and the cell's rectangle there.
    TCanvas& Surface() { return cache_ ? *cache_->Canvas() : *Canvas(); }
    TRect SurfaceRect(const TRect& rect) const;
    // The focus back from a bar, when the grid can take it.
    void TakeFocusBack();

    ExtBar bars_[2];  // horizontal, vertical
    int insertionLinePos_ = -2;
    int hotCol_ = -1, hotRow_ = -1;
    TCustomImageList* stateImages_ = nullptr;
    TImage* bkImage_ = nullptr;
    TImage* bkImageSel_ = nullptr;
    TImage* wallPaper_ = nullptr;
    bool cacheCellDraw_ = false;
    std::unique_ptr<TBitmap> cache_;
    bool hasStates_ = false;
    std::vector<unsigned char> states_;
};
