// Realising fonts: the face table, the fontconfig lookup and Cairo's FreeType fonts.
#include "gdi_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/text/codepage.h"
#include "font_faces.h"

namespace gdi_internal {

std::unique_ptr<RealFont> MakeTestFont(int em);

namespace {

// Read once per Realize call and made part of the cache key, so switching it mid-run does not mix
// the two kinds of font.
std::atomic<bool> testFont{false};
constexpr double kRadiansPerTenth = 3.14159265358979323846 / 1800;

// The pixel height used when a font asks for none, and the largest em size realised.
constexpr int kDefaultCellHeight = 16;
constexpr int kMaxEm = 1000;

// The pixel size lfHeight asks for: a negative height is the em, a positive one the cell.
int PixelHeight(const LOGFONTA& font) {
    // Widening before the negation keeps the lowest 32-bit height from overflowing. -12 gives 12,
    // 0 gives 16 and 5000 is cut to 1000.
    long long h = font.lfHeight < 0 ? -static_cast<long long>(font.lfHeight) : font.lfHeight;
    if (h == 0) h = kDefaultCellHeight;
    return static_cast<int>(std::min<long long>(h, kMaxEm));
}

// The fontconfig pattern of a family, checked once: fontconfig substitutes silently, so a
// family it does not have falls back to DejaVu Sans, and the fall-back is logged once.
FcPattern* PatternFor(const std::string& family, bool bold, bool italic) {
    static std::mutex mutex;
    static std::map<std::string, std::string> resolved;
    std::string used;
    {
        // The lock covers the lookup and the probe together, so two threads asking for a new
        // family do not both probe and log it.
        std::lock_guard lock(mutex);
        auto known = resolved.find(family);
        if (known != resolved.end()) {
            used = known->second;
        } else {
            FcPattern* probe = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
            FcConfigSubstitute(nullptr, probe, FcMatchPattern);
            FcDefaultSubstitute(probe);
            FcResult result;
            FcPattern* match = FcFontMatch(nullptr, probe, &result);
            FcChar8* found = nullptr;
            // FcFontMatch returns the nearest font rather than an error, so comparing family names
            // is what shows a substitution. found points into match and must be read before match
            // is destroyed.
            bool same = match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                        cp1251::EqualNoCase(reinterpret_cast<const char*>(found), family);
            if (!same)
                std::fprintf(stderr, "brovanta: font family \"%s\" is not installed; using DejaVu Sans\n",
                             family.c_str());
            used = same ? family : "DejaVu Sans";
            resolved[family] = used;
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(probe);
        }
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(used.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    // The caller owns the result and must destroy it; it can be null.
    return match;
}

// The Symbol face's letters are Greek: "a" is alpha, "J" is the script theta and so on.
char32_t SymbolCodepoint(unsigned char byte) {
    // Indexed by distance from 'A': 'C' is entry 2, 0x3A7, capital chi.
    static const char32_t kUpper[26] = {0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399,
                                        0x3D1, 0x39A, 0x39B, 0x39C, 0x39D, 0x39F, 0x3A0, 0x398, 0x3A1,
                                        0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396};
    static const char32_t kLower[26] = {0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9,
                                        0x3D5, 0x3BA, 0x3BB, 0x3BC, 0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1,
                                        0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6};
    if (byte >= 'A' && byte <= 'Z') return kUpper[byte - 'A'];
    if (byte >= 'a' && byte <= 'z') return kLower[byte - 'a'];
    return cp1251::ToUnicode(static_cast<char>(byte));
}

// Realises one LOGFONTA at construction: the face comes from PatternFor, Scale builds the scaled
// font and ReadMetrics fills the public metrics and glyph_. Draw then reads them without changing
// them, so one cached font can serve many callers.
class CairoFont final : public RealFont {
public:
    CairoFont(const LOGFONTA& font) : symbol_(cp1251::EqualNoCase(font.lfFaceName, "Symbol")) {
        FcPattern* pattern = PatternFor(MappedFaceFamily(font.lfFaceName), font.lfWeight >= FW_BOLD, font.lfItalic);
        face_ = cairo_ft_font_face_create_for_pattern(pattern);
        if (pattern) FcPatternDestroy(pattern);
        double em = PixelHeight(font);
        bool cellHeight = font.lfHeight >= 0;
        Scale(em);
        // A cell height cannot be turned into an em before the face is measured, so the first
        // Scale tries the height as the em and this one corrects it by the ratio found. Height 16
        // measuring 15 + 4 = 19 gives em 256 / 19, about 13.5.
        if (cellHeight && ascent + descent > 0) Scale(em * em / (ascent + descent));
    }
    ~CairoFont() override {
        if (scaled_) cairo_scaled_font_destroy(scaled_);
        cairo_font_face_destroy(face_);
    }

    void Draw(Surface& surface, const Region& clip, const TextFrame& frame, std::string_view bytes,
              const int* offsets, uint32_t color) const override {
        if (!scaled_ || clip.empty()) return;
        cairo_t* cr = surface.BeginCairo();
        // The clip is set before the translation and rotation because its rectangles are in
        // surface coordinates.
        for (const RECT& r : clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
        cairo_translate(cr, frame.x, frame.y);
        // Cairo's positive angles turn clockwise on a surface whose y runs down, hence the minus
        // sign for a counter-clockwise escapement.
        cairo_rotate(cr, -frame.escapement * kRadiansPerTenth);
        cairo_set_scaled_font(cr, scaled_);
        cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
        std::vector<cairo_glyph_t> glyphs;
        for (size_t i = 0; i < bytes.size(); ++i) {
            auto byte = static_cast<unsigned char>(bytes[i]);
            // Index 0 is the face's missing-glyph box. Such bytes draw nothing, but their offsets
            // still leave the gap. The glyph's y is the baseline, ascent below the cell's top.
            if (glyph_[byte] != 0) glyphs.push_back({glyph_[byte], double(offsets[i]), double(ascent)});
        }
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        surface.EndCairo(cr);
    }

private:
    void Scale(double em) {
        if (scaled_) cairo_scaled_font_destroy(scaled_);
        cairo_matrix_t size, identity;
        cairo_matrix_init_scale(&size, em, em);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        scaled_ = cairo_scaled_font_create(face_, &size, &identity, options);
        cairo_font_options_destroy(options);
        // Cairo reports failure through an error object, not null. On the first pass ascent and
        // descent then stay 0, so the constructor skips its second pass.
        if (cairo_scaled_font_status(scaled_) != CAIRO_STATUS_SUCCESS) return;
        ReadMetrics(em);
    }

    void ReadMetrics(double em) {
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(scaled_, &extents);
        ascent = static_cast<int>(std::lround(extents.ascent));
        descent = static_cast<int>(std::lround(extents.descent));
        // GDI takes ascent and descent from the face's Windows metrics.
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled_)) {
            auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
            // Font units to pixels: with 2048 units per em and em 16, a usWinAscent of 1900
            // becomes 14.8, rounded to 15. A face without an em size gives 0 and keeps the values
            // from Cairo's extents.
            double scale = ft->units_per_EM > 0 ? em / ft->units_per_EM : 0;
            if (os2 && scale > 0) {
                ascent = static_cast<int>(std::lround(os2->usWinAscent * scale));
                descent = static_cast<int>(std::lround(os2->usWinDescent * scale));
                strikeOutSize = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
                // The table counts upwards from the baseline, the band downwards from the cell's
                // top, so the position is subtracted from ascent.
                strikeOutTop = ascent - static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
            }
            if (scale > 0) {
                underlineSize = std::max(1, static_cast<int>(std::lround(ft->underline_thickness * scale)));
                // FreeType's underline_position is the middle of the stroke and negative below the
                // baseline. Ascent 15, a scaled position of -2 and size 3 give 15 + 2 - 1 = 16.
                underlineTop = ascent - static_cast<int>(std::lround(ft->underline_position * scale)) - underlineSize / 2;
            }
            for (int byte = 0; byte < 256; ++byte) {
                char32_t cp = symbol_ ? SymbolCodepoint(static_cast<unsigned char>(byte))
                                      : cp1251::ToUnicode(static_cast<char>(byte));
                glyph_[byte] = byte < ' ' ? 0 : FT_Get_Char_Index(ft, cp);
            }
            // The face must be unlocked before Cairo is asked for glyph extents below, as calling
            // Cairo while holding the face can deadlock.
            cairo_ft_scaled_font_unlock_face(scaled_);
        }
        for (int byte = 0; byte < 256; ++byte) {
            cairo_glyph_t g{glyph_[byte], 0, 0};
            cairo_text_extents_t te;
            cairo_scaled_font_glyph_extents(scaled_, &g, 1, &te);
            // A byte with no glyph keeps the advance of glyph 0, whereas control bytes take no
            // room.
            advance[byte] = byte < ' ' ? 0 : static_cast<int>(std::lround(te.x_advance));
        }
    }

    bool symbol_;
    cairo_font_face_t* face_ = nullptr;
    cairo_scaled_font_t* scaled_ = nullptr;
    unsigned long glyph_[256] = {};
};

}  // namespace

void FillLocalRect(Surface& surface, const Region& clip, const TextFrame& frame, const RECT& local, uint32_t color) {
    if (IsEmpty(local) || clip.empty()) return;
    // Brings any escapement into 0 to 3599: -900 becomes 2700.
    int turn = ((frame.escapement % 3600) + 3600) % 3600;
    if (turn % 900 != 0) {
        cairo_t* cr = surface.BeginCairo();
        for (const RECT& r : clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
        cairo_translate(cr, frame.x, frame.y);
        cairo_rotate(cr, -frame.escapement * kRadiansPerTenth);
        cairo_rectangle(cr, local.left, local.top, local.right - local.left, local.bottom - local.top);
        cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
        cairo_fill(cr);
        surface.EndCairo(cr);
        return;
    }
    // The local pixel (u, v) lands at (x + u, y + v), (x + v, y - u - 1), (x - u - 1, y - v - 1)
    // or (x - v - 1, y + u) for 0, 90, 180 and 270 degrees.
    int x = frame.x, y = frame.y;
    // For a quarter turn at (100, 50) the local rectangle {0, 0, 20, 2} becomes {100, 30, 102,
    // 50}: its length runs up from y. Opposite edges swap where an axis is reversed, which keeps
    // left before right and top before bottom.
    RECT box;
    switch (turn / 900) {
    case 1: box = {x + local.top, y - local.right, x + local.bottom, y - local.left}; break;
    case 2: box = {x - local.right, y - local.bottom, x - local.left, y - local.top}; break;
    case 3: box = {x - local.bottom, y + local.left, x - local.top, y + local.right}; break;
    default: box = {x + local.left, y + local.top, x + local.right, y + local.bottom}; break;
    }
    uint32_t* pixels = surface.BeginPixels();
    int stride = surface.StridePixels();
    for (const RECT& c : clip) {
        RECT cut = Intersect(box, c);
        // Writes straight over the pixels with no mix mode and no bounds check of its own, so clip
        // must lie inside the surface.
        for (int py = cut.top; py < cut.bottom; ++py)
            for (int px = cut.left; px < cut.right; ++px) pixels[static_cast<size_t>(py) * stride + px] = color;
    }
    surface.EndPixels();
}

const RealFont& Realize(const LOGFONTA& font) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<RealFont>> cache;
    bool test = testFont.load();
    // The key must hold each LOGFONTA field that shapes the result. CairoFont reads height,
    // weight, italic and face name; fonts that differ elsewhere, such as in escapement, share one
    // entry. strnlen copes with a name that fills the array.
    std::string key = std::string(test ? "T" : "C") + std::to_string(font.lfHeight) + "/" +
                      std::to_string(font.lfWeight) + "/" + std::to_string(font.lfItalic) + "/" +
                      cp1251::ToUtf8(std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    // Entries are not erased and each font sits behind its own pointer, so the returned reference
    // survives later insertions.
    if (!slot) slot = test ? MakeTestFont(PixelHeight(font)) : std::make_unique<CairoFont>(font);
    return *slot;
}

}  // namespace gdi_internal

void UseTestFont(bool on) { gdi_internal::testFont = on; }
