#pragma once
// vCellEngine: one sheet of the cell engine. A grid of text cells with fixed header rows
// and columns, per-row heights, hidden flags and names, per-column widths and hidden
// flags, cell objects laid over cell rectangles, selections and markings, an optional
// formula parser and a configuration of name=value pairs.
//
// Rows and columns are addressed by visual position. All per-row arrays (rowHeights,
// rowHidden, vNames and every column of cells) share one row order, all per-column arrays
// (colWidths, colHidden and the column array of cells) one column order, held as the
// active sort index of each array.
//
// The sheet has no lock and no hidden shared state: whoever reaches it from more than one
// thread holds its book's lock. The formula parser belongs to the sheet alone.
#include "cells/cell_objects/cell_object.h"
#include "cells/engine/interactive_engine.h"
#include "one_file_clipboard_record.h"
#include "cell_detect.h"
#include "engine_flags.h"
#include "inplace_configurator.h"
#include "foundation/array2d.h"
#include "foundation/dual_list.h"
#include "foundation/named_object.h"
#include "foundation/obj_array.h"
#include "foundation/qx.h"
#include "storage/memory/tmem.h"

#include <cstdint>
#include <memory>
#include <vector>

class ResourceManager;
class vBookEngine;
class FPACK;
class OBJEQU_HOLDER;
class xFile;

class vCellEngine : public vInteractiveEngine {
public:
    using RectList = ObjArray<vRect<int>>;

    // A named group of rectangles that the sheet keeps, frees and walks.
    class vMarkingType : public vNamedObject {
    public:
        RectList rects;
        uint32_t word = 0;
        qx text;
    };

    // The largest grid a sheet takes: rows × columns, and rows and columns each (a row or a
    // column costs more than a cell). A file may ask for more rows or columns when it holds
    // their sizes itself (LoadFrom). A sheet of a book grows only as far as the book's bounds
    // leave room (vBookEngine::kMaxBookCells).
    static constexpr int64_t kMaxCells = 4 * 1024 * 1024;
    static constexpr int kMaxRows = 1 << 20;
    static constexpr int kMaxCols = 1 << 14;
    static constexpr int kNoEnd = 2147483647;
    static constexpr int kSelectedRanges = -2147483647;
    static constexpr int kScrollRange = 1000000;

    vCellEngine();
    ~vCellEngine() override;

    bool ProcessCommandKey(unsigned short) override { return false; }
    bool IsInvalidRegions() override { return invalidRegions.count > 0; }
    // An auto-sized last column grows to the new width.
    void SetVisualSize(int width, int height) override;

    // Input from the host (sheet_interaction.cpp): positions in window pixels.
    void SetFocus(bool on) override;
    void KeyDown(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) override;
    void KeyUp(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) override;
    void MouseDown(int x, int y, vShiftSet& shift) override;
    void MouseUp(int x, int y, vShiftSet& shift) override;
    void MouseDblClick(int x, int y, vShiftSet& shift) override;
    void MouseMove(int x, int y, vShiftSet& shift) override;
    // True while the host must keep its auto-scroll timer running.
    bool MouseLeave(int x, int y, vShiftSet& shift) override;
    void DoChar(unsigned short ch, vShiftSet& shift) override;
    // Event 22 carries the pointer in engine pixels and the delta in wheelDelta.
    void MouseWheel(vShiftSet& shift, int delta, int x, int y, bool& handled) override;
    bool IsMouseOnColRowResizeLine(int col, int row, int* index, bool columns);
    void CheckCursorTypeC(int col, int row);
    bool ProcessOwnMouseMove(int x, int y, bool leaving, vShiftSet& shift, vPoint<int>& cell);
    void RaiseClickEvent(int col, int row, int x, int y, bool doubleClick);
    void InformEvent(const qx& command);

    // Construction and teardown.
    void DestroyGrid();
    void RenewGrid();
    void Loaded();

