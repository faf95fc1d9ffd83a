/*
 * Checks small members of the chart tools, the note grid's properties and the value list, above
 * all who frees what. A base tool answers its variable queries with zero or empty text, and the
 * grid recolours octave pens and resets an example shape. The ownership tests assert little: they
 * build objects, let the scope end and rely on the destructors running without a leak or double
 * free.
 */
#include <gtest/gtest.h>

#include "controls/charts/chart_ext_prop.h"
#include "controls/charts/v_chart_tool.h"
#include "controls/charts/v_chart_value_list.h"
#include "controls/charts/v_color_line_tool.h"

namespace {

TEST(ChartToolMembers, ABaseToolReportsNothing) {
    TVChartTool tool(nullptr);
    tool.CreateBWColors(true);
    tool.Recalc();
    EXPECT_EQ(tool.VarCount(), 0);
    EXPECT_EQ(tool.GetVarValue(3), 0.0);
    EXPECT_TRUE(tool.GetVarName(0).IsEmpty());
    EXPECT_TRUE(tool.GetVarUnit(0).IsEmpty());
    EXPECT_TRUE(tool.GetVarTxtValue(0).IsEmpty());
    TControlLinker linker(nullptr);
    EXPECT_EQ(linker.linked, nullptr);
    vColorLineTool line(nullptr);
    EXPECT_EQ(line.GetEditorClass(), TColorLineTool(nullptr).GetEditorClass());
    EXPECT_EQ(vColorLineTool::Description(), TColorLineTool::Description());
}

TEST(ChartToolMembers, TheActiveOctaveIsOutlinedInRed) {
    TChart chart(nullptr);
    TChartExtProp grid;
    for (int i = 0; i < 8; ++i) {
        auto* o = new OneOs;
        // The grid is declared after the chart, so it is destroyed first and its octaves can take
        // their shapes out of a chart that still exists.
        o->shape = new TChartShape(&chart);  // the octave frees it, and it leaves the chart
        o->keys = new TChartImageTool(&chart);
        o->shape->Pen.Color = clGreen;
        grid.octaves.Append(o);
    }
    grid.SetActiveOct(4);  // the current value: pens untouched
    EXPECT_EQ(grid.octaves[4]->shape->Pen.Color, clGreen);
    grid.SetActiveOct(2);
    EXPECT_EQ(grid.ActiveOct(), 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(grid.octaves[i]->shape->Pen.Color, i == 2 ? clRed : clNone) << i;
    auto* preview = new TChartExtProp::PREVIEWSTR(&grid, false);
    preview->shape = new TChartShape(nullptr);
    grid.previews.Append(preview);
    // Destroying the grid frees every shape and keys picture (the sanitizer sees a leak or a
    // double free otherwise).
}

TEST(ChartToolMembers, TheExampleShapeIsPlacedAtZero) {
    TChartExtProp grid;
    TChartShape shape(nullptr);
    shape.SetX0(3);
    shape.SetX1(5);
    shape.SetY0(-2);
    shape.SetY1(9);
    // The four coordinates start non-zero, so the zeros below can only come from this call.
    grid.SetExampleShape(&shape);
    EXPECT_EQ(grid.ExampleShape(), &shape);
    EXPECT_EQ(shape.X0(), 0);
    EXPECT_EQ(shape.X1(), 0);
    EXPECT_EQ(shape.Y0(), 0);
    EXPECT_EQ(shape.Y1(), 0);
    grid.SetExampleShape(nullptr);
    EXPECT_EQ(grid.ExampleShape(), nullptr);
    grid.SetLockCursor(true);
    EXPECT_TRUE(grid.LockCursor());
}

TEST(ChartToolMembers, ABorrowedValueArrayOutlivesItsList) {
    vArray<float> curve;
    {
        vChartValueList list(nullptr, "y");
        // The list already holds an array of its own, which would leak if the pointer were just
        // replaced. The borrowed flag then keeps the destructor from deleting curve, which lives
        // on the stack.
        delete list.values;
        list.values = &curve;
        list.borrowed = true;
    }
    vChartValueList own(nullptr, "x");
    EXPECT_NE(own.values, nullptr);
}

}  // namespace
