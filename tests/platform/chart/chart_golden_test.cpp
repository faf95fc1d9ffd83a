// The drawn chart against a stored picture. After a deliberate change of the drawing:
//   BROVANTA_UPDATE_GOLDEN=1 test_platform --gtest_filter='ChartGolden*'
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/chart/chart_tools.h"
#include "support/golden_picture.h"

namespace {

// Colour channels may differ by this much (rounding of blends and gradients).
constexpr int kChannelTolerance = 2;

// The folder is a macro set by the build, so the stored picture is found whatever the working
// directory is.
std::filesystem::path GoldenPath(const char* name) {
    return std::filesystem::path(BROVANTA_PLATFORM_GOLDEN_DIR) / (std::string(name) + ".png");
}

// The canvas's pixels as a Cairo surface (0x00RRGGBB).
cairo_surface_t* Capture(TCanvas& canvas, int width, int height) {
    // The caller owns the returned surface and has to destroy it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo requires a flush before its pixels are touched directly, and cairo_surface_mark_dirty
    // afterwards so that it does not use stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Rows may be padded, so each one is located by the stride in bytes and only then treated as
    // 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A COLORREF has red in its lowest byte while the surface wants it in bits 16 to 23,
            // so the channels are put together anew: pure red 0x0000FF becomes 0x00FF0000.
            const COLORREF c = ColorToRGB(canvas.Pixel(x, y));
            reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// Puts the main kinds of drawing into one small picture: background gradient, axes, legend, a
// filled shape, a line, a translucent band and a note with a shadow. Sizes, ranges and data are
// all fixed here, because a value that varied between runs would break the comparison with the
// stored picture.
void BuildChart(TChart& chart) {
    chart.SetBounds(0, 0, 240, 160);
    chart.Title.Text = "Gain";
    chart.Gradient.Visible = true;
    chart.Gradient.StartColor = clWhite;
    chart.Gradient.EndColor = clSilver;
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetMinMax(0, 100);
    chart.LeftAxis()->LabelsFormat = "0";
    chart.Legend.Visible = true;

    auto* shape = new TChartShape(&chart);
    shape->SetParentChart(&chart);
    shape->SetX0(1);
    shape->SetX1(4);
    shape->SetY0(20);
    shape->SetY1(60);
    shape->Gradient.Visible = true;
    shape->Gradient.Direction = gdLeftRight;
    shape->Gradient.StartColor = clNavy;
    shape->Gradient.MidColor = clWhite;
    shape->Gradient.EndColor = clRed;
    shape->Pen.Color = clBlack;
    shape->Title = "Zone";

    auto* line = new TLineSeries(&chart);
    line->SetParentChart(&chart);
    line->SetSeriesColor(clGreen);
    line->Title = "Level";
    // Gives a repeatable zigzag inside the fixed axis range: 0, 37, 74, 11, 48 and so on.
    for (int i = 0; i <= 10; ++i) line->AddXY(i, (i * 37) % 100);

    auto* band = new TColorBandTool(&chart);
    band->SetParentChart(&chart);
    band->Axis = chart.BottomAxis();
    // The band covers x from 6 to 8 at half transparency, across a part of the line, so the
    // picture depends on blending and on the order of drawing.
    band->StartValue = 6;
    band->EndValue = 8;
    band->Color = clRed;
    band->Transparency = 50;

    auto* note = new TAnnotationTool(&chart);
    note->SetParentChart(&chart);
    note->Text = "Pan=0.50";
    note->Shape.Left = 150;
    note->Shape.Top = 30;
    note->Shape.Shadow = true;
    note->Shape.Font.Color = clMaroon;
}

TEST(ChartGolden, AxesLineShapeBandAndAnnotation) {
    // Must be alive before the chart is built and drawn, since the text in the picture depends on
    // the font.
    const testing_support::TestFontScope testFont;
    TChart chart(nullptr);
    BuildChart(chart);
    chart.Draw();
    cairo_surface_t* got = Capture(*chart.GetInternalCanvas(), chart.Width(), chart.Height());
    const std::filesystem::path path = GoldenPath("chart_basic");
    // In update mode the new picture is stored first and then read back and compared like any
    // other, so the run also proves that the file can be read.
    if (std::getenv("BROVANTA_UPDATE_GOLDEN")) {
        ASSERT_EQ(cairo_surface_write_to_png(got, path.c_str()), CAIRO_STATUS_SUCCESS);
    }
    cairo_surface_t* want = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a missing or unreadable file through the status of the surface it returns, not
    // through a null pointer. The size checks that follow are asserts because the loops use the
    // chart's size for both surfaces and would read past the end of a smaller one.
    ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << path;
    ASSERT_EQ(cairo_image_surface_get_width(want), chart.Width());
    ASSERT_EQ(cairo_image_surface_get_height(want), chart.Height());
    int differing = 0;
    for (int y = 0; y < chart.Height(); ++y)
        for (int x = 0; x < chart.Width(); ++x) {
            const auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(got) +
                                                              y * cairo_image_surface_get_stride(got));
            const auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(want) +
                                                              y * cairo_image_surface_get_stride(want));
            // Shifts 0, 8 and 16 select blue, green and red; the top byte of this format is unused
            // and is left out. A channel that is off by 2 passes, one off by 3 does not.
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF)) > kChannelTolerance) {
                    ++differing;
                    // Counts a pixel once, even if several of its channels differ.
                    break;
                }
        }
    if (differing) cairo_surface_write_to_png(got, (std::filesystem::temp_directory_path() / "chart_basic.png").c_str());
    EXPECT_EQ(differing, 0) << "the drawing is written to the temporary folder as chart_basic.png";
    cairo_surface_destroy(got);
    cairo_surface_destroy(want);
}

}  // namespace