    // Cells (visual positions).
    void SetValue(int x, int y, const qx& text);
    // The stored text, or the empty text outside the grid.
    qx StoredText(int x, int y);
    qx GetValue(int x, int y, int* objectIndex);
    qx GetValueThruParser(int x, int y);
    int RowCount() const { return rowCount; }
    int ColCount() const { return colCount; }
    int GetFixedCols() const { return fixXCount; }
    int GetFixedRows() const { return fixYCount; }
    int SetFixedCols(int n);
    int SetFixedRows(int n);
    int GetLeftCol() const { return firstCellX; }
    int GetTopRow() const { return firstCellY; }
    qx GetVName(int row);
    qx GetActiveItemName() { return GetVName(yPos); }
    void HideByVNames(ObjArray<qx>& names, bool hide);
    void UnlinkEditConfigurator();
    void DeleteInplaceEdit();

    // Configuration.
    void ConfigureFrom(OBJEQU_HOLDER& holder, bool useDefaults);
    // The configuration text with the current values, in table order; changes nothing.
    AnsiString GetConfigText() const;
    bool GetLeftNumerate() const { return leftNumerate; }
    bool GetTopNumerate() const { return topNumerate; }
    bool GetAllowVertMoving() const { return allowVertMoving; }
    void SetAllowVertMoving(bool on);
    bool GetAllowHorzMoving() const { return allowHorzMoving; }
    void SetAllowHorzMoving(bool on);
    bool GetAllowFixedSelect() const { return allowFixedSelect; }
    void SetAllowFixedSelect(bool on) { allowFixedSelect = on; }
    bool GetAllowFixedLProect() const { return allowFixedLProect; }
    void SetAllowFixedLProect(bool on) { allowFixedLProect = on; }
    bool GetAllowFixedTProect() const { return allowFixedTProect; }
    void SetAllowFixedTProect(bool on) { allowFixedTProect = on; }
    bool GetAllowFixedCLProect() const { return allowFixedCLProect; }
    void SetAllowFixedCLProect(bool on) { allowFixedCLProect = on; }
    bool GetAllowFixedCTProect() const { return allowFixedCTProect; }
    void SetAllowFixedCTProect(bool on) { allowFixedCTProect = on; }
    bool GetAllowVSort() const { return allowVSort; }
    void SetAllowVSort(bool on) { allowVSort = on; }
    bool GetAutoResizeLastColumn() const { return autoResizeLastColumn; }
    void SetAutoResizeLastColumn(bool on);
    bool GetAllowParser() const { return parser != nullptr; }
    void SetAllowParser(bool on);
    int GetDefaultCellW() const;
    int GetDefaultCellH() const;

    // Cell objects.
    // Takes ownership; an object of the same name is deleted. An object whose name breaks the
    // rules for given names (sheet_names.h) is refused: deleted, the reason in lastFault.
    void AddObject(vCellObject* object);
    void CreateButtonCell(int x, int y, const AnsiString& objectName, const qx& text, uint8_t kind,
                          const AnsiString& imgName);
    void CreateSheetSelectCell(int x, int y, const AnsiString& objectName, const qx& text, uint8_t kind);
    void SetLeftNumerate(bool on, int shift);
    void SetTopNumerate(bool on, int shift);
    void CreateCrArrayObject(const AnsiString& objectName, const AnsiString& definition, TColor color,
                             const AnsiString& path, const vRect<int>* area);
    bool IsObjectsIntersect(const AnsiString& typeMask, ObjArray<qx>* pairs);
    int GetDataOwnerInd(int column, int row);

