#pragma once
// Shared pieces of the standard controls: the published Caption entry, text measuring and the
// sunken edge of fields and lists.
#include "platform/vcl/graphics/font.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/core/type_info.h"
#include "platform/win/gdi/gdi.h"

// The published "Caption" of a control class with Caption() and SetCaption().
template <typename T>
PPropInfo CaptionPropInfo() {
    static const TPropInfo info{"Caption", tkLString,
                                [](const TObject* o) { return static_cast<const T*>(o)->Caption(); },
                                [](TObject* o, const AnsiString& v) { static_cast<T*>(o)->SetCaption(v); }};
    return &info;
}

// The extent of text in font, measured on a scratch DC.
SIZE MeasureText(const TFont& font, const AnsiString& text);
// The width of each byte in font: a text measures the sum of its bytes' widths.
void MeasureCharWidths(const TFont& font, int (&widths)[256]);

// The 2-pixel sunken edge of edit fields and lists just inside rect, which it then shrinks.
void DrawSunkenEdge(TCanvas& canvas, TRect& rect);
