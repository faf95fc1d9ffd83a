/*
 * Draws the row pictures of the lists in code and gathers them in one image list. MakeListCheckers
 * passes a drawing routine per picture to AddPicture, which runs it twice, on the picture and on
 * its mask, and Paint picks the colour for each run. The order of the additions fixes the numbers
 * the rows refer to.
 */
#include "list_pictures.h"

#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/graphics/image_list.h"

namespace {

constexpr int kPictureWidth = 12;
constexpr int kPictureHeight = 16;

// One picture: white is left out; draw paints on the picture and, in black, on the mask.
template <class Draw>
void AddPicture(TImageList* list, Draw draw) {
    TBitmap picture, mask;
    for (TBitmap* bitmap : {&picture, &mask}) {
        bitmap->SetSize(kPictureWidth, kPictureHeight);
        bitmap->Canvas()->Brush.Color = clWhite;
        bitmap->Canvas()->FillRect(TRect{0, 0, kPictureWidth, kPictureHeight});
    }
    draw(*picture.Canvas(), false);
    draw(*mask.Canvas(), true);
    list->Add(&picture, &mask);
}

void Paint(TCanvas& canvas, bool mask, TColor color) {
    canvas.Brush.Color = mask ? clBlack : color;
    canvas.Pen.Color = mask ? clBlack : color;
}

}  // namespace

TImageList* MakeListCheckers(TComponent* owner) {
    auto* list = new TImageList(owner);
    list->SetSize(kPictureWidth, kPictureHeight);
    AddPicture(list, [](TCanvas& c, bool mask) {
        Paint(c, mask, static_cast<TColor>(0x00606060));
        c.FillRect(TRect{2, 7, 5, 10});
    });
    AddPicture(list, [](TCanvas& c, bool mask) {
        Paint(c, mask, static_cast<TColor>(0x00209020));
        const POINT arrow[] = {{3, 3}, {10, 8}, {3, 13}};
        c.Polygon(arrow, 3);
    });
    AddPicture(list, [](TCanvas& c, bool mask) {
        // A TColor keeps blue in its high byte, so 0x00C06020 is red 0x20, green 0x60 and blue
        // 0xC0: a blue disc.
        Paint(c, mask, static_cast<TColor>(0x00C06020));
        c.Ellipse(2, 4, 10, 12);
    });
    return list;
}