    // Geometry.
    void SetGridSize(int columns, int rows);
    void SetDefaultCellSize(int width, int height);
    void SetDefaultCellH(short height, int from, int to);
    void SetDefaultCellW(short width, int from, int to);
    void ChangeColsWidth(int width, int from, int to);
    void ChangeRowsHeight(int height, int from, int to);
    int CalcColWidths(int start, int end, bool withHidden);
    int CalcRowHeights(int start, int end, bool withHidden);
    void ChangeColsHidden(bool hide, int from, int to);
    void ChangeRowsHidden(bool hide, int from, int to);
    void UnhideAllColsRows(bool cols, bool rows);
    int FindNextVisibleCol(int col, bool backwards);
    int FindNextVisibleRow(int row, bool backwards);
    void RecreateIndexTables();
    void ApplyITableOrder();
    // Rows (columns) of the visible range that painting last measured.
    int GetVisibleRowCount(bool recompute);
    int GetVisibleColCount(bool recompute);
    int CalcSBPageSize(bool vertical, int max, int min);
    int CalcSBPosition(bool vertical);
    int CalcFirstCellBySBPosition(int position, bool vertical);
    void SetFirstCellBySBPosition(int position, bool vertical);
    void CheckFirstCell(bool full);
    void ResizeLastColumn();

    // Row and column order.
    void InitVertMovingSystem(bool on);
    void InitHorzMovingSystem(bool on);
    // The column (row) at visual position from lands just before the one at to.
    void MoveColumn(int from, int to);
    void MoveRow(int from, int to);
    int GetDataX(int col, bool* hidden);
    int GetDataY(int row, bool* hidden);
    // The cursor among the stored body columns (rows).
    int GetDX();
    int GetDY();
    // Shows stored column `stored` at visual position `position` of the column order; false,
    // changing nothing, without an order or outside it. An edited cell at `position` is
    // carried to `stored`.
    bool ApplyCellIndex(int position, int stored);
    // get: order = the visual order of the columns (empty without one), hidden = the stored
    // hidden flags. set: installs order (an empty one ends the order), then overwrites as
    // many stored hidden flags as hidden holds. A set order naming a stored position outside
    // the grid is refused whole: false, nothing changed.
    bool GetOrderAndHideStateX(vArray<unsigned>& order, vArray<bool>& hidden, bool set);
    bool GetOrderAndHideStateY(vArray<unsigned>& order, vArray<bool>& hidden, bool set);
    // Sorts the rows below the fixed ones by the texts of column `column` in the order of
    // qx::Compare (an empty cell as the empty text; order 1 ascending, 2 descending, any other
    // leaves them): whole rows move, their heights, hidden flags and names with them. With
    // row moving the sorted order becomes every row array's order; without it the rows are
    // stored anew in that order. Rows of equal texts may change places. Sends events 13 and 14.
    void VSort(int column, uint8_t order);
    // A header row from "heading;min width;max width[;SORTBUTTON;image]|..." (see
    // sheet_headed_columns.cpp).
    void CreateHeadedColumns(const qx& layout, bool replace, int fixedCols);

    // Editing.
    // count new rows at row `at` (kNoEnd: after the last): empty in the fixed columns, text in
    // the others.
    void AddRows(int at, int count, const qx& text);
    void DeleteRows(int at, int count);
    // The pieces of text between separators (not inside quotes) into the row from column on.
    void SetRowValues(int row, int column, const qx& text, bool skipHidden, char separator);
    // The cursor, moved out of the fixed area, and its text.
    qx GetActiveItemText();
    // A sheet selector on row 0 of every scrollable column.
    void ForceSheetSelLine();
    // Turns the sheet into a sheet lister's strip of tabs (sheet_lister.cpp).
    void MorthToSheetLister();
    void RepaintCells(int left, int top, int right, int bottom);
    void RepaintRow(int row);

