#pragma once
// A white memory surface with a display driver bound to it, on the test font, for pixel
// checks of the drawing functions of the cells.
#include <map>
#include <string>

#include "cells/drawing/vcl_display_driver.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_fonts.h"

class DrawingSurface {
public:
    DrawingSurface(int width, int height) : width_(width), height_(height) {
        UseTestFont(true);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, width, height);
        old_ = SelectObject(dc_, bitmap_);
        Clear(0xFFFFFF);
        driver.common = &common;
        driver.SetCanvas(dc_);
    }
    ~DrawingSurface() {
        driver.SetCanvas(nullptr);
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        UseTestFont(false);
    }
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    void Clear(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, width_, height_};
        ::FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    HDC Dc() const { return dc_; }
    COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
    // One character per pixel of the area, from the legend ('?' for other colours).
    std::string Picture(const std::map<COLORREF, char>& legend, int left, int top, int right, int bottom) const {
        std::string s;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                auto it = legend.find(GetPixel(dc_, x, y));
                s += it == legend.end() ? '?' : it->second;
            }
            s += '\n';
        }
        return s;
    }

    CANVASCOMMONSET common;
    VCLDisplayDriver driver;

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};
