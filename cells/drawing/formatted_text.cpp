/*
 * Draws or measures one line of marked-up text. DrawExtended cuts the text at ":|" into segments
 * and each segment at ":%" into a body and an optional field width, then moves a running x from
 * left to right. A body is either a setting, which changes the font or the progress bar for later
 * segments, or content: a bar, a formula, an image, a placeholder or plain text. Measuring follows
 * the same path and also applies the font settings, so in both modes the driver's font can differ
 * after the call.
 */
#include "formatted_text.h"

#include <algorithm>
#include <string>

#include "frames.h"
#include "image_source.h"
#include "foundation/obj_array.h"
#include "platform/vcl/graphics/graphics.h"
#include "storage/drawing/color_conversion.h"
#include "storage/texts/vformat.h"

namespace {

using Driver = vDisplayDriver<TCanvas>;

// Positions and sizes stay far inside int however many segments a text holds.
constexpr long double kPositionLimit = 1 << 24;
// Also bounds the work of a bar: blocks advance 7 pixels at a time, so 4096 pixels take fewer than
// 600 steps.
constexpr int kMaxBarWidth = 4096;
constexpr int kMinFontPoints = 1;
constexpr int kMaxFontPoints = 500;

int Clamped(long double value, long double low, long double high) {
    // The limits are tested before the cast, because converting a floating value that int cannot
    // hold is undefined.
    if (!(value >= low)) return static_cast<int>(low);  // also NaN
    if (value > high) return static_cast<int>(high);
    return static_cast<int>(value);  // toward zero
}

int ClampedPosition(long double value) { return Clamped(value, -kPositionLimit, kPositionLimit); }

// The value of the first "[name#" of body: up to the next '#', ']' or the end; empty when
// missing or empty.
std::string Setting(const std::string& body, const char* name) {
    // For "[Color#clRed]" and the name Color the opening is "[Color#", and the value runs from
    // there to ']', giving "clRed". The opening is found anywhere in the body, not only at its
    // start.
    const std::string opening = std::string("[") + name + "#";
    const size_t at = body.find(opening);
    if (at == std::string::npos) return {};
    const size_t start = at + opening.size();
    const size_t end = body.find_first_of("#]", start);
    return body.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

long double Number(const std::string& text) { return atoN(AnsiString(text.c_str())); }

// The body without `front` leading and one trailing character (empty when too short).
std::string Inner(const std::string& body, size_t front) {
    // Inner("{logo}", 1) takes 4 characters from position 1, giving "logo". The size test keeps
    // the unsigned length from wrapping below zero.
    return body.size() > front ? body.substr(front, body.size() - front - 1) : std::string();
}

std::vector<std::string> Split(const qx& text, const char* separator) {
    ObjArray<qx> pieces;
    qx(text).SplitToArray(pieces, separator, true, true);
    std::vector<std::string> result;
    for (int32_t i = 0; i < pieces.count; ++i) {
        const char* bytes = pieces[i].c_str();
        result.emplace_back(bytes ? bytes : "");
    }
    return result;
}

// Applies the setting the body holds, if any; true when it held one (and is not drawn).
bool ApplySetting(Driver& d, const std::string& body, int& barPercent, int& barWidth) {
    // The first name that matches ends the function, so a body carries one setting:
    // "[Int#50][Width#80]" sets the percentage and leaves the width alone.
    if (std::string v = Setting(body, "Int"); !v.empty()) {
        barPercent = Clamped(Number(v), 0, 100);  // more than full or less than empty looks the same
        return true;
    }
    if (std::string v = Setting(body, "Width"); !v.empty()) {
        barWidth = Clamped(Number(v), 0, kMaxBarWidth);
        return true;
    }
    if (std::string v = Setting(body, "Color"); !v.empty()) {
        // "clNone" keeps the colour; the body is still a setting and draws nothing.
        if (v != "clNone") {
            const TColor color = VColorToRGB(static_cast<TColor>(GetNamedColor(AnsiString(v.c_str()))));
            d.ChangeFontInk(static_cast<unsigned>(color));
        }
        return true;
    }
    if (std::string v = Setting(body, "Size"); !v.empty()) {
        d.ChangeFontSize(Clamped(Number(v), kMinFontPoints, kMaxFontPoints));
        return true;
    }
    if (std::string v = Setting(body, "Font"); !v.empty()) {
        d.ChangeFont(qx(v.c_str()));
        return true;
    }
    if (std::string v = Setting(body, "Bold"); !v.empty()) {
        d.ChangeFontBold(Number(v) != 0);
        return true;
    }
    return false;
}

// The point size of the context's font, from its character height.
int CurrentPoints(Driver& d) {
    const int lfHeight = d.GetFontSize();
    const int pixelsPerInch = d.fonts[0] && d.fonts[0]->pixelsPerInch > 0 ? d.fonts[0]->pixelsPerInch : 96;
    const int pixels = lfHeight < 0 ? -lfHeight : lfHeight;
    // Adding half the divisor rounds to the nearest point: a height of -11 at 99 pixels per inch
    // gives (792 + 49) / 99 = 8.
    return (pixels * 72 + pixelsPerInch / 2) / pixelsPerInch;
}

}  // namespace

void DrawImage(Driver& d, int x, int y, const AnsiString& name, bool measureOnly) {
    if (!d.imagesSource) return;
    // The image source draws straight on the context, so the driver's origin is added here.
    d.imagesSource->DrawHDC(d.GetHandle(), x + d.xOffset, y + d.yOffset, name, measureOnly);
}

void DrawProgressBar100(Driver& d, int x, int y, int width, int height, int percent) {
    DrawRect(d, vRect<int>(x, y, x + width - 1, y + height - 1), vfsSunken, false);
    // With width 30 and 50 percent, filled is 15. The loop then runs while p is below x + 14, from
    // x + 2 and x + 9, and stops at x + 16: two blocks of 6 pixels, each followed by a 1-pixel
    // line.
    const int filled = static_cast<int>(static_cast<long long>(percent) * width / 100);
    d.ApplyPen(1);
    const vRect<int> inner(x + 1, y + 1, x + width - 2, y + height - 2);
    DrawRect(d, inner, vfsOutline, false);
    // Blocks have a fixed width, so the last one can reach past the inner frame; the clip cuts it
    // off.
    d.SetClipRect(inner);
    int p = x + 2;
    d.ApplyPen(1);
    while (x + filled - 1 > p) {
        d.ActivateBrush(6);
        d.FillRect(p, y + 2, p + 6, y + height - 2);
        p += 6;
        d.Line(p, y + 2, p, y + height - 2);
        p += 1;
    }
    d.RemoveClippings(false);
    d.ActivateBrush(9);
    d.FillRect(p - 1, y + 2, x + width - 2, y + height - 2);
}

POINT DrawSimpleFormula(Driver& d, int x, int y, const qx& formula, bool measureOnly) {
    const qx face = d.GetFontName();
    const char* bytes = formula.c_str() ? formula.c_str() : "";
    const std::string text(bytes);
    int w0 = 0, h0 = 0;
    d.TextExtent(formula, w0, h0, -1);
    const int basePoints = CurrentPoints(d);
    const int smallPoints = std::max(kMinFontPoints, basePoints - 2);
    // When no point size can be determined, select does nothing and the whole formula keeps the
    // current font size.
    const bool sized = basePoints > 0;
    auto select = [&](int points) {
        if (sized) d.ChangeFontSize(points);
    };
    select(smallPoints);
    select(basePoints);

    // A text height of 16 puts subscripts 8 pixels lower and superscripts 4 pixels higher.
    const int sub = h0 / 2, sup = -(h0 / 4);
    int offset = 0;
    int cx = x;
    int top = 65535, bottom = -65535;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|') {
            if (++i == text.size()) break;
            // '/' and '\\' change both size and offset, 'd' and 'u' only the size, 'h' and 'l'
            // only the offset, and 'r' resets both. In "x|/2|r+y" the 2 is small and lowered, and
            // "+y" is normal again.
            switch (text[i]) {
            case '/': select(smallPoints); offset = sub; break;
            case '\\': select(smallPoints); offset = sup; break;
            case 'd':
            case 'u': select(smallPoints); break;
            case 'r': select(basePoints); offset = 0; break;
            case 'h': offset = sup; break;
            case 'l': offset = sub; break;
            default: break;
            }
            continue;
        }
        char glyph[2] = {c, 0};
        if (c == '_') {
            // The character after '_' is taken literally, even '|', and shown in the Symbol font,
            // so "_a" gives a Greek alpha. The next plain character selects the original face
            // again.
            if (++i == text.size()) break;
            glyph[0] = text[i];
            d.ChangeFont(qx("Symbol"));
        } else {
            d.ChangeFont(face);
        }
        int cw = 0, ch = 0;
        d.TextExtent(glyph, cw, ch, 1);
        if (!measureOnly) {
            RECT everywhere{0, 0, 100000, 100000};
            d.TextRect(everywhere, cx, y + offset, qx(glyph), true);
        }
        cx += cw;
        top = std::min(top, y + offset);
        bottom = std::max(bottom, y + offset + ch);
    }
    d.ChangeFont(face);
    select(basePoints);
    // If no glyph was handled, the height is -131070; DrawExtended takes the larger of this and
    // its own height, so it has no effect there.
    return POINT{cx - x, bottom - top};
}