    // Columns, deleting the selection, cell-object geometry and control cells
    // (sheet_columns.cpp, sheet_objects.cpp, sheet_control_cells.cpp). Positions given to
    // AddCols, DeleteCols and DeleteRows are stored ones; a column (row) order is kept.
    void AddCols(int at, int count, const qx& text);
    void DeleteCols(int at, int count);
    // Deletes the rows (columns) of every selection rectangle, overlapping ones once.
    void DelSelection(bool rows);
    // Sets every object's sheet and parent: the smallest other object holding all of it
    // (of equal rectangles the earlier one in the list holds the later).
    void TuneParents();
    void MoveObjects(const vPoint<int>& from, const vPoint<int>& to, const vArray<int>& indexes);
    // Appends the objects lying wholly inside area (edges included).
    void SelectObjects(const vRect<int>& area, vArray<int>& result);
    // Appends the objects holding the cell.
    void FindDataOwnersObj(const vPoint<int>& cell, vArray<int>& result);
    // Without objects: 2147483647 and -2147483647.
    void GetMinMaxObjYPos(int& minimum, int& maximum);
    void GetMinMaxObjXPos(int& minimum, int& maximum);
    void CreateExtDrawRange(const vRect<int>& area, const AnsiString& imgName);
    void CreateExtDrawCell(int column, int row, const AnsiString& imgName, const qx& text);
    // "btnVSort<column>" sort buttons on row 0 of columns from … to - 1; none without a fixed row.
    void CreateVSortButtons(int from, int to);
    // "btnToLeft" at (column, row) and "btnToRight" beside it, with their arrow images.
    void CreateSheetMovementButtons(int column, int row);

    // Selections and markings.
    void ShrinkSelectionSizes(RectList& list, int columns, int rows);
    void CheckSelectionsSize();
    void Normalize(RectList& list);
    void GetUpLeftOfSelectionTo(int& column, int& row, RectList& list);
    void MoveUpLeftOfSelectionTo(int column, int row, RectList& list);
    bool IsInSelection(const vPoint<int>& cell);
    void SelectCurrentPos();
    bool SetPosToItemC(const qx& text, int column, bool select);
    bool SetPosToVNamed(const qx& vName, bool select);
    void SelectItemsByColumn(ObjArray<qx>& texts, int column, int from, int to);
    void SelectItemsByVNames(ObjArray<qx>& names, int from, int to);
    void GetListOfSelectedInColumn(ObjArray<qx>& texts, int column, int from, int to);
    void GetListOfVNamesSelected(ObjArray<qx>& names, int from, int to);
    qx GetItemByHead(const qx& heading, int row);
    void SetItemByHead(const qx& heading, const qx& text, int row);
    void ClearAt(int column, int row, int width, int height, const qx& text);
    void ClearAtSelection(const qx& text);
    void DeleteByVName(const qx& vName, int from, int to);
    void GetNextInMarking(vMarkingType* marking, int& column, int& row, vBorderSetOf directions, bool wrap);
    void SelectAll(bool toggle, bool fromOrigin);
    void BreakSelection(RectList& list, vRect<int>& rows, bool removeHit, bool normalise);
    void PointizeSelection(vBorderSet corner, vPoint<int>* cell);

    // Selection and navigation (sheet_navigation.cpp).
    // The last selection rectangle; an empty list first gets the empty rectangle (0, 0, 0, 0).
    vRect<int>& LastSelection();
    void MoveSelectionEnd(const vPoint<int>& cell);
    void BreakSelectionVert(RectList& list, vRect<int>& cols, bool removeHit, bool normalise);
    void SelectFocusCell();
    void CheckSelectionsBounds();
    // One shown cell on in the directions (left before right, up before down); true when it moved.
    bool FindNextVisCellByDir(vBorderSetOf& dirs, int& col, int& row);
    vPoint<int> FindNextCellByDir(vBorderSetOf& dirs);
    void MakeCellVisible(const vPoint<int>& cell);
    void MakeMainSelectionVisible();
    void CorrectCurrentPos();
    void CalcActualVisibleCAndR(const vRect<int>& range, int& cols, int& rows);
    bool ScrollWindow(vBorderSetOf& dirs, bool page);
    bool DetectNotHiddenX(int& col, bool backwards);
    bool DetectNotHiddenY(int& row, bool backwards);

