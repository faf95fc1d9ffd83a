#pragma once
// Pictures drawn disabled, as the platform draws them: the picture's shape in the highlight
// colour one pixel down and right, then in the shadow colour over it.
//
// Threads: the UI thread only.
#include <functional>

#include "graphics.h"

// The shape is the pixels of a width x height picture that shown(x, y) holds for; (x, y) of the
// canvas is the picture's top-left.
void DrawDisabledShape(TCanvas& canvas, int x, int y, int width, int height, const std::function<bool(int, int)>& shown);
// A bitmap's shape: every pixel but those of its transparent colour when it is Transparent.
void DrawDisabledBitmap(TCanvas& canvas, int x, int y, TBitmap& bitmap);
