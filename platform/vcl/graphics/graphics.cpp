/*
 * Draws through GDI using pens, brushes and fonts kept as plain settings, and holds bitmaps that
 * can be loaded, resized, drawn and saved. Drawing calls first run whichever of RequirePen,
 * RequireBrush and RequireFont they depend on; these turn the settings into GDI objects and select
 * them in the DC. A TBitmap owns a memory DC that its canvas shares, so drawing on that canvas
 * changes the bitmap's pixels. Its loaders decode into temporary storage, hand the result to
 * Replace and then report through Changed. TPicture wraps one TBitmap and passes its change events
 * on.
 */
#include "graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/text/paths.h"
#include "bmp_codec.h"
#include "platform/vcl/core/type_info.h"
#include "platform/win/files/file_replace.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/gdi/gdi_resources.h"

namespace {

int RopOf(TPenMode mode) {
    switch (mode) {
    case pmXor: return R2_XORPEN;
    case pmNotXor: return R2_NOTXORPEN;
    default: return R2_COPYPEN;
    }
}

RECT ToRECT(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Compares raw bytes, so each byte of both structures must have been set. RequireFont starts from
// a zeroed LOGFONTA, which keeps the unused tail of the face name equal.
bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Swaps a canvas's own object in a DC slot for a new one, keeping the DC's original.
template <typename Handle>
void Reselect(HDC dc, Handle& mine, Handle made, HGDIOBJ& original) {
    // The new object goes in before the old one is deleted, because GDI does not properly delete a
    // pen or brush that is still selected in a DC.
    HGDIOBJ old = ::SelectObject(dc, made);
    // Only the first selection meets the DC's own object; later ones return an object this canvas
    // made, which must not be recorded as the original.
    if (!original) original = old;
    if (mine) ::DeleteObject(mine);
    mine = made;
}

std::string Lowered(const AnsiString& name) {
    std::string s = name.str();
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // bytes above 127 have as a signed char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    // The length test must come first, or the unsigned subtraction would wrap for a string shorter
    // than the tail, such as "a" against ".bmp".
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

COLORREF ColorToRGB(TColor color) {
    // The low byte of a negative colour is the system colour index: 0x8000000F asks GetSysColor
    // for index 15.
    if (color < 0) return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

void TPen::Assign(const TPersistent* source) {
    if (auto* pen = dynamic_cast<const TPen*>(source)) {
        Color = pen->Color;
        Width = pen->Width;
        Style = pen->Style;
        Mode = pen->Mode;
        SquareEnds = pen->SquareEnds;
        return;
    }
    TPersistent::Assign(source);
}

namespace {
// Pen widths a stored description may ask for, in pixels.
constexpr int kMaxPenWidth = 255;
// TextEnum's result is cast straight to the enum, so the names in these three lists must keep the
// order of TPenStyle, TPenMode and TBrushStyle.
constexpr std::initializer_list<const char*> kPenStyleNames{"psSolid", "psDash", "psDot", "psClear"};
constexpr std::initializer_list<const char*> kPenModeNames{"pmCopy", "pmXor", "pmNotXor"};
constexpr std::initializer_list<const char*> kBrushStyleNames{"bsSolid", "bsClear"};
}  // namespace

void TPen::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    // The table is static because the list receives pointers to its entries, which must outlive
    // this call. The accessors cast without checking, so they may be given only a TPen.
    static const TPropInfo table[] = {
        {"Color", tkInteger, [](const TObject* o) { return IntText(static_cast<const TPen*>(o)->Color); },
         [](TObject* o, const AnsiString& v) { static_cast<TPen*>(o)->Color = TextInt(v); }},
        {"Width", tkInteger, [](const TObject* o) { return IntText(static_cast<const TPen*>(o)->Width); },
         [](TObject* o, const AnsiString& v) { static_cast<TPen*>(o)->Width = TextIntIn(v, 0, kMaxPenWidth); }},
        {"Style", tkEnumeration,
         [](const TObject* o) { return EnumText(static_cast<const TPen*>(o)->Style, kPenStyleNames); },
         [](TObject* o, const AnsiString& v) {
             static_cast<TPen*>(o)->Style = static_cast<TPenStyle>(TextEnum(v, kPenStyleNames));
         }},
        {"Mode", tkEnumeration, [](const TObject* o) { return EnumText(static_cast<const TPen*>(o)->Mode, kPenModeNames); },
         [](TObject* o, const AnsiString& v) {
             static_cast<TPen*>(o)->Mode = static_cast<TPenMode>(TextEnum(v, kPenModeNames));
         }},
        {"SquareEnds", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TPen*>(o)->SquareEnds); },
         [](TObject* o, const AnsiString& v) { static_cast<TPen*>(o)->SquareEnds = TextBool(v); }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}

void TBrush::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    static const TPropInfo table[] = {
        {"Color", tkInteger, [](const TObject* o) { return IntText(static_cast<const TBrush*>(o)->Color); },
         [](TObject* o, const AnsiString& v) { static_cast<TBrush*>(o)->Color = TextInt(v); }},
        {"Style", tkEnumeration,
         [](const TObject* o) { return EnumText(static_cast<const TBrush*>(o)->Style, kBrushStyleNames); },
         [](TObject* o, const AnsiString& v) {
             static_cast<TBrush*>(o)->Style = static_cast<TBrushStyle>(TextEnum(v, kBrushStyleNames));
         }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}

void TBrush::Assign(const TPersistent* source) {
    if (auto* brush = dynamic_cast<const TBrush*>(source)) {
        Color = brush->Color;
        Style = brush->Style;
        return;
    }
    TPersistent::Assign(source);
}

TCanvas::~TCanvas() { SetHandle(nullptr); }

// Restores the old DC's original objects, deletes the canvas's own and then adopts the new DC. The
// order matters, since the objects must be deselected before they are deleted. Passing null just
// releases everything, which is how the destructors use it.
void TCanvas::SetHandle(HDC dc) {
    if (dc_) {
        if (originalPen_) ::SelectObject(dc_, originalPen_);
        if (originalBrush_) ::SelectObject(dc_, originalBrush_);
        if (originalFont_) ::SelectObject(dc_, originalFont_);
    }
    // Objects still selected elsewhere go when they are deselected there.
    for (HGDIOBJ o : {HGDIOBJ(pen_), HGDIOBJ(brush_), HGDIOBJ(font_)})
        if (o) ::DeleteObject(o);
    // The null handles make the next Require call build and select afresh in the new DC, even
    // though penMade_, brushMade_ and fontMade_ still describe the old objects.
    pen_ = nullptr;
    brush_ = nullptr;
    font_ = nullptr;
    originalPen_ = originalBrush_ = originalFont_ = nullptr;
    dc_ = dc;
}

void TCanvas::RequirePen() {
    if (!dc_) return;
    UINT style = Pen.Style == psDash ? PS_DASH : Pen.Style == psDot ? PS_DOT : Pen.Style == psClear ? PS_NULL : PS_SOLID;
    if (Pen.SquareEnds) style |= PS_ENDCAP_SQUARE;
    // A negative width is raised to 0, which GDI draws as a line one pixel wide.
    LOGPEN wanted{style, {std::max(Pen.Width, 0), 0}, ColorToRGB(Pen.Color)};
    int mode = RopOf(Pen.Mode);
    // The mode is compared separately because it is DC state set by SetROP2 and not part of
    // LOGPEN.
    if (pen_ && SameBytes(&wanted, &penMade_, sizeof wanted) && mode == penMode_) return;
    Reselect(dc_, pen_, ::CreatePenIndirect(&wanted), originalPen_);
    penMade_ = wanted;
    penMode_ = mode;
    ::SetROP2(dc_, mode);
}

void TCanvas::RequireBrush() {
    if (!dc_) return;
    LOGBRUSH wanted{Brush.Style == bsClear ? BS_NULL : BS_SOLID, ColorToRGB(Brush.Color), 0};
    if (brush_ && SameBytes(&wanted, &brushMade_, sizeof wanted)) return;
    Reselect(dc_, brush_, ::CreateBrushIndirect(&wanted), originalBrush_);
    brushMade_ = wanted;
    // The background mode and colour follow the brush, because text and the gaps of dashed or
    // dotted lines are painted with them. They are set only when the brush is remade, so direct
    // GDI changes to them last until then.
    if (Brush.Style == bsClear) {
        ::SetBkMode(dc_, TRANSPARENT);
    } else {
        ::SetBkColor(dc_, wanted.lbColor);
        ::SetBkMode(dc_, OPAQUE);
    }
}

void TCanvas::RequireFont() {
    if (!dc_) return;
    LOGFONTA wanted{};
    wanted.lfHeight = Font.Height;
    wanted.lfWeight = Font.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    wanted.lfItalic = Font.Style.Contains(fsItalic);
    wanted.lfUnderline = Font.Style.Contains(fsUnderline);
    wanted.lfStrikeOut = Font.Style.Contains(fsStrikeOut);
    wanted.lfCharSet = Font.Charset;
    constexpr BYTE kFixedPitch = 1, kVariablePitch = 2;
    wanted.lfPitchAndFamily = Font.Pitch == fpFixed ? kFixedPitch : Font.Pitch == fpVariable ? kVariablePitch : 0;
    // Copies at most LF_FACESIZE - 1 characters into the zeroed structure, so a long name is cut
    // and still ends in a null.
    std::strncpy(wanted.lfFaceName, Font.Name.c_str(), LF_FACESIZE - 1);
    COLORREF color = ColorToRGB(Font.Color);
    // The text colour belongs to the DC and not to the font, so it needs its own comparison; a
    // change of colour alone also remakes the font.
    if (font_ && SameBytes(&wanted, &fontMade_, sizeof wanted) && color == fontColor_) return;
    Reselect(dc_, font_, ::CreateFontIndirectA(&wanted), originalFont_);
    fontMade_ = wanted;
    fontColor_ = color;
    ::SetTextColor(dc_, color);
}

void TCanvas::MoveTo(int x, int y) { ::MoveToEx(dc_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    RequirePen();
    // A line needs the brush step too: it sets the background mode and colour that GDI uses in the
    // gaps of a dashed or dotted pen.
    RequireBrush();
    ::LineTo(dc_, x, y);
}

void TCanvas::Polyline(const POINT* points, int count) {
    RequirePen();
    RequireBrush();
    ::Polyline(dc_, points, count);
}

void TCanvas::Polygon(const POINT* points, int count) {
    RequirePen();
    RequireBrush();
    ::Polygon(dc_, points, count);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    RequirePen();
    RequireBrush();
    ::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    RequirePen();
    RequireBrush();
    ::RoundRect(dc_, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

void TCanvas::FillRect(const TRect& rect) {
    RequireBrush();
    RECT r = ToRECT(rect);
    ::FillRect(dc_, &r, brush_);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    RequirePen();
    RequireBrush();
    ::Ellipse(dc_, left, top, right, bottom);
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    // GDI draws the focus rectangle by XOR, so a second call with the same rectangle removes it.
    // No pen or brush has to be selected.
    RECT r = ToRECT(rect);
    ::DrawFocusRect(dc_, &r);
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    RequireFont();
    // Sets the background colour and mode that GDI uses behind the characters.
    RequireBrush();
    ::ExtTextOutA(dc_, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.str().size()), nullptr);
    ::MoveToEx(dc_, x + TextWidth(text), y, nullptr);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
    RequireFont();
    RequireBrush();
    RECT r = ToRECT(rect);
    // ETO_OPAQUE fills the whole rectangle with the background colour that RequireBrush set, not
    // just the cells behind the characters.
    UINT options = ETO_CLIPPED | (Brush.Style == bsClear ? 0 : ETO_OPAQUE);
    ::ExtTextOutA(dc_, x, y, options, &r, text.c_str(), static_cast<UINT>(text.str().size()), nullptr);
}

int TCanvas::TextWidth(const AnsiString& text) {
    RequireFont();
    SIZE size{};
    ::GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.str().size()), &size);
    return size.cx;
}

int TCanvas::TextHeight(const AnsiString& text) {
    RequireFont();
    SIZE size{};
    ::GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.str().size()), &size);
    return size.cy;
}

TColor TCanvas::Pixel(int x, int y) {
    COLORREF c = ::GetPixel(dc_, x, y);
    // The result -1 means no pixel could be read, for example outside the clipping region. Test
    // for it before passing the value on, since ColorToRGB treats negative values as system
    // colours.
    return c == CLR_INVALID ? -1 : static_cast<TColor>(c);
}

void TCanvas::SetPixel(int x, int y, TColor color) { ::SetPixel(dc_, x, y, ColorToRGB(color)); }

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    // The graphic may be copied with a raster operation that mixes in the selected brush, as
    // cmMergeCopy does, so the brush must be current before the graphic draws.
    RequireBrush();
    graphic.Draw(*this, {x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
    RequireBrush();
    graphic.Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& d, TCanvas& source, const TRect& s) {
    RequireBrush();
    ::StretchBlt(dc_, d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, source.Handle(), s.Left, s.Top,
                 s.Right - s.Left, s.Bottom - s.Top, CopyMode);
}

// The canvas is built from dc_, which relies on dc_ being declared before canvas_ in the class.
TBitmap::TBitmap() : dc_(CreateCompatibleDC(nullptr)), canvas_(dc_) {}

TBitmap::~TBitmap() {
    // The canvas must let go of its pen, brush and font while the DC still exists; its own
    // destructor, which runs later, then finds a null DC.
    canvas_.SetHandle(nullptr);
    if (original_) SelectObject(dc_, original_);
    if (bitmap_) DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size returns here, so neither the pixels nor OnChange are touched.
    if (width == width_ && height == height_) return;
    HBITMAP made = nullptr;
    // With either side zero no GDI bitmap is made and both stored sizes become 0: SetSize(5, 0)
    // leaves a 0 by 0 bitmap.
    if (width > 0 && height > 0) {
        std::vector<uint32_t> white(static_cast<size_t>(width) * height, 0xFFFFFF);
        made = CreateBitmap(width, height, 1, 32, white.data());
        if (!made) throw EOutOfResources("Out of system resources");
    }
    // The old bitmap is still selected in dc_ and a bitmap can be in only one DC at a time, so the
    // new one is filled through a scratch DC and deselected there before dc_ takes it.
    HDC scratch = CreateCompatibleDC(nullptr);
    HGDIOBJ scratchOld = made ? SelectObject(scratch, made) : nullptr;
    // Copies only the overlap: going from 10 x 4 to 6 x 8 keeps the top-left 6 x 4 pixels and
    // leaves the lower four rows white.
    if (made && bitmap_) BitBlt(scratch, 0, 0, std::min(width, width_), std::min(height, height_), dc_, 0, 0, SRCCOPY);
    if (scratchOld) SelectObject(scratch, scratchOld);
    DeleteDC(scratch);
    HGDIOBJ previous = made ? SelectObject(dc_, made) : (original_ ? SelectObject(dc_, original_) : nullptr);
    // Remembers the bitmap that the memory DC came with, which must be selected back before
    // bitmap_ can be deleted without a successor.
    if (!original_ && made) original_ = previous;
    if (bitmap_) DeleteObject(bitmap_);
    // The DC holds its own bitmap again, so the next SetSize or Replace has to record it anew.
    if (!made) original_ = nullptr;
    bitmap_ = made;
    width_ = made ? width : 0;
    height_ = made ? height : 0;
    Changed();
}

TColor TBitmap::EffectiveTransparentColor() {
    if (TransparentColor != clNone) return TransparentColor;
    if (Monochrome || width_ == 0 || height_ == 0) return clWhite;
    // Row 0 is the top, so height_ - 1 is the bottom row. GetPixel's COLORREF has the same byte
    // order as a TColor.
    return static_cast<TColor>(::GetPixel(dc_, 0, height_ - 1));
}

void TBitmap::Draw(TCanvas& canvas, const TRect& r) {
    if (Empty()) return;
    HDC target = canvas.Handle();
    int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (Transparent)
        ::TransparentBlt(target, r.Left, r.Top, w, h, dc_, 0, 0, width_, height_,
                         ColorToRGB(EffectiveTransparentColor()));
    else
        ::StretchBlt(target, r.Left, r.Top, w, h, dc_, 0, 0, width_, height_, canvas.CopyMode);
}

void TBitmap::Assign(const TPersistent* source) {
    auto* other = dynamic_cast<const TBitmap*>(source);
    if (!other) {
        TGraphic::Assign(source);
        return;
    }
    if (other == this) return;
    // The pixels are copied, so the two bitmaps share no GDI object afterwards. Replace throws
    // before altering anything, and Changed runs only once the transparency settings have been
    // copied as well.
    std::vector<uint32_t> pixels = other->ReadPixels();
    Replace(other->width_, other->height_, pixels.data());
    Transparent = other->Transparent;
    TransparentColor = other->TransparentColor;
    Monochrome = other->Monochrome;
    Changed();
}

std::vector<uint32_t> TBitmap::ReadPixels() const {
    std::vector<uint32_t> pixels(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            COLORREF c = ::GetPixel(dc_, x, y);
            // Turns GDI's 0x00BBGGRR into the 0x00RRGGBB that Replace, EncodeBmp and WritePngFile
            // are given: pure red is read as 0x0000FF and stored as 0xFF0000.
            pixels[static_cast<size_t>(y) * width_ + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return pixels;
}

// Creates the new bitmap before letting go of the old one, so a failed allocation throws with the
// old picture intact. It does not call Changed; callers do so after setting their flags.
void TBitmap::Replace(int width, int height, const uint32_t* pixels) {
    HBITMAP made = width > 0 && height > 0 ? CreateBitmap(width, height, 1, 32, pixels) : nullptr;
    if (width > 0 && height > 0 && !made) throw EOutOfResources("Out of system resources");
    HGDIOBJ previous = made ? SelectObject(dc_, made) : (original_ ? SelectObject(dc_, original_) : nullptr);
    if (!original_ && made) original_ = previous;
    if (!made) original_ = nullptr;
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = made;
    width_ = made ? width : 0;
    height_ = made ? height : 0;
}

void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
    BmpImage image;
    std::string error;
    if (!DecodeBmp(data, size, image, error)) throw EInvalidGraphic(AnsiString(error.c_str()));
    Replace(image.width, image.height, image.pixels.data());
    Monochrome = image.monochrome;
    Changed();
}

void TBitmap::LoadFromStream(TMemoryStream& stream) {
    int32_t position = stream.GetPosition();
    // With a size of 100 and a position of 40 this gives 60 bytes; a position past the end gives 0
    // instead of a negative count.
    int32_t available = std::max(stream.GetSize() - position, 0);
    LoadFromBytes(stream.Memory() + std::min(position, stream.GetSize()), static_cast<size_t>(available));
    // Reached only after a successful load; if decoding throws, the stream position stays where it
    // was.
    stream.Seek(0, soFromEnd);
}

void TBitmap::SaveToStream(TMemoryStream& stream) {
    if (Empty()) throw EInvalidGraphic("Bitmap is empty");
    BmpImage image{width_, height_, ReadPixels(), false};
    std::vector<uint8_t> bytes = EncodeBmp(image);
    if (stream.Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        throw EInvalidGraphic("Stream write error");
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
    std::ifstream in(winpath::ForOpening(fileName.str()), std::ios::binary | std::ios::ate);
    if (!in) throw EInvalidGraphic("Cannot open file");
    // Bytes beyond what the largest readable image can hold are not read.
    constexpr std::streamoff kMaxFile = 1024 + 4 * kBmpMaxPixels + 4 * kBmpMaxSide;
    // The file was opened at its end, so tellg gives its size. A failed tellg gives -1, which the
    // next line turns into an empty buffer.
    std::streamoff size = std::min<std::streamoff>(in.tellg(), kMaxFile);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(size, 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Drops the part of the buffer that a short read left unfilled, so the decoder sees only bytes
    // that came from the file.
    bytes.resize(static_cast<size_t>(in.gcount()));
    LoadFromBytes(bytes.data(), bytes.size());
}

void TBitmap::SaveToFile(const AnsiString& fileName) {
    TMemoryStream stream;
    // Encoding in memory comes first, so an empty bitmap throws before the disk is touched.
    SaveToStream(stream);
    const auto size = static_cast<size_t>(stream.GetSize());
    if (!ReplaceDiskFile(winpath::ForOpening(fileName.str()), [&](std::FILE* to) {
            // Writing one item of the full size returns 1 only if all of it was written; size 0
            // needs its own test because fwrite would return 0.
            return size == 0 || std::fwrite(stream.Memory(), size, 1, to) == 1;
        }))
        throw EInvalidGraphic("Cannot write file");
}

void TBitmap::LoadFromResourceName(HINSTANCE, const AnsiString& name) {
    const BitmapResource* resource = FindBitmapResource(name.c_str());
    if (!resource) throw EResNotFound(AnsiString("Resource ") + name + " not found");
    std::vector<uint32_t> pixels(static_cast<size_t>(resource->width) * resource->height);
    // The resource is read as one run of width * height characters, row after row: '#' becomes
    // black and anything else white.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = resource->rows[i] == '#' ? 0 : 0xFFFFFF;
    Replace(resource->width, resource->height, pixels.data());
    Monochrome = false;
    Changed();
}

void TBitmap::LoadFromPngFile(const AnsiString& fileName) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // The pixel limit alone would admit a very long, thin image, so each side is checked too. All
    // this happens on local variables, before the bitmap changes.
    if (!ReadPngFile(winpath::ForOpening(fileName.str()), width, height, pixels, kBmpMaxPixels) || width > kBmpMaxSide ||
        height > kBmpMaxSide)
        throw EInvalidGraphic("PNG image is not valid");
    Replace(width, height, pixels.data());
    Monochrome = false;
    Changed();
}

void TBitmap::SaveToPngFile(const AnsiString& fileName) {
    std::vector<uint32_t> pixels = ReadPixels();
    if (Empty() || !WritePngFile(winpath::ForOpening(fileName.str()), width_, height_, pixels.data()))
        throw EInvalidGraphic("Cannot write file");
}

void TPicture::Assign(const TPersistent* source) {
    if (auto* picture = dynamic_cast<const TPicture*>(source)) {
        if (picture == this) return;
        if (!picture->graphic_) {
            graphic_.reset();
            Changed();
            return;
        }
        // The copy is completed before Take swaps it in, so an exception leaves the current
        // graphic in place. The copy has no OnChange yet, so listeners hear of one change only.
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(picture->graphic_.get());
        Take(std::move(copy));
        return;
    }
    if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(bitmap);
        Take(std::move(copy));
        return;
    }
    if (!source) {
        graphic_.reset();
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

TBitmap* TPicture::Bitmap() {
    // The first call on an empty picture also fires OnChange, through Take. The picture keeps
    // ownership, and the pointer goes stale once another bitmap is taken or the picture is
    // cleared.
    if (!graphic_) Take(std::make_unique<TBitmap>());
    return graphic_.get();
}

void TPicture::LoadFromFile(const AnsiString& fileName) {
    std::string lowered = Lowered(fileName);
    auto loaded = std::make_unique<TBitmap>();
    if (EndsWith(lowered, ".bmp"))
        loaded->LoadFromFile(fileName);
    else if (EndsWith(lowered, ".png"))
        loaded->LoadFromPngFile(fileName);
    else
        throw EInvalidGraphic("Unknown picture file extension");
    Take(std::move(loaded));
}

void TPicture::SaveToFile(const AnsiString& fileName) {
    if (!graphic_) throw EInvalidGraphic("Picture is empty");
    // Any extension other than ".png" writes BMP data, whereas LoadFromFile refuses extensions it
    // does not know.
    if (EndsWith(Lowered(fileName), ".png"))
        graphic_->SaveToPngFile(fileName);
    else
        graphic_->SaveToFile(fileName);
}

void TPicture::Take(std::unique_ptr<TBitmap> bitmap) {
    graphic_ = std::move(bitmap);
    // Later changes to the bitmap reach the picture's own OnChange, with the picture as sender.
    // The lambda holds this, which stays valid because a TPicture cannot be copied and owns the
    // bitmap. The bitmap passed in must not be null.
    graphic_->OnChange = [this](TObject*) { Changed(); };
    Changed();
}