    // Text tables: cells joined by tabs, rows ended by CR LF. With quoted, a cell holding a
    // tab, a line break or a '"' is written between quotes, each '"' doubled (numbersOnly's
    // prefixes hold none).
    void GetDataAsTextTable(xFile& file, const vRect<int>& area, bool cut, const qx& replacement, int numbersOnly,
                            bool withHidden, bool quoted = false);
    void GetAllAsText(xFile& file, bool cut, const qx& replacement, int numbersOnly, bool withHidden,
                      bool quoted = false);
    qx RememberMultiSelectionText(bool cut, const qx& replacement, int numbersOnly, bool withHidden,
                                  bool quoted = false);
    // With quoted, a cell beginning with '"' whose closing quote stands before a separator or
    // the text's end is read between them ('""' inside stands for one '"'), so that it may
    // hold tabs and line breaks; any other cell is read as it stands.
    void PutTextTableToData(int col, int row, const qx* text, const char* data, bool skipEmpty, bool withHidden,
                            bool quoted = false);

    // The clipboard and the in-place editor (sheet_clipboard.cpp, sheet_inplace_edit.cpp).
    // Copying puts a text table on the clipboard (all: the whole sheet, else the selection,
    // remembered for PasteMultiSelectionText); a cut empties the cells once the clipboard took
    // it. False when the clipboard could not take or give its text: the sheet is unchanged.
    bool CopyDataToClipboard(bool cut, bool all);
    bool PasteDataFromClipboard();
    void PasteMultiSelectionText(int col, int row);
    // Opens an editor on the cell unless event 21 vetoes it; a press (window pixels) is handed on.
    void TryCreateEdit(int x, int y, int col, int row, vShiftSet* press, bool empty, bool caretToEnd);
    void CreateInplaceEdit(vRect<int>& rect, vPoint<int> cell, bool empty, bool caretToEnd, bool showThrough,
                           bool keepOld);
    void ReCreateEdit(int col, int row);
    // cancel drops the text; else it is stored as the configurator and event 15 decide.
    void EndEdit(bool cancel, bool close);
    void RememberLastInplacePos();
    // The configurator's busy switch on, an editor made in turn on every cell of the block,
    // shown through it; the largest wantedHeight it reported (at least 4). With setWidths each
    // column takes the wantedWidth reported for its cells.
    int CreateRectOfEdits(const vRect<int>& cellBlock, bool setWidths);
    // The open editor as a text editing engine, or null.
    vCustomInplaceEditEngine* Editor();
    // The open editor was not made by the default configurator: deleting it does not free it.
    bool editorBorrowed = true;

    // Persistence. SaveTo writes nothing and answers false, with the reason in lastFault,
    // when an object's name cannot be stored (StorageFault), and answers false, the pack then
    // incomplete, when two of the save's keys would be stored alike (StoredKeyLedger) or the
    // pack would not open again (OpeningFault).
    bool SaveTo(FPACK& pack, bool withData);
    // Why the pack would be refused on opening, or the empty text: more entries than a file
    // opened may hold (FPACK::kDefaultMaxObjects), or more text than a file can
    // (kMaxUnpackedTotal).
    static AnsiString OpeningFault(FPACK& pack);
    // False, with the reason in lastFault, for a file the sheet does not take: settings texts
    // longer than vCellObject::kMaxConfigText, or a grid beyond the bounds (kMaxCells; more
    // than kMaxCols columns or kMaxRows rows only where the file holds that many of their
    // sizes). The sheet's own settings too long refuse before anything changes; otherwise a
    // refused sheet is consistent but partly loaded.
    bool LoadFrom(FPACK& pack, bool withData);
    bool SaveObjectsTo(FPACK& pack, bool flag);
    // Why this sheet's object names cannot be saved (their list would not give one back),
    // naming the sheet, or the empty text.
    AnsiString StorageFault();
    // The cell texts as saved; quoted tells whether the table had to quote cells.
    qx TextTable(bool& quoted);
    // How many entries SaveTo(pack, true) writes for the sheet (a file holds at most
    // FPACK::kDefaultMaxObjects); and a bound on it that does not look at the cells.
    int SavedEntryCount();
    int SavedEntryBound();
    bool LoadObjectsFrom(FPACK& pack);
    bool SaveTo(const AnsiString& fileName, bool withData);
    // Opens the file read-only and creates none; false when it cannot be read as a pack.
    bool LoadFrom(const AnsiString& fileName);

