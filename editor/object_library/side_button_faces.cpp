/*
 * Paints six small square button pictures into bitmaps that the caller passes in. Each bitmap goes
 * through Start first, which sizes it and fills the background, and the shapes are then laid on
 * top in call order, so a later one covers an earlier one. Colours stay set on a canvas between
 * calls, so each helper sets the ones it draws with.
 */
#include "side_button_faces.h"

#include "platform/vcl/graphics/graphics.h"

namespace {

constexpr int kSideButtonSize = 20;

TCanvas& Start(TBitmap& bitmap, TColor background) {
    bitmap.SetSize(kSideButtonSize, kSideButtonSize);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Brush.Color = background;
    canvas.FillRect(TRect{0, 0, kSideButtonSize, kSideButtonSize});
    return canvas;
}

void Box(TCanvas& canvas, int left, int top, int right, int bottom, TColor fill, TColor line) {
    canvas.Brush.Color = fill;
    canvas.Pen.Color = line;
    canvas.Rectangle(left, top, right, bottom);
}

void Plus(TCanvas& canvas, int x, int y, TColor color) {
    canvas.Pen.Color = color;
    canvas.Pen.Width = 2;
    canvas.MoveTo(x - 3, y);
    canvas.LineTo(x + 4, y);
    canvas.MoveTo(x, y - 3);
    canvas.LineTo(x, y + 4);
    // Box sets colours but no pen width, so a width left at 2 would thicken the outline of a later
    // box on this canvas.
    canvas.Pen.Width = 1;
}

void Disk(TBitmap& bitmap, TColor body, TColor label) {
    TCanvas& canvas = Start(bitmap, 10464176);
    Box(canvas, 3, 3, 17, 17, body, 0x202020);
    Box(canvas, 6, 4, 14, 9, label, 0x202020);
    Box(canvas, 6, 12, 14, 17, 0xE0E0E0, 0x202020);
}

void Folder(TCanvas& canvas) {
    Box(canvas, 2, 5, 9, 8, 0x40B0E0, 0x205070);
    // The front starts at 7 while the tab ends at 8, so the two overlap and no gap shows.
    Box(canvas, 2, 7, 17, 16, 0x60C8F0, 0x205070);
}

}  // namespace

void DrawSideButtonFaces(TBitmap& saveNorm, TBitmap& saveGray, TBitmap& addFolder, TBitmap& addFiles,
                         TBitmap& openList, TBitmap& menu) {
    Disk(saveNorm, 0xB05020, 0xF0F0F0);
    Disk(saveGray, 0x808080, 0xC0C0C0);
    TCanvas& folder = Start(addFolder, 10464176);
    Folder(folder);
    Plus(folder, 14, 14, 0x00A000);
    TCanvas& files = Start(addFiles, 10464176);
    Box(files, 4, 2, 14, 17, 0xFFFFFF, 0x404040);
    Plus(files, 14, 14, 0x00A000);
    TCanvas& open = Start(openList, 10464176);
    Folder(open);
    TCanvas& lines = Start(menu, 11778756);
    lines.Pen.Color = 0x303030;
    for (int y : {5, 9, 13}) {
        lines.MoveTo(4, y);
        lines.LineTo(15, y);
    }
}
