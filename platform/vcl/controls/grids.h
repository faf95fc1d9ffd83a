#pragma once
// TCustomGrid: a grid of cells with fixed rows and columns at the top and left, a current cell
// (Col, Row), a selection, scrolling by TopRow and LeftCol, and an in-place editor.
// TStringGrid keeps a text per cell and edits it in place.
//
// Geometry: every cell is followed by its grid line (GridLineWidth); CellRect excludes it.
// Fixed cells always show; the others start at LeftCol and TopRow. CellRect of a cell that
// does not show is empty.
//
// The user's actions: a press selects the cell under the pointer (Shift or a drag with
// goRangeSelect widens the selection from the current cell); a drag on a column line in the
// fixed rows sizes the column with goColSizing; arrows, PgUp / PgDn, Home / End (Ctrl: the
// first or last row) move the current cell, with Shift and goRangeSelect widening the
// selection; the wheel moves the current row by one unless OnMouseWheel… handles it. With
// goEditing F2 or Enter opens the editor with the caret after the cell's text, a typed character
// opens it with that character alone;
// every change of the edited text reaches SetEditText (OnSetEditText). Leaving the editor ends
// the edit: Enter, a move of the current cell, the focus going to another control of the same
// window, SetEditorMode(false) or goEditing switched off close it, and SetEditText is called
// once more with its text while EditorMode is already false, as in the VCL. Escape closes it
// putting back the text it opened with (that change reaches SetEditText while it is open); an
// editor whose cell goes with a smaller grid closes without a word.
// Moving the current cell, from code too, asks SelectCell (OnSelectCell may refuse), then
// fires OnClick.
//
// Threads: the UI thread only.
#include <map>
#include <utility>
#include <vector>

#include "platform/vcl/core/ansi_string.h"
#include "edit.h"

// A rectangle of cells, its corners given as columns (Left, Right) and rows (Top, Bottom).
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

enum TGridOption : unsigned {
    goFixedVertLine = 1,
    goFixedHorzLine = 2,
    goVertLine = 4,
    goHorzLine = 8,
    goRangeSelect = 16,
    goDrawFocusSelected = 32,
    goRowSelect = 64,
    goEditing = 128,
    goColSizing = 256,
};
using TGridOptions = unsigned;  // goVertLine | goHorzLine …
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;
enum TGridScrollStyle { gssNone, gssHorizontal, gssVertical, gssBoth };

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const AnsiString& Value)>;

class TCustomGrid;

// The editor a grid opens over its current cell. Up, Down, PgUp, PgDn, Enter and Escape belong
// to the grid.
class TInplaceEdit : public TEdit {
public:
    explicit TInplaceEdit(TCustomGrid* grid);
    AnsiString ClassName() const override { return "TInplaceEdit"; }

protected:
    void WndProc(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void Change() override;

private:
    TCustomGrid* grid_;
};

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* AOwner);
    AnsiString ClassName() const override { return "TCustomGrid"; }

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Values below 1 count as 1; the fixed cells, the current cell and the selection stay inside.
    void SetColCount(int count);
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    // Clamped to leave one column (row) that is not fixed.
    void SetFixedCols(int count);
    void SetFixedRows(int count);
    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Every column (row) takes the new size.
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    int RowHeights(int row) const;
    // Negative sizes count as 0.
    void SetColWidths(int col, int width);
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);

    int Col() const { return col_; }
    int Row() const { return row_; }
    // Out-of-range or fixed cells are ignored.
    void SetCol(int col) { MoveCurrent(col, row_, false); }
    void SetRow(int row) { MoveCurrent(col_, row, false); }
    TGridRect Selection() const;
    // The sorted rectangle from the selection's anchor to the current cell.
    // As in the VCL, setting it takes its top-left as the anchor and its bottom-right as the
    // current cell, unchecked, with no SelectCell and no OnClick.
    void SetSelection(TGridRect rect);
    int TopRow() const { return topRow_; }
    int LeftCol() const { return leftCol_; }
    void SetTopRow(int row);
    void SetLeftCol(int col);
    // The cells after the fixed ones that show whole (at least 1).
    int VisibleColCount() const;
    int VisibleRowCount() const;

    TColor FixedColor = clBtnFace;
    TGridScrollStyle ScrollBars = gssBoth;  // stored: the grid shows no bars of its own
    bool DefaultDrawing = true;

    bool EditorMode() const { return editor_ != nullptr && editor_->Visible(); }
    // Opens (with goEditing) or closes the editor.
    void SetEditorMode(bool on);
    TInplaceEdit* InplaceEditor() const { return editor_; }

    TRect CellRect(int col, int row) const;
    // The cell under a client point, or -1 for both outside the cells.
    void MouseToCell(int x, int y, int& col, int& row) const;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TNotifyEvent OnTopLeftChanged;

