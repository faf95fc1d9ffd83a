/*
 * Draws a file record as a row of text columns and supplies each column's text. DrawItem paints
 * the background first, then lays out the columns with a nonzero width from left to right, and
 * draws the focus rectangle last, over the finished texts.
 */
#include "file_box.h"

#include <cmath>
#include <string>

#include "platform/vcl/files_and_dates/date_format.h"
#include "platform/vcl/core/sys_utils.h"

vFileBox::vFileBox() : Images(std::make_unique<TImageList>(nullptr)) {}

int vFileBox::GetCountOfFields() {
    int n = 0;
    // Each nonzero width adds 1, so the default widths give 3 fields.
    for (float f : {NameWidth, SecondWidth, SizeWidth, DateWidth}) n += f != 0;
    return n;
}

AnsiString vFileBox::ColumnText(const VONEFILE& file, int column) {
    switch (column) {
    case 0: return file.name;
    case 1: return file.SecondText;
    // Dividing by 1024.0 keeps the fraction: 1536 bytes show as "1.5".
    case 2: return Format("%.1f", {file.Size / 1024.0});
    default: return DateTimeToStr(file.DateTime);
    }
}

void vFileBox::DrawItem(TCanvas* canvas, int index, TRect rect, intptr_t itemRef, TOwnerDrawState state) {
    if (!canvas) return;
    if (index >= 0 && (state & odSelected)) {
        canvas->Brush.Color = clHighlight;
        canvas->Font.Color = clHighlightText;
    }
    canvas->FillRect(rect);
    const float w = static_cast<float>(rect.Right - rect.Left);
    const auto* file = reinterpret_cast<const VONEFILE*>(itemRef);
    // Checked after the fill, so that an item without a record still gets its background.
    if (!file || index < 0 || index >= Count()) return;
    TRect running{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    TRect focus{};
    bool hasFocus = false;
    const UINT nameFlags = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT;
    const UINT textFlags = DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX;
    const struct {
        float width;
        UINT flags;
    } columns[] = {{NameWidth, nameFlags}, {SecondWidth, textFlags}, {SizeWidth, textFlags}, {DateWidth, nameFlags}};
    canvas->TextWidth("");  // selects the font and its colour
    SetBkMode(canvas->Handle(), TRANSPARENT);
    for (int c = 0; c < 4; ++c) {
        if (columns[c].width == 0) continue;
        // The fraction is of the whole item's width: in an item from 0 to 200 the default name
        // column runs from 1 to 101 and the size column from there to 141.
        running.Right = static_cast<int>(std::trunc(static_cast<float>(running.Left) + columns[c].width * w));
        RECT r{running.Left, running.Top, running.Right, running.Bottom};
        std::string text = ColumnText(*file, c).str();
        DrawTextExA(canvas->Handle(), text.data(), static_cast<int>(text.size()), &r, columns[c].flags, nullptr);
        // FocusedField counts hidden columns too; when it names one of them, no focus rectangle is
        // drawn.
        if (c == FocusedField) {
            focus = running;
            hasFocus = true;
        }
        running.Left = running.Right;
    }
    if ((state & odFocused) && hasFocus) canvas->DrawFocusRect(focus);
}
