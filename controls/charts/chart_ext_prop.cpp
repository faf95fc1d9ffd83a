/*
 * Keeps the state of a chart's note grid and turns cells into chart objects. Most setters store a
 * value, then move a shape, change an axis or show one of the chart's fast pointers. Template
 * shapes are set from outside and copied by Assign, so they must be in place before octaves or
 * preview shapes are made. Mouse pixels become cells through the example shape's axes, and
 * previews are looked up by cell, so a cell gets at most one through AddActiveN. Without a chart,
 * values are still stored but nothing is drawn.
 */
#include "chart_ext_prop.h"

#include <cmath>

#include "chart_ext.h"
#include "platform/win/windows/windows_model.h"

namespace {

constexpr int kOctaves = 8;
constexpr int kOctaveColumns = 12;
// Black keys within an octave.
constexpr int kBlackKeys[] = {1, 3, 6, 8, 10};
// The shade of black-key columns: red 240, green 240, blue 224.
constexpr TColor kBandColour = 0xE0F0F0;
// The hover cell is the one this many pixels up and left of the mouse.
constexpr int kHoverOffset = 5;
// The built-in pointers the grid moves.
constexpr int kRowPointer = 0, kColumnPointer = 1, kKeybInpPointer = 4;

// ShowPointer counts from the first pointer after the built-in ones, so a built-in index goes in
// as a negative number: with 5 built-in pointers, 4 is passed as -1 and ShowPointer adds the 5
// back. The count test skips pointers that are not created yet.
void ShowBuiltIn(TChartExt* chart, int absolute) {
    if (chart && chart->Redrawer->GetCount() > absolute) chart->Redrawer->ShowPointer(absolute - chart->Redrawer->BuiltInCount);
}

}  // namespace

TChartExtProp::PREVIEWSTR::PREVIEWSTR(TChartExtProp* o, bool withShape) : owner(o) {
    if (withShape) ToggleShape();
}

// While there is a shape, its position decides the cell, so a shape that was moved takes its
// preview along; col and row count only without one.
int TChartExtProp::PREVIEWSTR::GetCol() { return shape ? static_cast<int>(std::trunc(shape->X0())) : col; }
int TChartExtProp::PREVIEWSTR::GetRow() { return shape ? static_cast<int>(std::trunc(shape->Y0())) : row; }

// The cell is one axis unit wide, so the right edge follows the left. col is stored as well, to
// give the cell when there is no shape.
void TChartExtProp::PREVIEWSTR::SetCol(int c) {
    if (shape) {
        shape->SetX0(c);
        shape->SetX1(c + 1);
    }
    col = c;
}

void TChartExtProp::PREVIEWSTR::SetRow(int r) {
    if (shape) {
        shape->SetY0(r);
        shape->SetY1(r + 1);
    }
    row = r;
}

void TChartExtProp::PREVIEWSTR::ToggleShape() {
    if (shape) {
        // The cell must be read before the shape goes, because GetCol and GetRow read it from the
        // shape.
        col = GetCol();
        row = GetRow();
        delete shape;
        shape = nullptr;
    } else if (owner && owner->ActiveExampleShape && owner->Chart()) {
        shape = new TChartShape(owner->Chart());
        shape->Assign(owner->ActiveExampleShape);
        shape->SetParentChart(owner->Chart());
        // Placing comes after Assign, so that the stored cell and not the template's position
        // decides where the copy stands.
        SetCol(col);
        SetRow(row);
        shape->Active = true;
    }
}

TChartExtProp::~TChartExtProp() {
    previews.DeleteAll();
    octaves.DeleteAll();
}

void TChartExtProp::SetExampleShape(TChartShape* shape) {
    exampleShape_ = shape;
    if (!shape) return;
    shape->SetX0(0);
    shape->SetX1(0);
    shape->SetY0(0);
    shape->SetY1(0);
}

void TChartExtProp::PlaceKeybInpShape() {
    if (!keybInpShape_) return;
    keybInpShape_->Active = false;
    keybInpShape_->SetX0(keybInpX_);
    keybInpShape_->SetX1(keybInpX_ + 1);
    // The cursor's row is the chart's active row, or 0 without a chart; only its column is kept
    // here.
    const int row = chart_ ? chart_->ActiveRow : 0;
    keybInpShape_->SetY0(row);
    keybInpShape_->SetY1(row + 1);
}

