#pragma once
// TIcon: one picture of an icon file, with the mask that leaves its background out.
//
// Threads: the UI thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics.h"

// The largest side of an icon picture.
constexpr int kIconMaxSide = 256;

class TIcon : public TGraphic {
public:
    TIcon() = default;
    AnsiString ClassName() const override { return "TIcon"; }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Reads the first picture of an icon file stored as a device-independent bitmap (pictures
    // stored as PNG inside the icon are refused). A file that cannot be read throws
    // EInvalidGraphic and the icon keeps what it held.
    void LoadFromFile(const AnsiString& fileName) override;
    void LoadFromBytes(const uint8_t* data, size_t size);
    // Icons are read only: throws EInvalidGraphic.
    void SaveToFile(const AnsiString& fileName) override;

    // The colour and whether the mask leaves it out, at a pixel of the picture.
    TColor PixelAt(int x, int y) const { return pixels_[Index(x, y)]; }
    bool TransparentAt(int x, int y) const { return mask_[Index(x, y)] != 0; }

protected:
    // Draws the pixels the mask keeps, stretched to rect by nearest pixel.
    void Draw(TCanvas& canvas, const TRect& rect) override;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;  // top row first
    std::vector<uint8_t> mask_;     // 1: left out
};
