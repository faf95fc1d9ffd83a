#pragma once
// TImageList: equal-sized pictures kept by index, each with a mask that leaves its
// background out.
//
// Threads: the UI thread only.
#include <cstdint>
#include <vector>

#include "platform/vcl/core/classes.h"
#include "graphics.h"

class TIcon;

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    AnsiString ClassName() const override { return "TCustomImageList"; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size empties the list.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }
    void Clear() { images_.clear(); }

    // Adds the top-left Width x Height of image; where mask (when given) is white the picture
    // is left out. The new index, or -1 without an image.
    int Add(TBitmap* image, TBitmap* mask);
    // Adds an icon stretched to the list's size, its own mask kept. The new index, or -1.
    int AddIcon(TIcon* icon);
    // Draws picture index at (x, y); an index outside the list draws nothing. A disabled
    // picture is drawn as the platform draws one (disabled_picture.h).
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);

private:
    struct Picture {
        std::vector<TColor> colors;   // Width x Height, top row first
        std::vector<uint8_t> hidden;  // 1: left out
    };

    int width_ = 16;
    int height_ = 16;
    std::vector<Picture> images_;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
    AnsiString ClassName() const override { return "TImageList"; }
};