    // Formulas.
    void CreateParser();
    void DeleteParser();

    // Cell states and cell drawing (cell_drawing.cpp). A state is a set of vCellStateBit;
    // kStateUnknown asks the drawing to compute it. Measuring leaves the needed size in
    // detect.neededWidth and detect.neededHeight.
    static constexpr int kStateUnknown = -1;
    void GetCellState(int col, int row, uint16_t& state);
    void PreDrawCell(int col, int row, const vRect<int>& rect, uint16_t state);
    void TuneCellTextByState(uint16_t state);
    void PostDrawCell(int col, int row, const vRect<int>& rect, uint16_t state);
    void DrawCellText(int col, int row, vRect<int> rect, const qx& text, uint16_t state, bool measure);
    void DrawCellDef(int col, int row, const vRect<int>& rect, const qx& text, uint16_t state, bool measure);
    // objectIndex -2 looks the cell's object up; nothing for a cell the grid lacks.
    void DrawCellOwn(int col, int row, const vRect<int>& rect, int objectIndex, int state, bool measure);
    bool ShowThruEditConfigurator(int col, int row, CELLDETECT* handed, int state, const vRect<int>& rect);
    // Measures the cell and, with grow, widens its column and fits its row within limits
    // (left/right: width, top/bottom: height).
    void MeasureCellValue(int col, int row, bool grow, bool shrinkHeight, const vRect<int>& limits, int objectIndex);
    void AutocorrectCellsSizeInRange(const vRect<int>& range, bool setWidths, bool shrinkHeights);
    void DoAutocorrectCellsSize();
    // The window of the informed object (event 23), or null.
    HWND HostWindow();

    // Painting (sheet_painting.cpp). Pixel rectangles of cells end on the next grid line.
    void Cell2Rect(int col, int row, vRect<int>& out);
    // As Cell2Rect, hidden columns and rows keeping their sizes.
    void Cell2Rect3(int col, int row, vRect<int>& out);
    // From the spans of the last full paint (one runs when they are stale); false when the
    // cell was not painted.
    bool Cell2Rect2(int col, int row, vRect<int>& out);
    void PaintCells(bool hitTest, bool measureOnly, bool skipFixed);
    void AfterPaintCells();
    void PaintSub(int col, int row, const vRect<int>& area, bool fixedOnly, bool hitTest, bool measureOnly);
    void PaintAfter(bool fillOutside);
    void PaintOutCellFone(int width, int height);
    // The frame around a block of cells; edges outside the window are left out.
    void PaintOutLine(const vRect<int>& cellBlock);
    void RedrawCell(int col, int row, vRect<int>& rect);
    vRect<int> GetVisibleRect(bool measure);
    vRect<int> GetLastVisibleRect() const { return visibleRange; }
    TPoint DetectCellAtMouse(int x, int y);
    // Partial painting (sheet_partial_paint.cpp): what an input action changed is
    // remembered before it and redrawn after it, each changed cell once.
    bool RememberInvalidateObjects();
    void CheckInvalidating(bool full, bool recreateEditor);
    void FillInvalidateRects();
    void FillSelectionsDifferences(bool leftProjections, bool topProjections, bool prefill);
    void PreFillUpdMatrix(char* buffer, const vRect<int>& cellRange, int cols, int rows, bool clearRepaint);
    int GetTypeOfBorder(RectList& list, int col, int row);
    // After the first shown row (column) moved from `from` to `to`: the pixels still shown
    // are moved within the window and only the rows (columns) that came into view are drawn.
    void ScrollAreaY(int from, int to);
    void ScrollAreaX(int from, int to);
    // The drop indicator of a dragged row or column: hotPoints[index] holds its cell, -1
    // when not shown.
    void ShowMCell(int index, const vPoint<int>& cell);
    void HideMCell(int index);
    void DrawMCell(int index);
    void ReshowMCell(int index);
    // Draws the cell pressed on a mouse-active object, pressed while the point lies in
    // dragRect and the button is held; false when no such object holds the mouse.
    bool DrawLastOwn(int x, int y, bool released);
    // Repaints the fixed strip while a row height (rows) or a column width is dragged.
    void PaintFixedFrom(int index, bool rows);
    // The in-place configurator fills its per-cell caches: each cell is shown through it
    // with detect.cacheMode set and detect.cacheValue = value.
    void CreateRectOfCache(const vRect<int>& cellBlock, bool value);
    void CreatePointsOfCache(const std::vector<POINT>& cellList, bool value);
    void UpdateRectsOfCache(RectList& blocks, bool value);
    // Draws a block of cells at once, whatever the update matrix holds.
    void DrawRectOfCells(int col, int row, int rows, int cols, bool resetDriver);
    // For the host control (sheet_host.cpp).
    void NotifyInvalidateRegions();
    bool NotifyFullRepaint();
    void DoScrollWindow(vBorderSetOf& direction, bool page, bool vertical, int& position);
    int SetLeftCol(int n);
    int SetTopRow(int n);
    vFont* GetFontOf(int preset);
    void SetFontOf(int preset, vFont& font);
    void CreateUpdateMatrix();
    void FreeUpdateMatrix();
    uint8_t GetCellStateInUpdMatrix(int col, int row);
    void SetCellStateInUpdMatrix(int col, int row);

