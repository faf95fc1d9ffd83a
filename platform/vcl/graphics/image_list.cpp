/*
 * Copies bitmaps and icons into pictures of one common size and draws them back by index. Add and
 * AddIcon turn the source into a colour array and a hidden array in row order, so the list keeps
 * no reference to the source. Draw reads those arrays with the current width and skips hidden
 * pixels.
 */
#include "image_list.h"

#include <algorithm>
#include <cstddef>

#include "disabled_picture.h"
#include "icon.h"

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

void TCustomImageList::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Stored pictures are indexed with the current width_, so arrays made for the old size cannot
    // stay.
    images_.clear();
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
    if (!image) return -1;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Where the source is smaller than the list size, the picture stays white and visible.
    Picture picture{std::vector<TColor>(count, clWhite), std::vector<uint8_t>(count, 0)};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            if (x < image->Width() && y < image->Height()) picture.colors[at] = image->Canvas()->Pixel(x, y);
            if (mask && x < mask->Width() && y < mask->Height())
                picture.hidden[at] = (mask->Canvas()->Pixel(x, y) & 0xFFFFFF) == clWhite;
        }
    images_.push_back(std::move(picture));
    return Count() - 1;
}

int TCustomImageList::AddIcon(TIcon* icon) {
    if (!icon || icon->Empty()) return -1;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    Picture picture{std::vector<TColor>(count, clWhite), std::vector<uint8_t>(count, 1)};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Scaling rounds down: a 48-pixel icon in a 16-pixel list maps x = 15 to 45, so sx
            // stays below the icon's width. The 64-bit product cannot overflow.
            const int sx = static_cast<int>(static_cast<int64_t>(x) * icon->Width() / width_);
            const int sy = static_cast<int>(static_cast<int64_t>(y) * icon->Height() / height_);
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            picture.colors[at] = icon->PixelAt(sx, sy);
            picture.hidden[at] = icon->TransparentAt(sx, sy);
        }
    images_.push_back(std::move(picture));
    return Count() - 1;
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
    if (!canvas || index < 0 || index >= Count()) return;
    const Picture& picture = images_[static_cast<size_t>(index)];
    auto at = [&](int px, int py) { return static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px); };
    if (!enabled) {
        // Only the shape is passed on; the stored colours play no part in a disabled picture.
        DrawDisabledShape(*canvas, x, y, width_, height_, [&](int px, int py) { return !picture.hidden[at(px, py)]; });
        return;
    }
    for (int py = 0; py < height_; ++py)
        for (int px = 0; px < width_; ++px)
            if (!picture.hidden[at(px, py)]) canvas->SetPixel(x + px, y + py, picture.colors[at(px, py)]);
}
