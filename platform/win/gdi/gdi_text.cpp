// Text output and measuring over the realised fonts.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_fonts.h"
#include "gdi_pixels.h"

using namespace gdi_internal;

namespace {

// Null when the DC's font handle names no font object; callers test for this before they realise
// the font.
const LOGFONTA* FontOf(const DeviceContext& d) {
    GdiObject* o = FindKind(d.font, OBJ_FONT);
    return o ? &o->font : nullptr;
}

// A run of bytes laid out: the pen before each byte, from the start of the run. Only the bytes
// whose glyphs may show between local u = from and u = to keep their pens (none when from > to):
// a glyph's ink stays within an em and an advance of its pen, so a long text in a narrow box
// costs time and memory for what shows.
struct RunLayout {
    size_t first = 0;          // the first byte kept
    std::vector<int> offsets;  // the pens of the bytes kept, from `first` on
    int width = 0;             // of the whole run, at most INT_MAX
    int markedPen = 0;         // the pen of the byte `marked`
};

// A given dx replaces the whole advance, so neither the font's width nor the extra spacing is
// added to it.
int AdvanceOf(const RealFont& font, std::string_view bytes, size_t i, int extra, const int* dx) {
    return dx ? dx[i] : font.advance[static_cast<unsigned char>(bytes[i])] + extra;
}

// Works in two passes: the first walks every byte to find the total width, the marked pen and the
// range to keep; the second adds up the pens again and stores those of the range. The range is
// contiguous, so when negative dx entries move the pen back it may include bytes that do not show.
RunLayout Layout(const RealFont& font, std::string_view bytes, int extra, const int* dx, int64_t from, int64_t to,
                 size_t marked = SIZE_MAX) {
    // With ascent 12, descent 4 and a widest advance of 8, reach is 2 * 16 + 8 = 40, so a span of
    // 0 to 100 keeps pens from -40 to 140.
    const int64_t reach = 2 * int64_t{font.ascent + font.descent} + *std::max_element(font.advance, font.advance + 256);
    const int64_t low = std::max<int64_t>(from - reach, INT_MIN), high = std::min<int64_t>(to + reach, INT_MAX);
    const auto shows = [&](int64_t pen) { return from <= to && pen >= low && pen <= high; };
    RunLayout layout;
    // One past the last byte kept; 0 means that none has been found yet.
    size_t end = 0;
    // Summed in 64 bits, since many wide advances can pass the range of int.
    int64_t pen = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == marked) layout.markedPen = static_cast<int>(std::clamp<int64_t>(pen, INT_MIN, INT_MAX));
        if (shows(pen)) {
            if (end == 0) layout.first = i;
            end = i + 1;
        }
        pen += AdvanceOf(font, bytes, i, extra, dx);
    }
    layout.width = static_cast<int>(std::clamp<int64_t>(pen, 0, INT_MAX));
    pen = 0;
    // Pens are running sums, so this starts at byte 0 even when the first bytes are not kept. With
    // end still 0, offsets stays empty.
    for (size_t i = 0; i < end; ++i) {
        if (i >= layout.first) layout.offsets.push_back(static_cast<int>(pen));
        pen += AdvanceOf(font, bytes, i, extra, dx);
    }
    return layout;
}

Region CutTo(const Region& area, const RECT& r) {
    Region cut;
    for (const RECT& a : area)
        if (RECT c = Intersect(a, r); !IsEmpty(c)) cut.push_back(c);
    return cut;
}