protected:
    friend class TInplaceEdit;
    void Paint() override;
    // Every cell that shows, then the lines.
    virtual void DrawCells();
    // The cell's own drawing after the default fill: fires OnDrawCell.
    virtual void DrawCell(int col, int row, TRect rect, TGridDrawState state);
    // The grid lines after the cells of one area, in color.
    virtual void DrawLines(bool vert, bool horz, TRect area, TColor color);
    // Where a column (horz) or row starts in the client area, or -1 when it does not show.
    virtual int LinePos(bool horz, int line) const;
    // The client extent of the fixed columns (horz) or rows.
    virtual int CalcAxis(bool horz) const;
    // The columns (horz) or rows that show, fixed ones first, found at the cost of what shows.
    std::vector<int> ShownLines(bool horz) const;
    // The client rectangle of a rectangle of cells, clipped to what shows.
    virtual TRect GridRectToScreenRect(TGridRect rect, bool includeLine) const;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void DefaultHandler(TMessage& message) override;
    void DoEnter() override;
    void DoExit() override;
    void Resize() override;
    // OnSelectCell's answer; true when none.
    virtual bool SelectCell(int col, int row);
    // After the column or row count changed.
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    // After TopRow or LeftCol changed: fires OnTopLeftChanged.
    virtual void TopLeftChanged();
    // The text the editor opens with: OnGetEditText's, from an empty one here.
    virtual AnsiString GetEditText(int col, int row);
    // Each change of the edited text: fires OnSetEditText.
    virtual void SetEditText(int col, int row, const AnsiString& value);
    // Fires OnClick: the grid's clicks are moves of the current cell.
    void Click() override;

private:
    // The current cell moves (SelectCell first) and shows; with extend the selection widens
    // from the anchor, else it is the cell (its row with goRowSelect). Fires Click on a move.
    void MoveCurrent(int col, int row, bool extend);
    void ScrollInView(int col, int row);
    // The first column (horz) or row after the fixed ones that leaves `last` showing whole at
    // the end of the client area.
    int FirstToShow(bool horz, int last) const;
    void ShowEditor(bool keepText);
    enum class EditEnd {
        Commit,  // the edited text is the cell's: SetEditText once more, the editor closed
        Cancel,  // the text the editor opened with goes back to the cell
        Drop,    // the cell is gone
    };
    void HideEditor(EditEnd end);
    // The editor over the current cell, as it shows now.
    void PlaceEditor();
    // Column sizing: the column whose right line is near x in the fixed rows, or -1.
    int SizingColumnAt(int x, int y) const;
    int Size(bool horz, int line) const { return horz ? ColWidths(line) : RowHeights(line); }
    int Count(bool horz) const { return horz ? colCount_ : rowCount_; }

    int colCount_ = 5, rowCount_ = 5;
    int fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    std::vector<int> colWidths_, rowHeights_;
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    int col_ = 1, row_ = 1;
    int anchorCol_ = 1, anchorRow_ = 1;
    int topRow_ = 1, leftCol_ = 1;
    TInplaceEdit* editor_ = nullptr;
    AnsiString openedWith_;
    enum class Track { None, Selecting, Sizing } track_ = Track::None;
    int sizingCol_ = -1, sizingStart_ = 0;
};

class TStringGrid : public TCustomGrid {
public:
    explicit TStringGrid(TComponent* AOwner = nullptr);
    AnsiString ClassName() const override { return "TStringGrid"; }

    // A cell may be written outside the current size; it is kept and shows when the grid grows
    // to it, and a grid that shrinks drops the cells it leaves behind.
    // The empty text for a cell never written or at a negative index.
    AnsiString GetCell(int column, int row) const;
    // A negative index writes nothing.
    void SetCell(int column, int row, const AnsiString& text);
    // Empties every cell of one column.
    void ClearColumn(int column);
    TObject* GetObject(int column, int row) const;
    void SetObject(int column, int row, TObject* object);

protected:
    void DrawCell(int col, int row, TRect rect, TGridDrawState state) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    AnsiString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const AnsiString& value) override;

private:
    std::map<std::pair<int, int>, AnsiString> cells_;  // (column, row) -> text
    std::map<std::pair<int, int>, TObject*> objects_;
};