void TChartExtProp::SetKeybInpShape(TChartShape* shape) {
    keybInpShape_ = shape;
    PlaceKeybInpShape();
}

void TChartExtProp::SetAllowNs(bool allow) {
    // The previews are stopped while allowNs_ still has its old value.
    if (!allow && chart_) chart_->StopActiveNs(true);
    allowNs_ = allow;
}

void TChartExtProp::SetActiveOct(int octave) {
    // An unchanged octave needs no recolouring, since CreateOsAt gives new shapes the right
    // outline itself. The number is not checked against the list: one outside it leaves no octave
    // outlined.
    if (octave == activeOct_) return;
    activeOct_ = octave;
    for (int i = 0; i < octaves.GetCount(); ++i)
        if (OneOs* o = octaves[i]; o && o->shape) o->shape->Pen.Color = i == octave ? clRed : clNone;
}

void TChartExtProp::SetKeybInpX(int x) {
    keybInpX_ = x;
    PlaceKeybInpShape();
    // Whole division finds the octave of a column: column 53 gives 53 / 12 = 4, which covers
    // columns 48 to 59.
    SetActiveOct(x / kOctaveColumns);
    ShowBuiltIn(chart_, kKeybInpPointer);
}

void TChartExtProp::SetPRow(int r) {
    pRow_ = r;
    if (!chart_) return;
    chart_->CalcPRow();
    ShowBuiltIn(chart_, kRowPointer);
}

void TChartExtProp::SetPCol(int c) {
    pCol_ = c;
    if (!chart_) return;
    chart_->CalcPCol();
    ShowBuiltIn(chart_, kColumnPointer);
}

void TChartExtProp::SetPanningMode(TPanningMode mode) {
    panningMode_ = mode;
    if (chart_) chart_->AllowPanning = mode;
}

void TChartExtProp::hGetNRowCol(int X, int Y, int& col, int& row) {
    col = row = 0;
    if (!exampleShape_) return;
    // Truncation gives the cell's left or top edge: a value of 7.9 falls in cell 7. It goes toward
    // zero, so -0.4 also gives cell 0.
    col = static_cast<int>(std::trunc(exampleShape_->XScreenToValue(X - kHoverOffset)));
    row = static_cast<int>(std::trunc(exampleShape_->YScreenToValue(Y - kHoverOffset)));
}

void TChartExtProp::hGetDrawRects(TObject* Sender, TShiftState Shift, int X, int Y, TRect*& rect, int& count,
                                  bool erase) {
    (void)Sender, (void)Shift;
    count = 0;
    // rect is left untouched on this path, so a caller must look at count before using it.
    if (!NeedSelectionShape || !exampleShape_) return;
    // The caller gets a pointer to a member, not a copy: it must not free it, and the next call
    // may overwrite the rectangle.
    rect = &hoverRect_;
    count = 1;
    int col, row;
    hGetNRowCol(X, Y, col, row);
    // A mouse move inside the same cell asks for no drawing. Erasing skips this test and leaves
    // HoverCol and HoverRow as they are.
    if (!erase && col == HoverCol && row == HoverRow) {
        count = 0;
        return;
    }
    hoverRect_ = {exampleShape_->CalcXPosValue(col), exampleShape_->CalcYPosValue(row),
                  exampleShape_->CalcXPosValue(col + 1), exampleShape_->CalcYPosValue(row + 1)};
    if (!erase) {
        HoverCol = col;
        HoverRow = row;
    }
}

void TChartExtProp::CreateBandAt(int col) {
    if (!chart_) return;
    auto* band = new TColorBandTool(chart_);
    band->SetParentChart(chart_);
    band->Axis = chart_->TopAxis();
    band->StartValue = col;
    band->EndValue = col + 1;
    band->Color = kBandColour;
}

void TChartExtProp::CreateNBands() {
    // The column is the octave's start plus the key: octave 2, key 3 gives 2 * 12 + 3 = 27. The
    // last band is at 7 * 12 + 10 = 94.
    for (int octave = 0; octave < kOctaves; ++octave)
        for (int key : kBlackKeys) CreateBandAt(octave * kOctaveColumns + key);
}

void TChartExtProp::CreateOs(int y, int height) {
    // Octaves start at columns 0, 12 and so on up to 84. They are appended in this order, so a
    // list index equals the octave number only if the list was empty before.
    for (int i = 0; i < kOctaves; ++i) CreateOsAt(kOctaveColumns * i, y, height);
}