namespace {

TEST(ChartBands, ATranslucentBandMixesItsColourOrGradientWithTheBackground) {
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 100, 80);
    chart.Title.Visible = false;
    chart.SetColor(clWhite);
    // With axes and title hidden, the white background is what lies under and beside the band at
    // the sampled pixels.
    chart.LeftAxis()->Visible = chart.BottomAxis()->Visible = false;
    chart.BottomAxis()->SetMinMax(0, 10);
    auto* band = new TColorBandTool(&chart);
    band->SetParentChart(&chart);
    band->Axis = chart.BottomAxis();
    band->StartValue = 2;
    band->EndValue = 6;
    band->Color = clRed;
    // At 90 % transparency a tenth of the red remains. Green is then 0.9 * 255 = 229.5, rounded to
    // 230, while red is 255 in both colours and stays so.
    band->Transparency = 90;
    chart.Draw();
    const TRect r = band->BandRect();
    const COLORREF mixed = ColorToRGB(chart.GetInternalCanvas()->Pixel(r.Left + 1, r.Top + 5));
    EXPECT_EQ(GetRValue(mixed), 255);
    EXPECT_EQ(GetGValue(mixed), 230) << "10 % red over white";
    // One pixel left of the band nothing may be mixed in.
    EXPECT_EQ(chart.GetInternalCanvas()->Pixel(r.Left - 1, r.Top + 5), clWhite);
    // The visible gradient takes the place of the band's red. Both of its ends are black, so the
    // result does not depend on where the pixel lies: half of 255 is 127.5, rounded to 128.
    band->Gradient.Visible = true;
    band->Gradient.Direction = gdLeftRight;
    band->Gradient.StartColor = clBlack;
    band->Gradient.EndColor = clBlack;
    band->Transparency = 50;
    chart.Draw();
    const COLORREF half = ColorToRGB(chart.GetInternalCanvas()->Pixel(r.Left + 1, r.Top + 5));
    EXPECT_EQ(GetGValue(half), 128) << "half black over white";
}

}  // namespace
