// Point editing of a shown curve: the rules of the drag point tool's events, and the edits
// reaching the curve the voices read.
#include "curve_editor_test_support.h"

namespace {

using curve_editor_testing::EditorForm;

class CurvePoints : public EditorForm {
protected:
    CurvePoints() : EditorForm(false) {
        const float xs[] = {1.0f, 2.0f, 3.0f}, ys[] = {0.2f, 0.5f, 0.8f};
        curve.SetPoints(xs, ys, 3);
        form->SetValueRange(0, 1);
        form->SetCurve("", &curve, true);
        Layout();
    }
    ~CurvePoints() override { form->SetCurve("", nullptr, true); }
    // A Ctrl + left press and its release, as the chart hands them to its tools and handlers.
    void ctDown(int x, int y) {
        chart()->CancelMouse = false;
        form->chCurvesMouseDown(chart(), mbLeft, ssCtrl | ssLeft, x, y);
        form->ctDragPoint->ChartMouseEvent(cmeDown, mbLeft, ssCtrl | ssLeft, x, y);
        form->ctDragPoint->ChartMouseEvent(cmeUp, mbLeft, ssCtrl, x, y);
        form->chCurvesMouseUp(chart(), mbLeft, ssCtrl, x, y);
    }
    vParamCurve curve;
};

TEST_F(CurvePoints, DragsKeepTheirNeighboursApart) {
    struct Case {
        int index;
        double x, expected;
    } cases[] = {{1, 5.0, 2.9999}, {1, 0.5, 1.0001}, {1, 2.5, 2.5}, {2, 9.0, 9.0}, {0, -1.0, 0.0001}};
    for (const Case& c : cases) {
        double x = c.x, y = 7.0;
        bool allow = true;
        const int before = link.modified;
        form->ctDragPointDragPointToolDoDragEvent(form->ctDragPoint, c.index, allow, form->Series1, y, x);
        EXPECT_NEAR(x, c.expected, 1e-9) << c.index << " " << c.x;
        EXPECT_EQ(y, 1.0);
        EXPECT_EQ(link.modified, before + 1);
    }
    // Another kind of series is left to the platform.
    TLineSeries other(nullptr);
    double x = 5.0, y = 7.0;
    bool allow = true;
    const int before = link.modified;
    form->ctDragPointDragPointToolDoDragEvent(form->ctDragPoint, 1, allow, &other, y, x);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 7.0);
    EXPECT_EQ(link.modified, before);
}

TEST_F(CurvePoints, CtrlClicksAddAndDeleteThroughTheCurve) {
    // Left of 0 and above the range: the point lands at X 0 and the maximum.
    const int x0 = px(0) - 20;
    const int top = form->Axis1->CalcPosValue(1.0) - 10;
    ctDown(x0, top);
    ASSERT_EQ(curve.X.count, 4);
    EXPECT_EQ(curve.X.data[0], 0.0f);
    EXPECT_EQ(curve.Y.data[0], 1.0f);
    EXPECT_EQ(curve.PointCount(), 4) << "published when the press ends";

    // Ctrl + press on a drawn point deletes it.
    chart()->Draw();
    ctDown(px(2.0), form->Axis1->CalcPosValue(0.5));
    ASSERT_EQ(curve.X.count, 3);
    EXPECT_EQ(curve.X.data[2], 3.0f);
    EXPECT_EQ(curve.PointCount(), 3);
}

TEST_F(CurvePoints, FreehandDrawingFillsTheSkippedPoints) {
    std::vector<float> xs, ys;
    for (int i = 0; i <= 30; ++i) {
        xs.push_back(0.1f * static_cast<float>(i));
        ys.push_back(0.0f);
    }
    curve.SetPoints(xs.data(), ys.data(), 31);
    form->SetCurve("", &curve, true);
    Layout();
    bool processed = false;
    int last = -1;
    form->chCurvesMovePoint(chart(), form->Series1, px(1.0), form->Axis1->CalcPosValue(0.5), processed, last);
    form->chCurvesMovePoint(chart(), form->Series1, px(2.0), form->Axis1->CalcPosValue(0.5), processed, last);
    EXPECT_TRUE(processed);
    for (int i = 10; i <= 20; ++i) EXPECT_NEAR(curve.Y.data[i], 0.5, 0.02) << i;
    form->chCurvesMouseUp(chart(), mbLeft, 0, px(2.0), 100);
    EXPECT_NEAR(curve.Points().ys[15], 0.5, 0.02);
}

}  // namespace
