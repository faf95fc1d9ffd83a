/*
 * Checks the font, pen and brush values, each of which keeps its settings beside a GDI handle of
 * its own, and their conversion to and from the Win32 records. A setter rebuilds the handle from
 * the stored record and deletes the old one, but some conversions change the settings alone. The
 * tests therefore look at two things: the fields of the value, and the record GDI returns for its
 * handle. Leaks are found by counting objects, and failures are forced on demand.
 */
#include "storage/drawing/draw_values.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/gdi/gdi_counters.h"

namespace {

// The record GDI holds for a handle.
LOGFONTA FontRecordOf(HFONT handle) {
    LOGFONTA record{};
    // GetObject returns the number of bytes it copied, so a dead handle fails here and leaves the
    // record zeroed.
    EXPECT_EQ(GetObject(handle, sizeof record, &record), static_cast<int>(sizeof record));
    return record;
}

// Objects made less objects deleted so far; an equal result before and after a piece of code means
// it left none behind.
int LiveObjects() {
    GetStockObject(WHITE_BRUSH);  // the stock objects are made with the first use of GDI
    const GdiCallCounts counts = GetGdiCallCounts();
    return counts.objectsMade - counts.objectsDeleted;
}

TEST(DrawValues, NewValuesHaveTheirDefaultsAndLiveHandles) {
    vFont font;
    EXPECT_EQ(font.name, "Tahoma");
    EXPECT_EQ(font.size, 8);
    // Eight points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11; a negative
    // height in the record asks for character height, not cell height.
    EXPECT_EQ(font.height, -11);
    EXPECT_EQ(font.ink, 0u);
    EXPECT_EQ(font.paper, 0x80000000u);
    EXPECT_EQ(font.log.lfWeight, 400);
    EXPECT_EQ(font.log.lfCharSet, 1);
    EXPECT_EQ(font.log.lfHeight, -11);
    ASSERT_EQ(GetObjectType(font.handle), OBJ_FONT);
    EXPECT_STREQ(FontRecordOf(font.handle).lfFaceName, "Tahoma");

    vPen pen;
    EXPECT_EQ(pen.style, PS_SOLID);
    EXPECT_EQ(pen.width, 1);
    EXPECT_EQ(pen.color, 0u);
    EXPECT_EQ(pen.mode, 4);
    LOGPEN penRecord{};
    ASSERT_EQ(GetObject(pen.handle, sizeof penRecord, &penRecord), static_cast<int>(sizeof penRecord));
    EXPECT_EQ(penRecord.lopnWidth.x, 1);

    vBrush brush;
    EXPECT_EQ(brush.style, vbsSolid);
    EXPECT_EQ(brush.color, 0u);
    EXPECT_EQ(GetObjectType(brush.handle), OBJ_BRUSH);
}

TEST(DrawValues, EverySetterMakesANewHandleFromTheRecord) {
    const int before = LiveObjects();
    {
        // The inner block ends the values' lives, so their destructors run before the second
        // count.
        vFont font;
        // The height is the size times 96 / 72, rounded, with the sign turned: 10 gives -13.33 and
        // so -13, while -8 gives 10.67 and so 11.
        const std::pair<int, int> sizes[] = {{10, -13}, {12, -16}, {9, -12}, {-8, 11}};
        for (auto [size, height] : sizes) {
            font.SetSize(size);
            EXPECT_EQ(FontRecordOf(font.handle).lfHeight, height) << size;
        }
        font.SetName("Arial");
        EXPECT_STREQ(FontRecordOf(font.handle).lfFaceName, "Arial");
        font.GetStyle() << vFontStyle::Italic;
        font.SetStyle(font.GetStyle(), false);
        EXPECT_EQ(FontRecordOf(font.handle).lfItalic, 0) << "no rebuild asked for";
        // The new set replaces the old one and true asks for the rebuild, so the handle becomes
        // bold and struck out without the earlier italic.
        font.SetStyle(vFontStyles() << vFontStyle::Bold << vFontStyle::StrikeOut, true);
        EXPECT_EQ(FontRecordOf(font.handle).lfWeight, FW_BOLD);
        EXPECT_EQ(FontRecordOf(font.handle).lfStrikeOut, 1);
        EXPECT_EQ(FontRecordOf(font.handle).lfItalic, 0);

        vPen pen;
        pen.SetColor(0x123456);
        LOGPEN penRecord{};
        GetObject(pen.handle, sizeof penRecord, &penRecord);
        EXPECT_EQ(penRecord.lopnColor, 0x123456u);
        vBrush brush;
        brush.SetStyle(vbsHollow);
        LOGBRUSH brushRecord{};
        GetObject(brush.handle, sizeof brushRecord, &brushRecord);
        // BS_NULL and BS_HOLLOW are the same value.
        EXPECT_EQ(brushRecord.lbStyle, BS_NULL);
    }
    EXPECT_EQ(LiveObjects(), before) << "every replaced handle and every value's last handle is deleted";
}

TEST(DrawValues, AssignmentRecomputesTheHeightFromTheSize) {
    vFont source;
    source.SetSize(12);
    LOGFONTA record = source.log;
    record.lfHeight = -30;
    std::strcpy(record.lfFaceName, "Verdana");
    // The record's height is taken over as it stands while the size stays 12, so the two disagree
    // from here on.
    VLOGFONTToVFont(&record, &source, true);
    EXPECT_EQ(source.height, -30);
    EXPECT_EQ(source.size, 12) << "the record has no size";
    vFont copy;
    copy = source;
    // Assignment goes by the size, 12 * 96 / 72 = 16, so the -30 does not reach the copy.
    EXPECT_EQ(copy.height, -16);
    EXPECT_EQ(copy.name, "Verdana");
    EXPECT_NE(copy.handle, source.handle);
    EXPECT_EQ(FontRecordOf(copy.handle).lfHeight, -16);
}

TEST(DrawValues, WeightsFromSevenHundredReadAsBold) {
    const std::pair<LONG, bool> weights[] = {{400, false}, {600, false}, {700, true}, {900, true}};
    for (auto [weight, bold] : weights) {
        vFont font;
        LOGFONTA record = font.log;
        record.lfWeight = weight;
        VLOGFONTToVFont(&record, &font, false);
        EXPECT_EQ(font.style.Contains(vFontStyle::Bold), bold) << weight;
    }
}

// lfFaceName has 32 bytes and the last one used must be the terminating zero, so 31 of the 40
// letters remain.
TEST(DrawValues, AFaceGoesIntoTheRecordAsAtMostThirtyOneCharacters) {
    vFont font;
    const std::string face(40, 'F');
    font.SetName(face.c_str());
    EXPECT_EQ(std::string(font.log.lfFaceName), face.substr(0, 31));
}

TEST(DrawValues, FastAssignCopiesTheRecordButNotTheHandle) {
    vFont source, target;
    source.SetName("Arial");
    source.ink = 0xFF;
    source.paper = 0x00FF00;
    HFONT handle = target.handle;
    target.FastAssign(source);
    // Afterwards the record and the handle differ on purpose: a caller that needs the new face on
    // screen has to have the handle rebuilt.
    EXPECT_EQ(target.handle, handle);
    EXPECT_STREQ(target.log.lfFaceName, "Arial");
    EXPECT_STREQ(FontRecordOf(target.handle).lfFaceName, "Tahoma") << "draws as before";
    EXPECT_EQ(target.name, "Tahoma");
    EXPECT_EQ(target.ink, 0xFFu);
    EXPECT_EQ(target.paper, 0x00FF00u);
}

// Neither font is less than the other when the sizes match, so a set ordered by this comparison
// would keep only one of the two faces.
TEST(DrawValues, FontsCompareBySizeOnly) {
    vFont arial, tahoma;
    arial.SetName("Arial");
    EXPECT_FALSE(arial < tahoma);
    EXPECT_FALSE(arial > tahoma);
    tahoma.SetSize(9);
    EXPECT_TRUE(arial < tahoma);
}

TEST(DrawValues, PenRecordsLeaveTheHandleAndBrushRecordsRebuildIt) {
    vPen pen;
    HPEN penHandle = pen.handle;
    const LOGPEN dotted{PS_DOT, {3, 0}, 0x00FF00};
    VLOGPENToVPen(&dotted, &pen);
    EXPECT_EQ(pen.style, PS_DOT);
    EXPECT_EQ(pen.width, 3);
    EXPECT_EQ(pen.color, 0x00FF00u);
    EXPECT_EQ(pen.mode, 4);
    // The pen still draws with its old handle, although its settings already say dotted, three
    // wide and green.
    EXPECT_EQ(pen.handle, penHandle);

    vBrush brush;
    HBRUSH brushHandle = brush.handle;
    const LOGBRUSH hollow{BS_NULL, 0x0000FF, 7};
    VLOGBRUSHToVBrush(&hollow, &brush);
    EXPECT_EQ(brush.style, vbsHollow);
    EXPECT_NE(brush.handle, brushHandle);
    // GetObjectType returns 0 for a handle that no longer exists, so the replaced brush was
    // deleted.
    EXPECT_EQ(GetObjectType(brushHandle), 0u);
    // The 7 in the incoming record is not taken over.
    EXPECT_EQ(brush.log.lbHatch, 0u);
}

TEST(DrawValues, ConversionsWithANullPointerChangeNothing) {
    vFont font;
    vPen pen;
    vBrush brush;
    LOGFONTA fontRecord{};
    LOGPEN penRecord{};
    LOGBRUSH brushRecord{};
    // 77 is not a default of any of these fields, so a write to a record would show.
    fontRecord.lfHeight = 77;
    penRecord.lopnColor = 77;
    brushRecord.lbColor = 77;
    HBRUSH brushHandle = brush.handle;
    VFontToVLOGFONT(nullptr, &fontRecord);
    VPenToVLOGPEN(nullptr, &penRecord);
    VBrushToVLOGBRUSH(nullptr, &brushRecord);
    EXPECT_EQ(fontRecord.lfHeight, 77);
    EXPECT_EQ(penRecord.lopnColor, 77u);
    EXPECT_EQ(brushRecord.lbColor, 77u);
    VLOGFONTToVFont(nullptr, &font, true);
    VLOGPENToVPen(nullptr, &pen);
    VLOGBRUSHToVBrush(nullptr, &brush);
    // With a null target there is nothing to compare; the call only has to return.
    VFontToVLOGFONT(&font, nullptr);
    VLOGFONTToVFont(&fontRecord, nullptr, true);
    EXPECT_EQ(font.height, -11);
    EXPECT_EQ(pen.color, 0u);
    EXPECT_EQ(brush.handle, brushHandle);
}

TEST(DrawValues, AFontThatCannotBeMadeFallsBackToSystemOnceThenHasNoHandle) {
    vFont font;
    HFONT old = font.handle;
    // The first creation fails and the second, for the System face, succeeds.
    FailNextFontCreations(1);
    font.SetSize(10);
    ASSERT_NE(font.handle, nullptr);
    EXPECT_STREQ(FontRecordOf(font.handle).lfFaceName, "System");
    EXPECT_EQ(GetObjectType(old), 0u);

    old = font.handle;
    // Now the System font fails as well, so the handle ends up null; code that draws with a vFont
    // must expect that.
    FailNextFontCreations(2);
    font.SetSize(11);
    EXPECT_EQ(font.handle, nullptr);
    EXPECT_EQ(GetObjectType(old), 0u) << "the old handle is gone all the same";

    vBrush brush;
    HBRUSH oldBrush = brush.handle;
    brush.SetStyle(2);  // a hatched brush cannot be made here
    // A brush has no substitute to fall back on: its old handle is deleted and none takes its
    // place.
    EXPECT_EQ(brush.handle, nullptr);
    EXPECT_EQ(GetObjectType(oldBrush), 0u);
}

}  // namespace
