/*
 * Places a rectangle on a chart by writing its corners into a shape series, with a right edge
 * derived from start + unit length * unit count * time scale. SetStart and SetEnd move the shape,
 * recompute tick indexes and report through Changed to the owner, which also supplies the tick
 * length. The time scale is kept as text and as a number, and the text is the source. Serialize
 * loads raw settings, so Apply(0) has to follow a read to bring the shape in line with them. Links
 * between items are recorded at both ends, and Unlink clears both.
 */
#include "inplace_curve.h"

#include "proto_storage.h"
#include "editor/main_form/main_core.h"
#include "platform/chart/chart.h"
#include "platform/vcl/core/sys_utils.h"
#include "storage/texts/vformat.h"

#include <algorithm>
#include <cmath>

namespace {

// An item's time scale (its own, not a curve record's) is held to 0.001..1000.
constexpr double kLeastTimeScale = 0.001;
constexpr double kGreatestTimeScale = 1000.0;

// Text that is no number arrives here as 0 and leaves as 0.001, so the result is above zero and
// safe to multiply a length by.
double LimitTimeScale(double scale) {
    if (!(scale >= kLeastTimeScale)) return kLeastTimeScale;  // NaN too
    return std::min(scale, kGreatestTimeScale);
}

// The standard conversion; text that does not read as a number reads as 0.
double TextToNumber(const AnsiString& text) {
    try {
        return static_cast<double>(StrToFloat(text));
    } catch (...) {
        return 0.0;
    }
}

// trunc(x / unit) as an index; 0 when that is no int (a zero unit length among others).
int IndexOf(double x, double unit) {
    const double index = std::trunc(x / unit);
    // The negated test also catches NaN, such as 0 / 0, ahead of a cast that is undefined for
    // values outside int.
    if (!(index >= -2147483648.0 && index <= 2147483647.0)) return 0;
    return static_cast<int>(index);
}

bool Between(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

// Virtual calls made here run this class's own versions, so the unit is 1.0 even when a derived
// class overrides GetUnit, and the first rectangle ends at start + 1. X1 is set on the shape
// directly, so the owner gets no change report.
vInplaceCurve::vInplaceCurve(TCustomChart* chart, vMainCoreLink* owner) : owner(owner) {
    shape = new TChartShape(chart);
    shape->SetParentChart(chart);
    SetHighlighted(false);
    settings = {};
    timeScaleText = "1";
    ReadTimeScale();
    shape->SetX1(GetStart() + GetUnit() * settings.unitCount * settings.timeScale);
    modified = 0;
    settings.shift = 0;
}

// Links in both directions are undone before the shape goes. The back lists are walked through a
// copy because Unlink erases entries from the very list being walked.
vInplaceCurve::~vInplaceCurve() {
    Destroyng();
    for (int side = 0; side < 2; ++side) Unlink(side);
    // Items still linked to this one forget it.
    for (auto& back : backLinks)
        for (const vOneLinkedItem entry : std::vector<vOneLinkedItem>(back))
            if (entry.item && entry.item->links[entry.side & 1].item == this) entry.item->Unlink(entry.side & 1);
    delete shape;
}

double vInplaceCurve::OwnerUnit() { return owner ? owner->GetTickTime() : 0.0; }

void vInplaceCurve::ReadTimeScale() { settings.timeScale = LimitTimeScale(TextToNumber(timeScaleText)); }

void vInplaceCurve::NotificateDelete(vWorkObject* object) {
    auto* other = dynamic_cast<vInplaceCurve*>(object);
    if (!other) return;
    if (links[0].item == other) Unlink(0);
    if (links[1].item == other) Unlink(1);
    if (other->links[0].item == this) other->Unlink(0);
    if (other->links[1].item == this) other->Unlink(1);
}

int vInplaceCurve::BringToFront() {
    TCustomChart* chart = shape->ParentChart();
    if (!chart) return -1;
    int index = -1;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (chart->Series(i) == shape) index = i;
    if (index < 0) return -1;
    // Swapping neighbours one by one keeps the other series in order: from index 1 of 4 the shape
    // passes 2 and ends at 3.
    for (; index + 1 < chart->SeriesCount(); ++index) chart->ExchangeSeries(index, index + 1);
    return index;
}

// The index counts whole owner ticks: x 1.25 at a tick of 0.5 gives 2, and without an owner the
// tick is 0 and the index 0. The end stays put, so the length changes.
void vInplaceCurve::SetStart(double x) {
    if (x < 0) x = 0;
    shape->SetX0(x);
    startIndex = IndexOf(x, OwnerUnit());
    modified = 1;
    Changed();
}

void vInplaceCurve::SetEnd(double x) {
    shape->SetX1(x);
    endIndex = IndexOf(x, OwnerUnit());
    modified = 1;
    Changed();
}

void vInplaceCurve::Changed() {
    if (owner) owner->NotifyChanged(1);
}

void vInplaceCurve::SetStartIndex(int n) {
    startIndex = n;
    shape->SetX0(OwnerUnit() * n);
    modified = 1;
    Changed();
}

void vInplaceCurve::MoveTo(double x, double y) {
    SetStart(x);
    SetEnd(x + settings.unitCount * (GetUnit() * settings.timeScale));
    if (y != kKeepY) {
        // The height is taken before Y0 moves. Y0 is then cut toward zero to a step of 0.1, so y
        // 0.57 becomes 0.5 and Y1 follows at the old height.
        const double height = GetY1() - GetY0();
        const double start = std::trunc(y / 0.1) * 0.1;
        SetY0(start);
        SetY1(start + height);
    }
    SetModified();
}

// Stretches by whole steps at a fixed time scale: start 2, step 0.5 and x 3.8 give 3 steps and an
// end at 3.5. An x within one step of the start keeps the old count.
void vInplaceCurve::SetEndByCount(double x) {
    const double step = GetUnit() * settings.timeScale;
    const double start = GetStart();
    if (start + step < x) {
        const double count = std::trunc((x - start) / step);
        settings.unitCount = count <= 2147483647.0 ? static_cast<int32_t>(count) : 2147483647;
    }
    SetEnd(start + step * settings.unitCount);
    SetModified();
}

// Stretches by time scale at a fixed unit count: start 0, a length of 4 at scale 1 and x 6 give
// 1.5. Reading the text back applies the limit, so the end is computed from the limited scale and
// may stop short of x. A distance under GetUnitStep changes nothing.
void vInplaceCurve::SetEndByScale(double x) {
    const double start = GetStart();
    if (x < start) x = start;
    const double d = GetUnit() * settings.unitCount;
    if (d == 0 || GetUnitStep() > x - start) return;
    timeScaleText = DoubleToStr((x - start) / d, "", false);
    ReadTimeScale();
    shape->SetX1(start + GetUnit() * settings.unitCount * settings.timeScale);
    Changed();
}

void vInplaceCurve::SetShift(int n) { settings.shift = std::clamp(n, -96, 96); }

void vInplaceCurve::SetOutlined(bool outlined) {
    settings.outlined = outlined;
    shape->Pen.Width = outlined ? 2 : 1;
    shape->Pen.Color = outlined ? TColor(8404992) : clBlack;
    shape->Pen.Style = outlined ? psDash : psSolid;
}

void vInplaceCurve::SetHighlighted(bool highlighted) {
    settings.highlighted = highlighted;
    shape->SetSeriesColor(highlighted ? TColor(14210769) : TColor(16102621));
    shape->Brush.Color = highlighted ? clSilver : TColor(16111332);
    if (shape->Gradient.Visible) shape->Gradient.Direction = highlighted ? gdFromCenter : gdBottomTop;
}

// Works from the saved drag rectangle, not the present one, so repeated calls during a drag do not
// add up. Both corners take the same correction, which keeps the size: 2..5 moved by dx -4 would
// be 6..9, and a maxX of 8 makes it 5..8.
bool vInplaceCurve::MoveBy(double dx, double dy, double maxX, double maxY, double minX, double minY) {
    double sx = dragStartX - dx, ex = dragEndX - dx;
    double sy = dragStartY - dy, ey = dragEndY - dy;
    double shiftX = sx < minX ? minX - sx : 0;
    if (ex > maxX) shiftX = maxX - ex;
    double shiftY = sy < minY ? minY - sy : 0;
    if (ey > maxY) shiftY = maxY - ey;
    shape->SetX0(sx + shiftX);
    shape->SetX1(ex + shiftX);
    shape->SetY0(sy + shiftY);
    shape->SetY1(ey + shiftY);
    Changed();
    return true;
}

// Runs the settings through their setters again. The time scale is read from its text before
// SetEnd uses it, replacing the number that was stored.
void vInplaceCurve::Apply(int flag) {
    if (flag != 0) return;
    SetShift(settings.shift);
    ReadTimeScale();
    SetEnd(GetStart() + GetUnit() * settings.unitCount * settings.timeScale);
    SetHighlighted(settings.highlighted);
    SetEnabled(settings.enabled && (!predicate || predicate->Allowed()));
    SetSelected(settings.selected);
    SetOutlined(settings.outlined);
}

bool vInplaceCurve::TestFlags(int flags) {
    if ((flags & 1) && !settings.marked) return false;
    if ((flags & 2) && !settings.enabled) return false;
    return true;
}

bool vInplaceCurve::Serialize(int direction, IProtoStorage* storage, int mode) {
    if (direction == 1) {
        const double values[4] = {GetStart(), GetEnd(), GetY0(), GetY1()};
        const char* suffixes[4] = {".st", ".en", ".stY", ".enY"};
        for (int i = 0; i < 4; ++i) WriteEntryData(storage, name + suffixes[i], &values[i], mode, 8);
        // The struct is stored as its raw packed bytes, so changing the order or size of its
        // fields breaks reading of stored items.
        WriteEntryData(storage, name + ".set", &settings, mode, sizeof settings);
        WriteEntryText(storage, name + ".tms", timeScaleText, mode);
        return true;
    }
    if (direction != 0) return true;
    // An entry that cannot be read leaves the buffer as it was: a missing first value
    // reads 0, a later one repeats the value before it.
    double buffer = 0, values[4];
    const char* suffixes[4] = {".st", ".en", ".stY", ".enY"};
    for (int i = 0; i < 4; ++i) {
        ReadEntryData(storage, name + suffixes[i], &buffer, 8);
        values[i] = buffer;
    }
    vInplaceCurveSettings read = settings;
    ReadEntryData(storage, name + ".set", &read, sizeof read);
    const AnsiString text = ReadEntryText(storage, name + ".tms");
    // The checks come before the first setter, because a refused read must not leave the item half
    // changed.
    for (double v : values)
        if (!std::isfinite(v)) return false;
    if (!std::isfinite(read.timeScale)) return false;
    SetStart(values[0]);
    SetEnd(values[1]);
    SetY0(values[2]);
    SetY1(values[3]);
    settings = read;
    timeScaleText = text;
    return true;
}

int vInplaceCurve::HitTest(int x, int y, bool horizontalOnly) {
    if (predicate && !predicate->Allowed()) return htNone;
    const int xs = shape->CalcXPosValue(GetStart()), xe = shape->CalcXPosValue(GetEnd());
    const int ys = shape->CalcYPosValue(GetY0()), ye = shape->CalcYPosValue(GetY1());
    if (horizontalOnly) {
        // The halves are told apart strictly: with edges at 100 and 200, x 120 gives 1, 170 gives
        // 2 and 150 itself gives 0.
        const int middle = xs / 2 + xe / 2;
        if (xs < x && x < middle) return 1;
        if (middle < x && x < xe) return 2;
        return 0;
    }
    const bool wide = xe - xs > 3, tall = std::abs(ye - ys) > 3;
    // The body is tested first and wins on shared pixels: with edges at 100 and 200 it spans
    // 104..196, and 198 is the end edge. Items at most 3 pixels wide or tall answer body in place
    // of that edge, so they can still be grabbed.
    if (Between(x, xs + 4, xe - 4) && Between(y, ye + 4, ys - 4)) return htBody;
    if (Between(x, xe - 4, xe) && Between(y, ye, ys)) return wide ? htEnd : htBody;
    if (Between(x, xs, xs + 4) && Between(y, ye + 4, ys - 4)) return wide ? htStart : htBody;
    if (Between(x, xs + 4, xe - 4) && Between(y, ye, ye + 4)) return tall ? htEndY : htBody;
    if (Between(x, xs + 4, xe - 4) && Between(y, ys - 4, ys)) return tall ? htStartY : htBody;
    return htNone;
}

void vInplaceCurve::Unlink(int side) {
    vOneLinkedItem& link = links[side];
    if (!link.item) return;
    // The back list is looked up before the link is cleared, since the link is what leads to it.
    std::vector<vOneLinkedItem>& back = link.item->backLinks[link.side & 1];
    link = {};
    for (auto it = back.begin(); it != back.end(); ++it)
        if (it->item == this && it->side == side) {
            back.erase(it);
            break;
        }
}

double vInplaceCurve::GetUnitStep() { return 100 * OwnerUnit(); }
