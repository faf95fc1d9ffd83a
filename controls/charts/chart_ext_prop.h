#pragma once
// TChartExtProp: the note grid of an extended chart. Columns run along the top axis and rows
// along the left axis, one axis unit per cell; eight octaves of twelve columns get shaded
// black-key bands and one framed shape each (the active octave framed red). On the grid: the
// hover cell under the mouse, note previews made by sweeping with Shift held, a keyboard
// input cursor, and a pointed row and column shown by the chart's fast pointers.
//
// Threads: the UI thread only.
#include "foundation/obj_list.h"
#include "platform/chart/chart_tools.h"

class TChartExt;

// One octave of the grid: its shape and the picture of its keys, both owned.
struct OneOs {
    OneOs() = default;
    OneOs(const OneOs&) = delete;
    OneOs& operator=(const OneOs&) = delete;
    ~OneOs() {
        delete shape;
        delete keys;
    }
    TChartShape* shape = nullptr;
    TChartImageTool* keys = nullptr;
};

class TChartExtProp : public TPersistent {
public:
    // A note preview at a cell; owns its shape when it has one.
    struct PREVIEWSTR {
        PREVIEWSTR(TChartExtProp* owner, bool withShape);
        PREVIEWSTR(const PREVIEWSTR&) = delete;
        PREVIEWSTR& operator=(const PREVIEWSTR&) = delete;
        ~PREVIEWSTR() { delete shape; }
        int GetCol();
        int GetRow();
        void SetCol(int c);
        void SetRow(int r);
        // Frees the shape (keeping its cell), or makes one from the owner's template.
        void ToggleShape();
        TChartShape* shape = nullptr;
        int32_t col = 0;
        int32_t row = 0;
        TChartExtProp* owner;
    };

    // chart may be null (a grid of no chart: the chart operations do nothing).
    explicit TChartExtProp(TChartExt* chart = nullptr) : chart_(chart) {}
    // The previews first, then the octaves, each with its chart objects.
    ~TChartExtProp() override;
    AnsiString ClassName() const override { return "TChartExtProp"; }
    TChartExt* Chart() const { return chart_; }

    FOBJLIST<OneOs> octaves;
    FOBJLIST<PREVIEWSTR> previews;

    TChartShape* ExampleShape() const { return exampleShape_; }
    // Stores the template of the octave shapes, placed at 0, 0, 0, 0; a null shape is only
    // stored.
    void SetExampleShape(TChartShape* shape);
    TChartShape* KeybInpShape() const { return keybInpShape_; }
    void SetKeybInpShape(TChartShape* shape);
    TChartImageTool* KeysShape() const { return keysShape_; }
    void SetKeysShape(TChartImageTool* tool) { keysShape_ = tool; }
    TChartShape* ActiveExampleShape = nullptr;
    bool NeedSelectionShape = true;
    bool LockCursor() const { return lockCursor_; }
    void SetLockCursor(bool lock) { lockCursor_ = lock; }
    bool StopNsOnLeave = true;
    bool AllowNs() const { return allowNs_; }
    // Switching previews off stops every preview first.
    void SetAllowNs(bool allow);
    int ActiveOct() const { return activeOct_; }
    // Outlines the new active octave's shape in red and hides the others' outlines.
    void SetActiveOct(int octave);
    int OutOfBorderReturnPerc = 0;
    int KeybInpX() const { return keybInpX_; }
    void SetKeybInpX(int x);
    int PRow() const { return pRow_; }
    void SetPRow(int r);
    int PCol() const { return pCol_; }
    void SetPCol(int c);
    TPanningMode ActualPanningMode() const { return panningMode_; }
    void SetPanningMode(TPanningMode mode);
    TColorBandTool* ActiveLineTool = nullptr;

    // The hover cell rectangle at the mouse position: count 1 and rect set when there is one
    // to draw (or, erasing, to take away).
    void hGetDrawRects(TObject* Sender, TShiftState Shift, int X, int Y, TRect*& rect, int& count, bool erase);
    void hGetNRowCol(int X, int Y, int& col, int& row);
    void CreateBandAt(int col);
    // The 40 bands of the black-key columns.
    void CreateNBands();
    void CreateOs(int y, int height);
    void CreateOsAt(int x, int y, int height);
    void CenterActiveOct(int margin);
    void SetVisibleRect(int left, int top, int right, int bottom);
    bool IsExistActiveN(int col, int row, int* index);
    int AddActiveN(int col, int row, bool* existed, bool previewOnly);
    bool DelActiveN(int col, int row, bool previewOnly);

    int HoverCol = -1;
    int HoverRow = -1;
    TShiftState KeptShift = 0;

private:
    void PlaceKeybInpShape();
    TChartExt* chart_;
    TChartShape* exampleShape_ = nullptr;
    TChartShape* keybInpShape_ = nullptr;
    TChartImageTool* keysShape_ = nullptr;
    bool lockCursor_ = false;
    bool allowNs_ = false;
    int activeOct_ = 4;
    int keybInpX_ = 15;
    int pRow_ = 0, pCol_ = 0;
    TPanningMode panningMode_ = pmBoth;
    TRect hoverRect_{};
};