    int32_t markedLine = -1;
    bool paintSwitches[3] = {true, true, false};
    bool noTopHeaderText = false;
    ENGINEFLAGS* inplaceFlags = nullptr;
    int32_t autoScrollDelay = 60;
    int32_t autoScrollDelayA = 60;
    int32_t autoScrollDelayB = 60;
    std::unique_ptr<ResourceManager> parser;
    vInplaceConfigurator* editConfigurator = nullptr;
    std::unique_ptr<vInplaceConfigurator> defaultConfigurator;
    bool editLatch = false;
    bool reopenAtLastPos = false;
    vBookEngine* book = nullptr;
    Array2d<qx> cells;
    vDualList<vCellObject> objects;
    ObjArray<AnsiString> vNames;
    ObjArray<short> rowHeights;
    ObjArray<short> colWidths;
    ObjArray<bool> rowHidden;
    ObjArray<bool> colHidden;
    RectList selections;
    RectList copiedRects;
    RectList repaintRects;
    RectList invalidRegions;
    RectList lastSelections;
    RectList spareSelections;
    bool showCopied = false;
    bool keyLatch = false;
    vDualList<vMarkingType> markings;
    ObjArray<ONEFILECLIPBOARDRECORD> clipRecords;
    int32_t updTop = 0;
    int32_t updLeft = 0;
    int32_t updWidth = 0;
    int32_t updHeight = 0;
    TMEM updMatrix;
    vInteractiveEngine* inplaceEdit = nullptr;
    bool allowTabGoing = true;
    bool resizing = false;
    bool movingCol = false;
    bool movingRow = false;
    int32_t sizingIndex = 0;
    int32_t sizingStart = 0;
    int32_t pageStep = -1;
    bool needHGrid = true;
    bool needVGrid = true;
    bool lineSelect = false;
    bool allowMultiSelect = true;
    bool allowMoveSelectionWithMouseDown = true;
    bool allowSelect = true;
    bool autoResizeLastColumn = false;
    bool allowVertMoving = false;
    bool allowHorzMoving = false;
    bool allowEdit = true;
    bool allowF2Edit = true;
    bool allowKeybClipboard = true;
    bool allowFixedLProect = true;
    bool allowFixedTProect = true;
    bool allowFixedCLProect = true;
    bool allowFixedCTProect = true;
    bool allowFixedSelect = true;
    bool allowColSizing = true;
    bool allowRowSizing = true;
    bool allowVSort = false;
    bool notifyClpPasteCell = true;
    bool leftNumerate = false;
    bool topNumerate = false;
    int32_t ownerIndex = -1;
    bool savingMode = false;
    // Why the last name was refused or the last save failed.
    AnsiString lastFault;
    TPoint ownMousePoint{};
    TPoint dragStart{};
    vRect<int> dragRect;
    bool ownerActive = false;
    // The order of the last sort (1 ascending, 2 descending), 0 before any.
    uint8_t sortState = 0;
    vArray<vPoint<int>> hotPoints;
    bool ownerSkipPopup = false;
    bool inObjectEvent = false;
    ObjArray<short>* resizeArray = nullptr;
    qx defaultFormat;
    TPoint editCell{};
    int32_t firstCellX = 0;
    int32_t firstCellY = 0;
    int32_t lastFirstCellX = 0;
    int32_t lastFirstCellY = 0;
    int32_t fixXCount = 0;
    int32_t fixYCount = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;
    bool pressInFixedCol = false;
    bool pressInFixedRow = false;
    // The visible cell range painting last measured (columns, rows, inclusive).
    vRect<int> visibleRange;
    CELLDETECT detect;
    CoordCalculator coords;
    vBorderSetOf lastDirection;

private:
    // Fills argX, argY, mouseX, mouseY and sends the event; true without an informed object.
    bool Inform(int event, int col, int row, int x, int y);
    // What a key handed to the in-place editor leaves for the sheet's own handling.
    struct KeyPlan {
        bool recreate = false;
        // The selection set aside while a Ctrl+Shift move selects in the editor.
        RectList keptAside;
        bool putBack = false;
        // The rectangle that replaces the selection before the cursor moves.
        vRect<int> chosen;
        bool haveChosen = false;
    };
    bool KeyToEditor(vCustomInplaceEditEngine* editor, unsigned short& key, vShiftSet& shift, KeyPlan& plan);
    // The selection step of a press; false when the press ends there.
    bool SelectOnPress(const vPoint<int>& cell, vShiftSet& shift, int x, int y);
    void DrawOwnObject(vCellObject* object);
    qx* CellAt(int x, int y);
    // Visits the rows (columns) arrays that share the row (column) order.
    template <class F>
    void ForEachRowArray(F f);
    template <class F>
    void ForEachColArray(F f);
    // The key of the sheet's own entry with that suffix.
    AnsiString Key(const char* suffix) const;
    // Whether the saved cell texts are quoted: a cell holds a tab or a line break.
    bool QuotesTextTable();
    std::vector<AnsiString> ObjectNames();
    // Whether the sheet's book, if any, takes a grid of that many cells on this sheet (the
    // bounds of a book, vBookEngine::MayHold); the reason goes to the book's lastFault.
    bool BookTakes(int64_t cells);
    // While a file is loaded: the columns (X) and rows (Y) whose sizes it holds, which the
    // grid may reach beyond kMaxCols and kMaxRows.
    vPoint<int> fileGrid{0, 0};
    bool AnyVisibleFrom(ObjArray<bool>& hidden, int first);
    void ChangeHidden(ObjArray<bool>& hidden, bool hide, int from, int to, bool columns);
};

// Which part of the cell rectangle r the point is on, within t pixels of its borders: 1 top,
// 2 left, 3 right, 4 bottom, 5 to 8 the corners (top-left, top-right, bottom-left,
// bottom-right), 11 a one-pixel cell, 0 none.
uint8_t CellBorderPart(int x, int y, const vRect<int>& r, int t);

// The first position of text at which pattern follows, compared with ASCII letters folded
// to lower case; an empty pattern matches at the start of a non-empty text.
const char* strstrIC(const char* text, const qx& pattern);