void DrawExtended(Driver& d, const vRect<int>& rect, const qx& text, int& width, int& height, bool fill,
                  bool measureOnly) {
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    if (fill && !measureOnly) d.FillRect(L, T, R, B);
    width = 0;
    height = 0;
    if (text.GetLength() == 0) return;
    int x = L;
    int barWidth = 30;
    int barPercent = 0;
    bool textLast = false;
    for (const std::string& segment : Split(text, ":|")) {
        const std::vector<std::string> parts = Split(qx(segment.c_str()), ":%");
        const std::string& body = parts.empty() ? segment : parts[0];
        const bool hasField = parts.size() == 2;
        // The field width counts from the current x. With x at 10, "Name:%80" ends its field at
        // 90, its text is clipped at 86, and the next segment starts at 90.
        const int fieldEnd = hasField ? ClampedPosition(Number(parts[1]) + x) : R;
        // A field on a bar setting does not move x, while a field on a colour or font setting
        // does.
        const bool sizesBar = !Setting(body, "Int").empty() || !Setting(body, "Width").empty();
        if (ApplySetting(d, body, barPercent, barWidth)) {
            if (hasField && !sizesBar) x = fieldEnd;
            continue;
        }
        if (body.size() >= 2 && body[0] == '{' && body[1] == '#') {
            if (Inner(body, 1) == "#hbar") {
                const int h = B - T;
                const int barHeight = std::min(h, 10);
                if (!measureOnly) DrawProgressBar100(d, x, T + (h - barHeight) / 2, barWidth, barHeight, barPercent);
                x = ClampedPosition(static_cast<long double>(x) + barWidth);
                height = std::max(height, barHeight);
                textLast = false;
            }
        } else if (body.size() >= 2 && body[0] == '{' && body[1] == '%') {
            const POINT size = DrawSimpleFormula(d, x, T, qx(Inner(body, 2).c_str()), measureOnly);
            x = ClampedPosition(static_cast<long double>(x) + size.x);
            height = std::max(height, static_cast<int>(size.y));
            textLast = false;
        } else if (!body.empty() && body[0] == '{') {
            if (d.imagesSource) {
                // Keeps the current font in preset 0, replacing what that preset held, and selects
                // it again after the image. ApplyFont is used because ActivateFont would skip a
                // preset already marked active.
                d.GetFontFromCanvas(0);
                DrawImage(d, x, T, AnsiString(Inner(body, 1).c_str()), measureOnly);
                d.ApplyFont(0);
                x = ClampedPosition(static_cast<long double>(x) + d.imagesSource->lastWidth);
                height = std::max(height, static_cast<int>(d.imagesSource->lastHeight));
                textLast = false;
            }
        } else if (!body.empty() && body[0] == '~') {
            // a placeholder: only its field counts
        } else {
            textLast = true;
            const qx bodyText(body.c_str());
            int textWidth = 0, textHeight = 0;
            if (!measureOnly) {
                RECT clip{x, T + 1, hasField ? fieldEnd - 4 : R - 4, B};
                d.TextRect(clip, x, T + 1, bodyText, true);
                if (!hasField) {
                    d.TextExtent(bodyText, textWidth, textHeight, -1);
                    height = textHeight;
                    x = ClampedPosition(static_cast<long double>(x) + textWidth);
                }
            } else {
                d.TextExtent(bodyText, textWidth, textHeight, -1);
                height = std::max(height, textHeight);
                if (!hasField) x = ClampedPosition(static_cast<long double>(x) + textWidth);
            }
        }
        // A field overrides the content's own width, so columns line up whatever they hold.
        if (hasField) x = fieldEnd;
    }
    width = x - L;
    // Settings and placeholders leave textLast as it was, so text followed only by these still
    // gets the margin: content 20 wide reports 30.
    if (textLast) {
        width += 10;
        height += 2;
    }
}
