#pragma once
// Cell texts in a small mark-up, drawn or measured through any display driver.
//
// A text is a line of segments separated by ":|" (not inside quotes). A segment "body:%w"
// has a field: the next segment starts w pixels after this one's start. The body is one of
//   "[Int#p]" the percentage of the next bar, "[Width#w]" the width of the next bar (30),
//   "[Color#name]", "[Size#points]", "[Font#face]", "[Bold#0|1]": a font setting that stays
//       in force for the rest of the text and after it (the first setting found anywhere in
//       the body counts and nothing of the body is drawn);
//   "{#hbar}" a percentage bar, "{%formula}" a formula with sub- and superscripts,
//   "{name}" a picture of the driver's image source, "~..." nothing, anything else text.
// Text is written at (x, T + 1), clipped 4 pixels before the field's end (or R - 4).
// The result width is the position reached from L, plus 10 and the height plus 2 when the
// last element is text. While drawing, a text element without a field sets the height to its
// own; while measuring the height is the largest of all elements.
//
// Texts come from files and the clipboard: a damaged one draws what it can, never reads
// outside itself, and every number is clamped before it becomes a pixel count.
//
// Threads: the UI thread, inside a paint cycle.
#include "display_driver.h"

class TCanvas;

void DrawExtended(vDisplayDriver<TCanvas>& driver, const vRect<int>& rect, const qx& text, int& width, int& height,
                  bool fill, bool measureOnly);

// A sunken bar with an inner frame in pen 1, filled to percent of its width with blocks of
// 6 pixels of brush 6 and a separator column of pen 1, the rest in brush 9.
void DrawProgressBar100(vDisplayDriver<TCanvas>& driver, int x, int y, int width, int height, int percent);

// A formula typeset one character at a time at (x, y) unless measuring; its width and height.
// "|/" subscript and "|\" superscript in the small size, "|r" back to the base line and size,
// "|d"/"|u" the small size in place, "|h"/"|l" raise or lower without a size change, "_c" the
// character c in the face "Symbol". The small size is two points below the starting size.
POINT DrawSimpleFormula(vDisplayDriver<TCanvas>& driver, int x, int y, const qx& formula, bool measureOnly);

// The picture of name at (x, y) through the driver's image source, shifted by the driver's
// origin like its text; nothing without a source.
void DrawImage(vDisplayDriver<TCanvas>& driver, int x, int y, const AnsiString& name, bool measureOnly);