// One run of text: the background, the glyphs, the font's underline and strike-out, and the
// underline of one byte (a "&" prefix of DrawText; -1 for none).
BOOL TextRun(HDC dc, int x, int y, UINT options, const RECT* rect, std::string_view bytes, const int* dx,
             int underlined) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    Surface* surface = d ? SurfaceOf(*d) : nullptr;
    if (!font || !surface) return FALSE;
    const RealFont& real = Realize(*font);
    // Surface coordinates from here on.
    Region area = DrawableArea(*d, *surface);
    TextFrame frame{x + d->origin.x, y + d->origin.y, font->lfEscapement};
    RECT moved{};
    if (rect)
        moved = {rect->left + d->origin.x, rect->top + d->origin.y, rect->right + d->origin.x,
                 rect->bottom + d->origin.y};
    Region clip = (options & ETO_CLIPPED) && rect ? CutTo(area, moved) : area;
    // Along a level baseline only the glyphs over the clip's columns can show.
    int64_t shownFrom = INT_MIN, shownTo = INT_MAX;
    if (frame.escapement == 0) {
        // Starts reversed, so that an empty clip leaves from > to and Layout keeps no glyph.
        // Sloping text skips this and keeps the full range, because clip columns do not bound pens
        // along its baseline.
        shownFrom = INT_MAX;
        shownTo = INT_MIN;
        for (const RECT& r : clip) {
            shownFrom = std::min<int64_t>(shownFrom, r.left - int64_t{frame.x});
            shownTo = std::max<int64_t>(shownTo, r.right - int64_t{frame.x});
        }
    }
    // SIZE_MAX matches no byte index, so markedPen then stays 0.
    const RunLayout run = Layout(real, bytes, d->charExtra, dx, shownFrom, shownTo,
                                 underlined < 0 ? SIZE_MAX : static_cast<size_t>(underlined));
    const int width = run.width;
    // Backgrounds are copied, whatever the DC's mix mode.
    uint32_t bk = PixelOf(d->bkColor);
    // The rectangle is already in surface coordinates, hence the empty frame. It is filled before
    // the text's own background and the ink, which must land on top.
    if ((options & ETO_OPAQUE) && rect) FillLocalRect(*surface, area, {}, moved, bk);
    int height = real.ascent + real.descent;
    if (d->bkMode == OPAQUE) FillLocalRect(*surface, clip, frame, {0, 0, width, height}, bk);
    uint32_t ink = PixelOf(d->textColor);
    // offsets[0] belongs to byte run.first, so the bytes have to be cut to the same range as the
    // pens.
    real.Draw(*surface, clip, frame, bytes.substr(run.first, run.offsets.size()), run.offsets.data(), ink);
    auto band = [&](int from, int to, int top, int size) {
        FillLocalRect(*surface, clip, frame, {from, top, to, top + size}, ink);
    };
    if (font->lfUnderline) band(0, width, real.underlineTop, real.underlineSize);
    if (font->lfStrikeOut) band(0, width, real.strikeOutTop, real.strikeOutSize);
    // Layout sets markedPen only for an index within the text, and the advance lookup needs a real
    // byte too.
    if (underlined >= 0 && static_cast<size_t>(underlined) < bytes.size())
        band(run.markedPen, run.markedPen + real.advance[static_cast<unsigned char>(bytes[underlined])],
             real.underlineTop, real.underlineSize);
    return TRUE;
}

// A line of DrawText with its "&" prefixes resolved.
struct TextLine {
    // The index `underlined` counts in these bytes, after the prefixes are taken out, not in the
    // source text.
    std::string bytes;
    int underlined = -1;
};

// "&File" gives "File" with byte 0 underlined, and "A&&B" gives "A&B" with none. If several bytes
// are marked the last wins: "&a&b" gives "ab" with byte 1 underlined.
TextLine ResolvePrefixes(std::string_view text, bool noPrefix) {
    TextLine line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!noPrefix && text[i] == '&') {
            // A lone "&" at the end has nothing to mark and is dropped.
            if (++i == text.size()) break;
            if (text[i] != '&') line.underlined = static_cast<int>(line.bytes.size());
        }
        line.bytes += text[i];
    }
    return line;
}

// The lines are views into text, which must outlive them. There is at least one line, even for
// empty text, and a final break adds an empty one: "a\n" gives "a" and "".
std::vector<std::string_view> SplitLines(std::string_view text, bool single) {
    if (single) return {text};
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Runs one step past the end, so that the end of the text closes the last line as a break
    // would.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the second half of CR LF, which would otherwise count as another line.
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    if (!font || !size || count < 0 || (count > 0 && !text)) return FALSE;
    const RealFont& real = Realize(*font);
    // The width alone: no glyph is kept.
    size->cx = Layout(real, {text ? text : "", static_cast<size_t>(count)}, d->charExtra, nullptr, 1, 0).width;
    size->cy = real.ascent + real.descent;
    return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    // The advance table has 256 entries, so last may not pass 255. The caller's array must hold
    // last - first + 1 widths.
    if (!font || !widths || first > last || last > 255) return FALSE;
    const RealFont& real = Realize(*font);
    for (UINT c = first; c <= last; ++c) widths[c - first] = real.advance[c];
    return TRUE;
}

