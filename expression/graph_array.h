#pragma once
// Curves of (x, y) points: XYArray holds the two parallel arrays, GraphArray adds
// descriptive data, point attributes, regions and the settings record CURVEINFOSTR. The
// calibration tables build their curves from GraphArray; besides the operations here,
// nothing reads the descriptive fields, regions, attributes or settings.
#include "foundation/qx.h"
#include "foundation/varray.h"
#include "foundation/vobject.h"

#include <algorithm>
#include <cstdint>

// The kind of a curve; each kind selects a row of presets in CURVEINFOSTR::Init.
enum CurveInfo : uint8_t {};
// How a curve is computed between its points; the calibration tables use 1 for linear.
enum CALCULATIONMETHOD : uint8_t {};

using POINTATTRIBUTE = uint8_t;

template <class X, class Y>
class XYArray : public vObject {
public:
    static constexpr uint16_t kGrowStep = 1024;

    XYArray() {
        x.SetGrowStep(kGrowStep, true);
        y.SetGrowStep(kGrowStep, true);
    }
    ~XYArray() override = default;
    virtual void NotifyItemsChanged() {}

    int32_t GetCount() const { return x.count; }

    vArray<X> x;
    vArray<Y> y;
};

template <class X, class Y>
class GraphArray;

template <class X, class Y>
struct CURVEINFOSTR {
    // Presets of one curve type.
    struct Preset {
        float factor;
        int32_t count;
        uint8_t flag;
        uint8_t flagsAB;
        uint8_t enabled;
    };
    // Rows for types 1 to 8, then the row of every other type.
    static constexpr Preset kPresets[9] = {
        {0.3f, 4, 0, 1, 1}, {0.5f, 3, 0, 1, 1}, {0.1f, 5, 0, 1, 1}, {0.05f, 4, 0, 1, 1}, {0.3f, 3, 0, 0, 1},
        {1.0f, 4, 0, 0, 0}, {0.1f, 2, 1, 0, 1}, {0.4f, 1, 1, 0, 1}, {0.15f, 4, 1, 0, 1},
    };
    static constexpr double kNoLimit = 1e30;
    static constexpr uint16_t kValuesGrowStep = 4;

    void SetParent(GraphArray<X, Y>* owner) {
        parent = owner;
        Init(CurveInfo(0));
        calcMethod = CALCULATIONMETHOD(0);
        valuesA.SetGrowStep(kValuesGrowStep, true);
        valuesB.SetGrowStep(kValuesGrowStep, true);
    }

    void Init(CurveInfo type) {
        limitA = limitB = kNoLimit;
        valueA = valueB = 0;
        curveType = type;
        const Preset& row = kPresets[type >= 1 && type <= 8 ? type - 1 : 8];
        presetFlag = row.flag;
        presetFactor = row.factor;
        presetFlagA = presetFlagB = row.flagsAB;
        presetCountA = presetCountB = row.count;
        presetEnabled = row.enabled;
    }

    GraphArray<X, Y>* parent = nullptr;
    double limitA = kNoLimit;
    double limitB = kNoLimit;
    double valueA = 0;
    double valueB = 0;
    uint8_t presetFlag = 0;
    float presetFactor = 0;
    uint8_t presetFlagA = 0;
    uint8_t presetFlagB = 0;
    int32_t presetCountA = 0;
    int32_t presetCountB = 0;
    uint8_t presetEnabled = 1;
    uint8_t computed = 0;
    CALCULATIONMETHOD calcMethod = CALCULATIONMETHOD(0);
    CurveInfo curveType = CurveInfo(0);
    vArray<double> valuesA;
    vArray<double> valuesB;
};

template <class X, class Y>
class GraphArray : public XYArray<X, Y> {
public:
    // An 8-byte region record; stored, never read.
    struct ONEREGION {
        int32_t start = 0;
        int32_t end = 0;
    };

    GraphArray() {
        attributes.SetGrowStep(XYArray<X, Y>::kGrowStep, attributes.IsGrowByHalf());
        attributes.SetClearingValue(POINTATTRIBUTE(0));
        curveInfo.SetParent(this);
    }
    GraphArray(const GraphArray&) = delete;
    GraphArray& operator=(const GraphArray&) = delete;
    ~GraphArray() override = default;

    void NotifyItemsChanged() override {
        valid = 0;
        curveInfo.computed = 0;
    }
    void SetCurveType(CurveInfo type) { curveInfo.Init(type); }
    void SetCalcMethod(CALCULATIONMETHOD method) { curveInfo.calcMethod = method; }
    // Replaces the points by count pairs from xs and ys; a negative count throws
    // "Index out of range" before anything changes.
    void LoadPointsFrom(const X* xs, const Y* ys, int32_t count) {
        this->x.Resize(count);
        this->y.Resize(count);
        NotifyItemsChanged();
        std::copy(xs, xs + count, this->x.data);
        std::copy(ys, ys + count, this->y.data);
    }

    qx descriptions[4];
    vArray<ONEREGION> regions;
    vArray<POINTATTRIBUTE> attributes;
    vArray<double> extraValues;
    int32_t valid = 0;
    CURVEINFOSTR<X, Y> curveInfo;
};
