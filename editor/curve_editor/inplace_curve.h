#pragma once
// vInplaceCurve: a rectangle item on a chart, drawn by a shape series it owns. X runs from
// the start to the end (the end follows from a unit count and a time scale), Y from the
// start to the end Y. The item classifies pixels against itself (body or one of four
// edges), moves inside bounds, shows its selected and highlighted states and stores itself
// as named entries of an object storage. The zone rectangles of the zone map derive from it.
//
// Threads: the user-interface thread only.
#include "instruments/model/object_defaults.h"
#include "platform/chart/chart_series.h"

#include <cstdint>
#include <vector>

class TCustomChart;
class vMainCoreLink;

// The 25 stored bytes of an item's settings, little-endian, packed.
#pragma pack(push, 1)
struct vInplaceCurveSettings {
    float reserved = 0;
    int32_t unitCount = 1;  // the X length in units
    int32_t shift = 0;      // -96..96
    uint8_t highlighted = 0;
    uint8_t selected = 0;
    uint8_t enabled = 1;
    uint8_t marked = 0;  // TestFlags bit 0
    uint8_t outlined = 0;
    double timeScale = 1.0;  // 0.001..1000
};
#pragma pack(pop)
static_assert(sizeof(vInplaceCurveSettings) == 25);

// Answers whether an item may be hit and enabled.
class vInplaceCurvePredicate {
public:
    virtual bool Allowed() = 0;

protected:
    ~vInplaceCurvePredicate() = default;
};

class vInplaceCurve;

struct vOneLinkedItem {
    vInplaceCurve* item = nullptr;
    uint8_t side = 0;  // 0 start, 1 end
};

class vInplaceCurve : public vWorkObject, public vSerializeObject {
public:
    // What a pixel is against the item (HitTest).
    enum { htNone = 0, htBody = 1, htEnd = 2, htStart = 3, htEndY = 4, htStartY = 5 };
    static constexpr int kKeepY = 2147483647;  // MoveTo's y that leaves Y as it is

    // The shape is made on chart; owner is told of changes and gives the unit length.
    vInplaceCurve(TCustomChart* chart, vMainCoreLink* owner);
    ~vInplaceCurve() override;

    void GetSerObjName(AnsiString& result) override { result = name; }
    void NotificateDelete(vWorkObject* object) override;

    virtual void SetEnabled(bool enabled) { settings.enabled = enabled; }
    // Moves the shape to the end of the chart's series; its index there.
    virtual int BringToFront();
    virtual void SetStart(double x);
    virtual void SetEnd(double x);
    virtual void Changed();
    virtual void SetStartIndex(int n);
    virtual void SetModified() { modified = 1; }
    virtual void MoveTo(double x, double y);
    virtual double GetY0() { return shape->Y0(); }
    virtual double GetY1() { return shape->Y1(); }
    virtual void SetY0(double y) { shape->SetY0(y); }
    virtual void SetY1(double y) { shape->SetY1(y); }
    virtual void SetEndByCount(double x);
    virtual void SetEndByScale(double x);
    virtual void SetSelected(bool selected) { settings.selected = selected; }
    virtual void SetShift(int n);
    virtual void SetOutlined(bool outlined);
    virtual void SetHighlighted(bool highlighted);
    virtual bool IsHighlighted() { return settings.highlighted != 0; }
    virtual double GetScale() { return 1.0; }
    virtual double GetUnit() { return 1.0; }
    // The saved drag rectangle less (dx, dy), then pushed inside the bounds (the upper
    // bound wins when it does not fit).
    virtual bool MoveBy(double dx, double dy, double maxX, double maxY, double minX, double minY);
    virtual bool CanEdit() { return true; }
    virtual void UpdateView() {}
    virtual double Snap(double x, double tolerance) {
        (void)tolerance;
        return x;
    }
    // Direction 1 writes the entries name + ".st", ".en", ".stY", ".enY", ".set", ".tms";
    // 0 reads them. A read with a coordinate that is not a finite number is refused
    // (false) and leaves the item as it was.
    bool Serialize(int direction, IProtoStorage* storage, int mode) override;
    void Apply(int flag) override;
    bool TestFlags(int flags) override;

    double GetStart() { return shape->X0(); }
    double GetEnd() { return shape->X1(); }
    int HitTest(int x, int y, bool horizontalOnly);
    void Unlink(int side);
    double GetUnitStep();

    vMainCoreLink* owner;
    vInplaceCurvePredicate* predicate = nullptr;
    double dragStartX = 0, dragStartY = 0, dragEndX = 0, dragEndY = 0;
    int startIndex = 0;
    int endIndex = 0;
    int modified = 0;
    TChartShape* shape;
    vOneLinkedItem links[2];
    std::vector<vOneLinkedItem> backLinks[2];
    vInplaceCurveSettings settings;
    AnsiString timeScaleText;

private:
    double OwnerUnit();
    void ReadTimeScale();
};