int GetTextFaceA(HDC dc, int size, LPSTR name) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    if (!font || size <= 0 || !name) return 0;
    // The face name may fill its array without a terminator, hence strnlen. One byte of size is
    // held back for the zero: a name of 20 bytes with size 10 copies 9.
    size_t length = std::min<size_t>(strnlen(font->lfFaceName, LF_FACESIZE), static_cast<size_t>(size - 1));
    std::memcpy(name, font->lfFaceName, length);
    name[length] = '\0';
    return static_cast<int>(length);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
    if (count > 0 && !text) return FALSE;
    return TextRun(dc, x, y, options, rect, {text ? text : "", count}, dx, -1);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    // Must come before the cast, which would turn a negative count into a huge one.
    if (count < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

int DrawTextExA(HDC dc, LPSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
    DeviceContext* d = FindDC(dc);
    const LOGFONTA* font = d ? FontOf(*d) : nullptr;
    if (!font || !rect || !text || (params && params->cbSize != sizeof(DRAWTEXTPARAMS))) return 0;
    // A negative count means that the text ends at its zero byte.
    size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    const RealFont& real = Realize(*font);
    int lineHeight = real.ascent + real.descent;
    RECT box = *rect;
    if (params) {
        box.left += params->iLeftMargin;
        box.right -= params->iRightMargin;
        params->uiLengthDrawn = static_cast<UINT>(length);
    }
    // Tab stops every 8 (or iTabLength) average character widths, the width of "x".
    int tabStop = real.advance[static_cast<unsigned char>('x')] * (params && params->iTabLength > 0 ? params->iTabLength : 8);
    // With DT_SINGLELINE, CR and LF stay in the line as ordinary bytes.
    auto lines = SplitLines({text, length}, format & DT_SINGLELINE);
    int total = lineHeight * static_cast<int>(lines.size());
    int top = box.top;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = box.top + (box.bottom - box.top - lineHeight) / 2;
    UINT options = format & DT_NOCLIP ? 0 : ETO_CLIPPED;
    for (std::string_view raw : lines) {
        TextLine line = ResolvePrefixes(raw, format & DT_NOPREFIX);
        // Advances are worked out here and handed to TextRun as dx, so that tabs and alignment use
        // the same widths as the drawing.
        std::vector<int> dx(line.bytes.size());
        int width = 0;
        for (size_t i = 0; i < line.bytes.size(); ++i) {
            int advance = real.advance[static_cast<unsigned char>(line.bytes[i])] + d->charExtra;
            // Moves to the next stop strictly after the pen: with stops every 64, a tab at 70
            // advances (70 / 64 + 1) * 64 - 70 = 58, to 128, and a tab at 64 advances a full 64.
            if (line.bytes[i] == '\t' && (format & DT_EXPANDTABS) && tabStop > 0) advance = (width / tabStop + 1) * tabStop - width;
            dx[i] = advance;
            width += advance;
        }
        // DT_RIGHT wins over DT_CENTER. A line wider than the box then starts left of it, and the
        // clip to the box cuts the excess unless DT_NOCLIP is set.
        int left = box.left;
        if (format & DT_RIGHT)
            left = box.right - width;
        else if (format & DT_CENTER)
            left = box.left + (box.right - box.left - width) / 2;
        TextRun(dc, left, top, options, &box, line.bytes, dx.data(), line.underlined);
        top += lineHeight;
    }
    // By now top is below the drawn line, so this is the distance from the rectangle's top to the
    // text's bottom: height 50 and line height 16 give (50 - 16) / 2 + 16 = 33.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) return top - rect->top;
    return total;
}

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
    // DrawTextExA takes writable text, so it gets a copy and the caller's constant string is never
    // handed on.
    std::string copy = text ? std::string(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count)) : "";
    return text ? DrawTextExA(dc, copy.data(), static_cast<int>(copy.size()), rect, format, nullptr) : 0;
}