void TChartExtProp::CreateOsAt(int x, int y, int height) {
    // An entry is appended even when a template or the chart is absent. Its pointers then stay
    // null, which is why users of the list test shape first.
    auto* o = new OneOs;
    if (exampleShape_ && keysShape_ && chart_) {
        o->shape = new TChartShape(chart_);
        o->shape->Assign(exampleShape_);
        o->shape->SetParentChart(chart_);
        o->shape->SetX0(x);
        o->shape->SetY0(y);
        o->shape->SetX1(x + kOctaveColumns);
        o->shape->SetY1(y + height);
        o->shape->Transparent = true;
        o->shape->Active = false;
        o->keys = new TChartImageTool(chart_);
        o->keys->SetParentChart(chart_);
        o->keys->Series = o->shape;
        o->keys->Picture.SetSize(keysShape_->Picture.Width(), keysShape_->Picture.Height());
        o->keys->Picture.Canvas()->CopyRect({0, 0, keysShape_->Picture.Width(), keysShape_->Picture.Height()},
                                            *keysShape_->Picture.Canvas(),
                                            {0, 0, keysShape_->Picture.Width(), keysShape_->Picture.Height()});
        o->keys->Active = true;
        // The entry is not in the list yet, so the count is its own index: for the fifth octave it
        // is 4, which matches the initial active octave.
        o->shape->Pen.Color = octaves.GetCount() == activeOct_ ? clRed : clNone;
    }
    octaves.Append(o);
}

void TChartExtProp::CenterActiveOct(int margin) {
    OneOs* o = octaves.IsValidIndex(activeOct_) ? octaves[activeOct_] : nullptr;
    if (!o || !o->shape || !chart_) return;
    // The margin is in columns and is added on both sides: octave 4 spans 48 to 60, so a margin of
    // 6 shows 42 to 66.
    chart_->TopAxis()->SetMinMax(o->shape->X0() - margin, o->shape->X1() + margin);
}

void TChartExtProp::SetVisibleRect(int left, int top, int right, int bottom) {
    if (!chart_) return;
    chart_->LeftAxis()->SetMinMax(top, bottom);
    chart_->TopAxis()->SetMinMax(left, right);
}

bool TChartExtProp::IsExistActiveN(int col, int row, int* index) {
    for (int i = 0; i < previews.GetCount(); ++i) {
        PREVIEWSTR* p = previews[i];
        if (p->GetCol() == col && p->GetRow() == row) {
            // index is written only when the cell is found, and may be null if the caller needs
            // just the answer.
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

int TChartExtProp::AddActiveN(int col, int row, bool* existed, bool previewOnly) {
    // Previews start only while the chart's window has the keyboard focus. HandleAllocated is
    // asked first, because reading Handle would create the window. On -1, existed is not written.
    if (!chart_ || !ActiveExampleShape || !chart_->HandleAllocated() || GetFocus() != chart_->Handle()) return -1;
    int index = -1;
    if (IsExistActiveN(col, row, &index)) {
        if (existed) *existed = true;
        // A cell that already has a preview gives its index back without firing the events again.
        return index;
    }
    auto* p = new PREVIEWSTR(this, !previewOnly);
    p->SetCol(col);
    p->SetRow(row);
    if (p->shape) p->shape->Active = true;
    previews.Append(p);
    if (existed) *existed = false;
    // A start is told from a stop by isStop false.
    if (chart_->OnNPreview) chart_->OnNPreview(this, KeptShift, HoverCol, HoverRow, false);
    if (chart_->OnRefreshNsInfo) chart_->OnRefreshNsInfo(chart_);
    return previews.GetCount() - 1;
}

bool TChartExtProp::DelActiveN(int col, int row, bool previewOnly) {
    int index = -1;
    if (!IsExistActiveN(col, row, &index)) return false;
    PREVIEWSTR* p = previews[index];
    if (previewOnly && !p->shape) {
        // The same index as both ends removes just this entry. It goes before the handlers run, so
        // they see the list without it.
        previews.DeleteRange(index, index);
        if (chart_ && chart_->OnNPreview) chart_->OnNPreview(this, KeptShift, HoverCol, HoverRow, true);
        if (chart_ && chart_->OnRefreshNsInfo) chart_->OnRefreshNsInfo(chart_);
    }
    return true;
}
