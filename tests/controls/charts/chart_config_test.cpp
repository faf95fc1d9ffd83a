/*
 * Checks how a chart's look travels as a one-line text and how the editor dialog is cut down to
 * one page. The text is MIME over a binary blob, and the blob wraps a component image, so Blob and
 * Text let a test read or damage the middle layer while EncodeChartCfg and DecodeChartCfg work on
 * the image inside. The editor tests put a hook in the global TeeOnShowEditor, let it record the
 * dialog in the shared variable seen, and compare that record once the opener has returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "controls/charts/chart_config.h"
#include "controls/charts/chart_editor_pages.h"
#include "controls/charts/chart_ext.h"
#include "platform/vcl/core/component_image.h"
#include "platform/vcl/core/memory_stream.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"
#include "storage/texts/text_codecs.h"

namespace {

// The blob behind a configuration text.
std::vector<uint8_t> Blob(const AnsiString& text) {
    TMemoryStream stream;
    DecodeMIME(text, &stream);
    // The two pointers select the vector's range constructor, which copies the bytes before the
    // stream and its memory go away.
    return {stream.Memory(), stream.Memory() + stream.GetSize()};
}

// Inverse of Blob: it wraps hand-made bytes as a configuration text, so a test can present headers
// that the encoder would not write.
AnsiString Text(const std::vector<uint8_t>& blob) {
    TMemoryStream stream;
    stream.Write(blob.data(), static_cast<int32_t>(blob.size()));
    AnsiString text;
    EncodeMIME(&stream, text, false);
    return text;
}

// The fixed seed gives the same bytes on each run, and calls with the same n return equal vectors.
// Such noise has no repeats worth packing, which is what the stored form needs.
std::vector<uint8_t> RandomBytes(size_t n) {
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// Gives the chart a recognisable look through nested fonts, pens, frames and axis titles. The copy
// test checks these values one by one, so a setting added here needs its own expectation there.
void Style(TChart& chart) {
    chart.Title.Text = "Gain";
    chart.Title.Font.Color = clRed;
    chart.Title.Font.Style = TFontStyles() << fsBold;
    chart.SubTitle.Text = "sub";
    chart.SubTitle.Visible = true;
    chart.Foot.Text = "foot";
    chart.Foot.Visible = true;
    chart.SubFoot.Text = "\xCF\xE0\xED";  // Cyrillic in Windows-1251
    chart.Frame.Color = clGreen;
    chart.Gradient.Visible = true;
    chart.Gradient.Direction = gdRadial;
    chart.Gradient.EndColor = clNavy;
    chart.Legend.Visible = true;
    chart.Legend.Alignment = laBottom;
    chart.Legend.Font.Name = "Small Fonts";
    chart.Legend.Frame.Visible = false;
    chart.Zoom.Allow = false;
    chart.Zoom.Direction = tzdHorizontal;
    chart.Zoom.Pen.Color = clMaroon;
    chart.BottomAxis()->Title.Caption = "Time";
    chart.LeftAxis()->Title.Caption = "Level";
    chart.LeftAxis()->Title.Font.Size = 14;
    chart.RightAxis()->Title.Caption = "R";
    chart.TopAxis()->Title.Caption = "T";
}

// The source gets a series and a left range of -5 to 5, neither of which may reach the target. The
// target starts with its own series, a fixed bottom range and an inverted left axis, and all three
// must outlive the applied text.
TEST(ChartCfg, CopiesTheLookButNotSeriesOrAxisRanges) {
    TChartExt source(nullptr);  // any chart class: the text applies to a plain chart
    Style(source);
    (new TLineSeries(&source))->SetParentChart(&source);
    source.LeftAxis()->SetMinMax(-5, 5);

    TChart target(nullptr);
    auto* own = new TLineSeries(&target);
    own->SetParentChart(&target);
    target.BottomAxis()->SetMinMax(10, 20);
    target.LeftAxis()->Inverted = true;

    const AnsiString text = GetChartCfg(&source);
    ASSERT_FALSE(text.IsEmpty());
    // Pos counts from 1, so 0 means that no carriage return was found.
    EXPECT_EQ(text.Pos("\r"), 0) << "one line";
    SetChartCfg(&target, text);

    EXPECT_EQ(target.Title.Text, "Gain");
    EXPECT_EQ(target.Title.Font.Color, clRed);
    EXPECT_TRUE(target.Title.Font.Style.Contains(fsBold));
    EXPECT_TRUE(target.SubTitle.Visible);
    EXPECT_EQ(target.Foot.Text, "foot");
    EXPECT_EQ(target.SubFoot.Text, "\xCF\xE0\xED");
    EXPECT_EQ(target.Frame.Color, clGreen);
    EXPECT_TRUE(target.Gradient.Visible);
    EXPECT_EQ(target.Gradient.Direction, gdRadial);
    EXPECT_EQ(target.Gradient.EndColor, clNavy);
    EXPECT_TRUE(target.Legend.Visible);
    EXPECT_EQ(target.Legend.Alignment, laBottom);
    EXPECT_EQ(target.Legend.Font.Name.str(), "Small Fonts");
    EXPECT_FALSE(target.Legend.Frame.Visible);
    EXPECT_FALSE(target.Zoom.Allow);
    EXPECT_EQ(target.Zoom.Direction, tzdHorizontal);
    EXPECT_EQ(target.Zoom.Pen.Color, clMaroon);
    EXPECT_EQ(target.BottomAxis()->Title.Caption, "Time");
    EXPECT_EQ(target.LeftAxis()->Title.Caption, "Level");
    EXPECT_EQ(static_cast<int>(target.LeftAxis()->Title.Font.Size), 14);
    EXPECT_EQ(target.RightAxis()->Title.Caption, "R");
    EXPECT_EQ(target.TopAxis()->Title.Caption, "T");

    ASSERT_EQ(target.SeriesCount(), 1);
    // Comparing the pointer, not just the count, shows that the target's own series was kept and
    // not replaced by a new one.
    EXPECT_EQ(target.Series(0), own);
    EXPECT_FALSE(target.BottomAxis()->Automatic);
    EXPECT_EQ(target.BottomAxis()->Minimum(), 10);
    EXPECT_EQ(target.BottomAxis()->Maximum(), 20);
    EXPECT_TRUE(target.LeftAxis()->Automatic);
    EXPECT_TRUE(target.LeftAxis()->Inverted);
    // Writing the target out again covers the settings in the text that have no expectation of
    // their own above.
    EXPECT_EQ(GetChartCfg(&target), text) << "the target now has the same look";
}

// The first blob byte tells the form. Kind 1 is packed: two bytes of packed length, two of
// unpacked length, then the data. Kind 2 is stored: two bytes of length, then the data as it is.
// Lengths have the low byte first, so 300 is written as 0x2C, 0x01.
TEST(ChartCfg, BlobIsPackedOnlyWhenThatShrinksIt) {
    TChart chart(nullptr);
    const std::vector<uint8_t> image = WriteComponentImage(chart);
    const std::vector<uint8_t> blob = Blob(GetChartCfg(&chart));
    ASSERT_GE(blob.size(), 5u);
    EXPECT_EQ(blob[0], 1);
    const size_t packed = blob[1] | blob[2] << 8, unpacked = blob[3] | blob[4] << 8;
    EXPECT_LT(packed, unpacked);
    // The blob is filled up to a multiple of three. With 101 packed bytes the total is 106, the
    // remainder 1, and (3 - 1) % 3 gives 2 filler bytes; with 100 the total is 105 and the outer
    // remainder turns 3 into 0. A reader must therefore go by the lengths in the header, not by
    // the blob size.
    EXPECT_EQ(blob.size() - 5, packed + (3 - (packed + 5) % 3) % 3) << "only MIME padding follows";

    const std::vector<uint8_t> noise = RandomBytes(300);
    const std::vector<uint8_t> stored = Blob(EncodeChartCfg(noise));
    // Three header bytes plus the 300 data bytes make 303.
    ASSERT_GE(stored.size(), 303u);
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(stored[1] | stored[2] << 8, 300);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 3, stored.begin() + 303), noise);
    EXPECT_EQ(DecodeChartCfg(EncodeChartCfg(noise)), noise);
    const std::vector<uint8_t> text(2000, 'a');
    EXPECT_EQ(DecodeChartCfg(EncodeChartCfg(text)), text);
    // Nothing can shrink an empty image, so it takes the stored form.
    EXPECT_EQ(Blob(EncodeChartCfg({}))[0], 2);
}

// 65535 is the largest length two bytes can hold. The run of 65536 equal letters is refused too,
// however small it would pack, because the unpacked length has to fit as well.
TEST(ChartCfg, ImagesBeyondTheSixteenBitLengthsAreRefused) {
    for (const std::vector<uint8_t>& data : {std::vector<uint8_t>(65536, 'a'), RandomBytes(65536)})
        EXPECT_THROW(EncodeChartCfg(data), Exception);
    EXPECT_NO_THROW(EncodeChartCfg(RandomBytes(65535)));
    TChart chart(nullptr);
    chart.Title.Text = std::string(70000, 'x').c_str();
    // The long title pushes the image past the limit. EncodeChartCfg throws in that case, while
    // GetChartCfg answers with an empty text, which SetChartCfg in turn ignores.
    EXPECT_EQ(GetChartCfg(&chart).str(), "");
}

TEST(ChartCfg, EmptyTextOrNullChartDoesNothing) {
    TChart chart(nullptr);
    chart.Title.Text = "kept";
    SetChartCfg(&chart, "");
    EXPECT_EQ(chart.Title.Text, "kept");
    EXPECT_NO_THROW(SetChartCfg(nullptr, GetChartCfg(&chart)));
    EXPECT_TRUE(GetChartCfg(nullptr).IsEmpty());
}

// Each case breaks a different layer: the MIME text, the blob header, the packed data, the image
// or a single property value. All must end in EReadError with the target unchanged.
TEST(ChartCfg, DamagedTextThrowsAndLeavesTheChartAsItWas) {
    TChart source(nullptr);
    Style(source);
    const std::vector<uint8_t> good = Blob(GetChartCfg(&source));
    std::vector<uint8_t> badValue = WriteComponentImage(source);
    const std::string from = "laBottom";
    auto at = std::search(badValue.begin(), badValue.end(), from.begin(), from.end());
    ASSERT_NE(at, badValue.end());
    // Seven letters overwrite the first seven of "laBottom" and its last "m" stays, giving
    // "laMiddlm". The length stored before the name still fits, so the reader gets as far as the
    // value itself.
    std::copy_n("laMiddl", 7, at);  // same length: the image stays well formed
    TPanel panel(nullptr);
    // The short blobs claim more than they hold: 0xFF, 0x00 announces 255 bytes where three
    // follow. The packed garbage has a correct packed length of 3 and promises 16 unpacked bytes,
    // so the failure has to come from unpacking.
    const struct {
        const char* what;
        AnsiString text;
    } cases[] = {
        {"unknown kind", Text({9, 0, 0})},
        {"empty kind", Text({0})},
        {"stored length beyond the data", Text({2, 0xFF, 0x00, 1, 2, 3})},
        {"packed length beyond the data", Text({1, 0xFF, 0x00, 0x10, 0x00, 1, 2, 3})},
        {"packed garbage", Text({1, 3, 0, 0x10, 0x00, 1, 2, 3})},
        {"unpacked length wrong",
         Text([&] {
             std::vector<uint8_t> b = good;
             // Byte 3 is the low half of the unpacked length. The cast wraps 255 to 0, so the
             // length differs from the true one in that case too.
             b[3] = static_cast<uint8_t>(b[3] + 1);
             return b;
         }())},
        {"cut in the header", Text({1, 3})},
        {"not an image", EncodeChartCfg(RandomBytes(40))},
        {"image of another class", EncodeChartCfg(WriteComponentImage(panel))},
        {"a value the chart refuses", EncodeChartCfg(badValue)},
        {"characters outside the alphabet", "!!!!????"},
    };
    TChart target(nullptr);
    target.Title.Text = "kept";
    const AnsiString before = GetChartCfg(&target);
    for (const auto& k : cases) {
        EXPECT_THROW(SetChartCfg(&target, k.text), EReadError) << k.what;
        // One target serves all cases, so a change left behind by one would also show up in those
        // after it.
        EXPECT_EQ(GetChartCfg(&target), before) << k.what;
    }
}

// What the editor dialog looked like when the hook installed before the opener saw it.
struct SeenDialog {
    int calls = 0;
    std::vector<std::string> visiblePages, hiddenButtons;
    // Starts true and is cleared by the first listed control with another font, so it also stays
    // true if no such control is found.
    bool smallFonts = true;
    bool thrown = false;
} seen;

// Runs as the hook while the dialog is being shown. It must return void, because ASSERT_NE leaves
// the function with a plain return.
void InspectDialog(TCustomForm* form) {
    ++seen.calls;
    auto* editor = dynamic_cast<TChartEditorForm*>(form);
    ASSERT_NE(editor, nullptr);
    for (TTabSheet* page : {editor->TabTitle, editor->TabLegend, editor->TabAxis})
        if (page->Visible() && page->TabVisible()) seen.visiblePages.push_back(page->Name().c_str());
    for (TSpeedButton* button : {editor->BAdd, editor->BDelete})
        if (!button->Visible()) seen.hiddenButtons.push_back(button->Name().c_str());
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Components(i));
        const bool listed = control && (control->InheritsFrom<TLabel>() || control->InheritsFrom<TCheckBox>() ||
                                        control->InheritsFrom<TGroupBox>() || control->InheritsFrom<TTabSheet>());
        if (listed && (control->Font()->Name.str() != "Small Fonts" || static_cast<int>(control->Font()->Size) != 6))
            seen.smallFonts = false;
    }
}

// Records first and throws afterwards, so seen.thrown proves that the hook was reached and that
// the exception came from here.
void ThrowingHook(TCustomForm* form) {
    InspectDialog(form);
    seen.thrown = true;
    throw Exception("editor failed");
}

struct ChartEditorPage : ::testing::Test {
    void SetUp() override {
        seen = {};
        TeeOnShowEditor = InspectDialog;
    }
    // Both hook pointers are globals, so a pointer left behind would be called by editors opened
    // in later tests.
    void TearDown() override {
        TeeOnShowEditor = nullptr;
        oldHShow = nullptr;
    }
    TChart chart{nullptr};
};

// InspectDialog counts as the hook that was there before the opener. It must be called once, see
// the dialog already trimmed, and be back in TeeOnShowEditor afterwards.
TEST_F(ChartEditorPage, EachOpenerKeepsOnlyItsPageAndRestoresTheHook) {
    const struct {
        void (*open)(TChart*);
        const char* page;
    } cases[] = {{EditTitles, "TabTitle"}, {EditLegend, "TabLegend"}, {EditAxis, "TabAxis"}};
    for (const auto& k : cases) {
        seen = {};
        k.open(&chart);
        EXPECT_EQ(seen.calls, 1) << k.page;
        EXPECT_EQ(seen.visiblePages, std::vector<std::string>{k.page});
        EXPECT_EQ(seen.hiddenButtons, (std::vector<std::string>{"BAdd", "BDelete"}));
        EXPECT_TRUE(seen.smallFonts) << k.page;
        EXPECT_EQ(TeeOnShowEditor, &InspectDialog) << k.page;
    }
}

// The opener swallows the exception, yet must still put the earlier hook back. With a null chart
// no dialog is shown, which the call count of 0 proves.
TEST_F(ChartEditorPage, AFailingEditorIsDroppedAndTheHookStillComesBack) {
    TeeOnShowEditor = ThrowingHook;
    EXPECT_NO_THROW(EditLegend(&chart));
    EXPECT_TRUE(seen.thrown);
    EXPECT_EQ(TeeOnShowEditor, &ThrowingHook);

    TeeOnShowEditor = InspectDialog;
    seen = {};
    EditAxis(nullptr);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(TeeOnShowEditor, &InspectDialog);
}

}  // namespace
