// The owner drawing of the cell-object kinds, through the owner sheet's display driver.
#include "cell_object_kinds.h"
#include "cells/drawing/formatted_text.h"
#include "cells/drawing/frames.h"
#include "cells/drawing/image_source.h"
#include "cells/sheet/cell_engine.h"

namespace {

using Driver = vDisplayDriver<TCanvas>;

// A driver that isn't null also proves that owner is set, so the drawing methods use owner freely
// after their one check.
Driver* DriverOf(const vCellObject& object) { return object.owner ? object.owner->driver : nullptr; }

// The state applied to the text, underlined when hot, on the colour of brush 8 in black.
void ButtonText(vCellObject& object, Driver& d, uint16_t state) {
    // Comes first because the ink and paper set below must replace the colours the state chose.
    object.owner->TuneCellTextByState(state);
    if (object.IsHotSpot()) d.ChangeFontUnderline(true);
    if (const vBrush* face = d.brushes[8]) d.ChangeFontPaper(face->color);
    d.ChangeFontInk(0);
    d.ActivateBrush(8);
}

// Leaves the size in the object's measured fields for the caller to pick up. A text 40 wide with
// an extra width of 10 gives measuredW 50; the height gets no addition.
void Measure(vCellObject& object, Driver& d, const qx& text, int extraWidth) {
    int w = 0, h = 0;
    d.TextExtent(text, w, h, -1);
    object.measuredW = w + extraWidth;
    object.measuredH = h;
}

}  // namespace

// Draws the face, then the image, then the text to the right of it. A measuring call skips the
// face but still goes through DrawImage, because the image's width counts towards the measured
// width.
void vCellButtonObject::OwnerDraw(int, int, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) {
    Driver* d = DriverOf(*this);
    if (!d) return;
    const bool pressed = (state & kCellPressed) || IsPressed();
    ButtonText(*this, *d, state);
    if (!measureOnly) DrawRect(*d, rect, pressed ? vfsPressedButton : vfsButton, true);
    int w = 0;
    if (!imgName.IsEmpty() && d->imagesSource) {
        const int shift = pressed ? 2 : 1;
        DrawImage(*d, rect.left + shift, rect.top + shift, imgName, measureOnly);
        w = d->imagesSource->lastWidth;
    }
    if (measureOnly) {
        Measure(*this, *d, text, w);
        return;
    }
    // With rect.left 10 and an image 16 wide the text area starts at 27. When pressed, the text
    // itself moves one further, to 28, so it shifts along with the face.
    const vRect<int> area(rect.left + w + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    const int inset = pressed ? 1 : 0;
    TextRect(*d, area, area.left + inset, area.top + inset, text, false);
}

void vCellSheetSelectObject::OwnerDraw(int, int, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) {
    Driver* d = DriverOf(*this);
    if (!d) return;
    ButtonText(*this, *d, state);
    if (measureOnly) {
        Measure(*this, *d, text, 10);
        return;
    }
    // The cell under the cursor is shown pressed as well, even if neither pressed flag is set.
    if ((state & kCellPressed) || IsPressed() || (state & kCellCursor)) {
        DrawRect(*d, rect, vfsPressedButton, false);
        const vRect<int> area(rect.left + 1, rect.top + 1, rect.right, rect.bottom);
        TextRect(*d, area, area.left + 1, area.top + 1, text, false);
    } else {
        DrawRect(*d, rect, vfsButton, false);
        const vRect<int> area(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
        TextRect(*d, area, area.left, area.top, text, false);
    }
}

void vCellImgDrawerObject::OwnerDraw(int, int, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) {
    Driver* d = DriverOf(*this);
    if (!d) return;
    d->ResetActiveObjects();
    owner->TuneCellTextByState(state);
    if (IsHotSpot()) d->ChangeFontUnderline(true);
    // The clip is set for measuring too, and RemoveClippings at the end undoes it, so an early
    // return added in between would leave the driver clipped.
    d->SetClipRect(rect);
    int width = 0, height = 0;
    DrawExtended(*d, rect, text, width, height, false, measureOnly);
    if (measureOnly) {
        measuredW = width;
        measuredH = height;
    }
    d->RemoveClippings(false);
}

void vCellCrArrayObject::OwnerDraw(int, int, vRect<int>& rect, qx& text, uint16_t state, bool measureOnly) {
    Driver* d = DriverOf(*this);
    if (!d) return;
    owner->TuneCellTextByState(state);
    uint32_t paper = static_cast<uint32_t>(color);
    if (state & (kCellSelected | kCellCursor)) {
        // Darkens one colour byte to two thirds, rounding down: 255 becomes 170 and 128 becomes
        // 85. Each byte is taken out and scaled alone, so nothing carries into its neighbour.
        const auto third = [](uint32_t c, int shift) { return ((c >> shift & 0xFF) * 2 / 3) << shift; };
        paper = third(paper, 0) | third(paper, 8) | third(paper, 16);
    }
    // Set after TuneCellTextByState so that the object's own colour wins over the one chosen for
    // the state.
    d->ChangeFontPaper(paper);
    d->ChangeFontInk(0);
    if (measureOnly) {
        Measure(*this, *d, text, 10);
        return;
    }
    TextRect(*d, rect, rect.left + 1, rect.top + 1, text, false);
}
