#include "tool_bar_faces.h"

#include <iterator>

#include "platform/vcl/graphics/graphics.h"

namespace {

constexpr int kToolButtonSize = 20;
constexpr TColor kClear = TColor(0xFF00FF);  // left out when drawn: the button's face shows there
constexpr TColor kInk = TColor(0x303030);

// A new picture, clear everywhere; its canvas.
TCanvas& Start(std::unique_ptr<TBitmap>& bitmap) {
    bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(kToolButtonSize, kToolButtonSize);
    bitmap->Transparent = true;
    bitmap->TransparentColor = kClear;
    TCanvas& canvas = *bitmap->Canvas();
    canvas.Brush.Color = kClear;
    canvas.FillRect(TRect{0, 0, kToolButtonSize, kToolButtonSize});
    canvas.Pen.Color = kInk;
    canvas.Pen.Width = 1;
    return canvas;
}

void Box(TCanvas& canvas, int left, int top, int right, int bottom, TColor fill) {
    canvas.Brush.Color = fill;
    canvas.Rectangle(left, top, right, bottom);
}

void Line(TCanvas& canvas, int x0, int y0, int x1, int y1) {
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
}

// A disk: its body, the label and the shutter.
void DrawSave(TCanvas& c) {
    Box(c, 3, 3, 17, 17, TColor(0xB05020));
    Box(c, 6, 4, 14, 9, TColor(0xF0F0F0));
    Box(c, 6, 12, 14, 17, TColor(0xE0E0E0));
}

// Three books on a shelf.
void DrawLibrary(TCanvas& c) {
    Box(c, 3, 4, 7, 16, TColor(0x2040A0));
    Box(c, 7, 6, 11, 16, TColor(0x208040));
    Box(c, 11, 3, 15, 16, TColor(0x8040A0));
    Line(c, 2, 16, 18, 16);
}

// Three sliders, each with its knob.
void DrawSetup(TCanvas& c) {
    const int knobs[] = {12, 6, 10};
    for (int i = 0; i < 3; ++i) {
        const int y = 5 + 5 * i;
        Line(c, 3, y, 17, y);
        Box(c, knobs[i] - 2, y - 2, knobs[i] + 3, y + 3, TColor(0xE0E0E0));
    }
}

// A round knob with its pointer.
void DrawInstrument(TCanvas& c) {
    c.Brush.Color = TColor(0xD0D0D0);
    c.Ellipse(3, 3, 17, 17);
    c.Pen.Width = 2;
    Line(c, 10, 10, 14, 5);
    c.Pen.Width = 1;
}

// One period and a half of a wave.
void DrawWave(TCanvas& c) {
    const POINT wave[] = {{2, 10}, {4, 5}, {6, 3}, {8, 5}, {10, 10}, {12, 15}, {14, 17}, {16, 15}, {18, 10}};
    c.Pen.Color = TColor(0xA04000);
    c.Pen.Width = 2;
    c.Polyline(wave, static_cast<int>(std::size(wave)));
    c.Pen.Width = 1;
}

// White keys with black keys over them.
void DrawKeyboard(TCanvas& c) {
    Box(c, 2, 4, 18, 16, clWhite);
    for (int x = 6; x < 18; x += 4) Line(c, x, 4, x, 16);
    c.Brush.Color = kInk;
    for (int x : {5, 9, 13}) c.FillRect(TRect{x, 4, x + 3, 11});
}

// A list: lines, each after its bullet.
void DrawList(TCanvas& c) {
    Box(c, 3, 2, 17, 18, clWhite);
    c.Brush.Color = TColor(0x2060C0);
    for (int y : {5, 9, 13}) {
        c.FillRect(TRect{5, y, 7, y + 2});
        Line(c, 8, y + 1, 15, y + 1);
    }
}

// A double arrow between two bars, over the given width.
void DrawRange(TCanvas& c, int left, int right) {
    Line(c, left, 5, left, 15);
    Line(c, right, 5, right, 15);
    Line(c, left + 1, 10, right, 10);
    for (int d = 1; d <= 3; ++d) {
        Line(c, left + 1 + d, 10 - d, left + 1 + d, 11 + d);
        Line(c, right - 1 - d, 10 - d, right - 1 - d, 11 + d);
    }
}

}  // namespace

vToolBarFaces::vToolBarFaces() {
    DrawSave(Start(saveChanges));
    DrawLibrary(Start(library));
    DrawSetup(Start(setup));
    DrawInstrument(Start(instrument));
    DrawWave(Start(wave));
    DrawKeyboard(Start(keyboard));
    DrawList(Start(list));
    DrawRange(Start(allOctaves), 1, 18);
    DrawRange(Start(mainOctaves), 5, 14);
}

vToolBarFaces::~vToolBarFaces() = default;
