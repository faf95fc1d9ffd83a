// The piano keyboard driven through its chart handlers, with pixels computed from the chart's
// own axes; the notes it reports are recorded in place of the main form's audition.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "editor/form_fixture.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/pitch/fft_form.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_tools.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/windows/window_surface.h"

namespace {

using editor_testing::FormTest;

struct Event {
    bool on;
    int note, velocity;
    bool operator==(const Event&) const = default;
};
void PrintTo(const Event& e, std::ostream* os) { *os << (e.on ? "on " : "off ") << e.note << " v" << e.velocity; }

class Keyboard : public FormTest {
protected:
    Keyboard() {
        keyb = form->Keyb;
        form->EditorIdle();  // the keyboard takes the zone map's range at the first idle
        keyb->ch1->SetBounds(0, 0, 825, 131);
        keyb->ch1->RecalcLayout();
        keyb->ch1->BottomAxis()->SetMinMax(48, 72);
        keyb->ch1->RecalcLayout();
        keyb->OnNoteOn = [this](int n, int v) { events.push_back({true, n, v}); };
        keyb->OnNoteOff = [this](int n, int v) { events.push_back({false, n, v}); };
    }
    // The form's end releases what the tests left held, after the events are gone.
    ~Keyboard() override { keyb->OnNoteOn = keyb->OnNoteOff = nullptr; }
    TChartExt* chart() const { return keyb->ch1; }
    int sx(double key) const { return chart()->BottomAxis()->CalcPosValue(key); }
    int top() const { return chart()->ChartRect().Top; }
    int bottom() const { return chart()->ChartRect().Bottom; }
    // A y in the black keys' part and one below it.
    int upperY() const { return top() + (bottom() - top()) / 2; }
    int lowerY() const { return bottom() - 10; }
    int VelocityAt(int y) const { return std::clamp(y * 127 / (chart()->Height() - 5), 1, 127); }
    void Down(int x, int y, TMouseButton b = mbLeft) { keyb->ch1MouseDown(chart(), b, 0, x, y); }
    void Move(int x, int y, TShiftState s = ssLeft) { keyb->ch1MouseMove(chart(), s, x, y); }
    void Up(int x, int y) { keyb->ch1MouseUp(chart(), mbLeft, 0, x, y); }

    TfrmKeyb* keyb = nullptr;
    std::vector<Event> events;
};

TEST_F(Keyboard, KeyRectanglesFollowTheBlackKeyShareAndTheWhiteKeysFillTheOctave) {
    const double h = bottom() - top(), c = 15.0 / 23.0;
    int l, w, t, ht;
    keyb->KeyRect(61, l, w, t, ht);  // C#
    EXPECT_EQ(l, sx(61));
    EXPECT_EQ(w, sx(62) - sx(61));
    EXPECT_EQ(t, top());
    EXPECT_EQ(ht, static_cast<int>(h * c - 1));
    struct {
        int note;
        double from, to;
    } whites[] = {{60, 60, 61.5}, {62, 61.5, 63.5}, {64, 63.5, 65}, {65, 65, 66.5},
                  {67, 66.5, 68.5}, {69, 68.5, 70.5}, {71, 70.5, 72}};
    int sum = 0;
    for (const auto& k : whites) {
        keyb->KeyRect(k.note, l, w, t, ht);
        EXPECT_EQ(l, sx(k.from)) << k.note;
        EXPECT_EQ(l + w, sx(k.to)) << k.note;
        EXPECT_EQ(t, static_cast<int>(top() + h * c - 2)) << k.note;
        EXPECT_EQ(ht, static_cast<int>((1 - c) * h)) << k.note;
        sum += w;
    }
    EXPECT_EQ(sum, sx(72) - sx(60));
}

TEST_F(Keyboard, TheOctavePicturesShowTheKeysWhereTheirRectanglesLie) {
    chart()->Draw();
    TCanvas& canvas = *chart()->GetInternalCanvas();
    for (int note : {49, 54, 61, 70}) {
        int l, w, t, h;
        keyb->KeyRect(note, l, w, t, h);
        EXPECT_EQ(canvas.Pixel(l + w / 2, t + h / 2), static_cast<TColor>(0x202020)) << note;
    }
    for (int note : {48, 52, 60, 71}) {
        int l, w, t, h;
        keyb->KeyRect(note, l, w, t, h);
        EXPECT_EQ(canvas.Pixel(l + w / 2, t + h / 2), static_cast<TColor>(0xF4F4F4)) << note;
    }
}

TEST_F(Keyboard, APressPlaysTheKeyUnderItWithTheVelocityOfItsHeight) {
    // A black key's upper part, each half of its lower part, the top and bottom rows.
    const int middle = (sx(61) + sx(62)) / 2;
    struct {
        int x, y, note;
    } presses[] = {{middle, upperY(), 61},  {sx(61) + 1, lowerY(), 60}, {sx(62) - 1, lowerY(), 62},
                   {middle, top(), 61},     {middle, bottom() - 4, 60}};
    for (const auto& p : presses) {
        events.clear();
        Down(p.x, p.y);
        Up(p.x, p.y);
        const int v = VelocityAt(p.y);
        EXPECT_EQ(events, (std::vector<Event>{{true, p.note, v}, {false, p.note, v}})) << p.x << "," << p.y;
    }
    // The top row gives the lowest velocity there is, the lowest row the highest.
    EXPECT_EQ(VelocityAt(top()), 1);
    events.clear();
    Down(middle, bottom() - 4);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].velocity, 127);
    Up(middle, bottom() - 4);
}

TEST_F(Keyboard, PressesOutsideTheKeysOrWithOtherButtonsPlayNothing) {
    const int x = sx(60) + 3;
    Down(x, bottom() - 3);
    Down(x, top() - 1);
    Down(x, upperY(), mbRight);
    chart()->BottomAxis()->SetMinMax(110, 130);  // notes above 120 are not played
    chart()->RecalcLayout();
    Down(sx(125) + 2, upperY());
    Up(sx(125) + 2, upperY());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(keyb->PressNote, -1);
}

TEST_F(Keyboard, TheSameKeyTwiceStartsOnceAndAGlideMovesTheNoteFromKeyToKey) {
    const int y = upperY(), y2 = upperY() + 6;
    Down(sx(60) + 3, y);
    Down(sx(60) + 3, y);
    EXPECT_EQ(events, (std::vector<Event>{{true, 60, VelocityAt(y)}}));
    events.clear();
    Move(sx(60) + 5, y);  // the same key: nothing
    Move(sx(61) + 3, y2);
    Move(sx(62) + 3, y2);
    Move(sx(63) + 3, y);
    Up(sx(63) + 3, y);
    const int v = VelocityAt(y), v2 = VelocityAt(y2);
    EXPECT_EQ(events, (std::vector<Event>{{false, 60, v2}, {true, 61, v2}, {false, 61, v2}, {true, 62, v2},
                                          {false, 62, v}, {true, 63, v}, {false, 63, v}}));
    // Without the button a move only points.
    events.clear();
    Move(sx(64) + 3, y, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(keyb->PointerNotes[0], 64);
    keyb->ch1MouseLeave(chart());
    EXPECT_EQ(keyb->PointerNotes[0], -1);
}

TEST_F(Keyboard, PointerSlotsAndTheMouseNoteKeptApartFromThem) {
    for (int n = 0; n < 9; ++n) keyb->NoteOn(40 + n, 100, true);
    keyb->IdleUpdate();  // shown before the chart was ever drawn
    for (int i = 1; i < 10; ++i) EXPECT_EQ(keyb->PointerNotes[static_cast<size_t>(i)], 39 + i);
    EXPECT_EQ(keyb->TakePointerSlot(90, true), 0);
    events.clear();
    // All nine busy: a mouse note still sounds, and its release stops it and nothing else.
    Down(sx(66) + 3, upperY());
    Move(sx(66) + 3, upperY(), 0);  // the pointer under the mouse moves elsewhere
    Up(sx(66) + 3, upperY());
    const int v = VelocityAt(upperY());
    EXPECT_EQ(events, (std::vector<Event>{{true, 66, v}, {false, 66, v}}));
    for (int n = 0; n < 9; ++n) EXPECT_NE(keyb->HeldVelocity[static_cast<size_t>(40 + n)], 0);
    // A note held by a computer key is not the mouse's to stop.
    events.clear();
    Down(sx(44) + 3, upperY());
    Up(sx(44) + 3, upperY());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(keyb->TakePointerSlot(44, false), 0);
    EXPECT_EQ(keyb->PointerNotes[5], -1);
    EXPECT_EQ(keyb->TakePointerSlot(90, true), 5);
}

TEST_F(Keyboard, NoteOnAndOffHoldVelocitiesWithinRangeAndReportEveryRelease) {
    keyb->NoteOn(60, 300, false);
    keyb->NoteOn(61, 0, false);
    keyb->NoteOn(60, 50, false);  // held already
    keyb->NoteOff(62, 127);       // not held: reported all the same
    keyb->NoteOff(128, 127);
    keyb->NoteOff(-1, 127);
    keyb->NoteOn(200, 100, false);
    EXPECT_EQ(events, (std::vector<Event>{{true, 60, 127}, {true, 61, 1}, {false, 62, 127}}));
    EXPECT_EQ(keyb->HeldVelocity[60], 127);
}

class KeyboardMarker : public Keyboard {
protected:
    KeyboardMarker() {
        instr = Place(0, 0, "marked", 1);
        instr->GetSample(0)->header.baseValue = 96 - 60;
        Open();
        form->CurWave = 0;
        form->RebuildZoneRects();
        form->ActivePat = form->Pats[0];
        form->SelectPat(form->Pats[0]);
    }
    vInstr* instr = nullptr;
};

TEST_F(KeyboardMarker, TheMarkersKeyPlaysOnlyBelowItsUpperThird) {
    ASSERT_EQ(keyb->serNoteMarker->Count(), 1);
    EXPECT_EQ(keyb->serNoteMarker->GetxValue(0), 60.5);
    const int x = sx(60) + 3, third = top() + (bottom() - top()) / 3;
    Down(x, third - 1);
    Up(x, third - 1);
    EXPECT_TRUE(events.empty());
    Down(x, third + 1);
    Up(x, third + 1);
    EXPECT_EQ(events.size(), 2u);
    form->SelectPat(nullptr);
    EXPECT_EQ(keyb->serNoteMarker->Count(), 0);
}

TEST_F(KeyboardMarker, TheDraggedMarkerStaysOnAKeyAndSetsTheBaseNote) {
    TDragPointTool* drag = keyb->ctDragNoteMarker;
    auto* fft = new TfrmFFT(form);
    form->Fft = fft;
    instr->GetSample(0)->header.freqShift = 12;
    chart()->BottomAxis()->SetMinMax(0, 128);
    chart()->RecalcLayout();
    const int x = sx(60.5), y = chart()->RightAxis()->CalcPosValue(0.5);
    for (auto [to, kept, base] : {std::tuple{-40, 0.5, 96}, std::tuple{900, 127.5, 96 - 127}}) {
        chart()->Draw();  // the drawing finds the points a press can hit
        drag->ChartMouseEvent(cmeDown, mbLeft, 0, x, y);
        drag->ChartMouseEvent(cmeMove, mbLeft, ssLeft, to, y);
        drag->ChartMouseEvent(cmeUp, mbLeft, 0, to, y);
        EXPECT_EQ(keyb->serNoteMarker->GetxValue(0), kept);
        EXPECT_EQ(instr->GetSample(0)->header.baseValue, base);
        EXPECT_NEAR(fft->ctNF->Value, 27.5 * std::pow(2.0, (12 + base) / 12.0), 1e-9) << "the note line follows";
        keyb->ShowMarker(60);
    }
    EXPECT_NE(form->UnsavedCount(), 0);
}

TEST_F(Keyboard, TheKeyRangeFollowsTheZoneMapAndShowAllReachesItAtTheNextIdle) {
    form->sbShowAllOct->OnClick(form->sbShowAllOct);
    EXPECT_EQ(chart()->BottomAxis()->Minimum(), 0);
    EXPECT_EQ(chart()->BottomAxis()->Maximum(), 120);
    form->EditorIdle();
    EXPECT_EQ(form->chA->BottomAxis()->Minimum(), 0);
    EXPECT_EQ(form->chA->BottomAxis()->Maximum(), 120);
    form->chA->BottomAxis()->SetMinMax(30, 54);
    form->chA->OnScroll(form->chA);
    EXPECT_EQ(chart()->BottomAxis()->Maximum(), 120);
    form->EditorIdle();
    EXPECT_EQ(chart()->BottomAxis()->Minimum(), 30);
    EXPECT_EQ(chart()->BottomAxis()->Maximum(), 54);
    form->sbMainOcts->OnClick(form->sbMainOcts);
    form->EditorIdle();
    EXPECT_EQ(form->chA->BottomAxis()->Minimum(), 24);
    EXPECT_EQ(form->chA->BottomAxis()->Maximum(), 84);
    // The keyboard refuses a range narrower than two keys.
    double lo = 50, hi = 51.5;
    bool allow = true;
    keyb->ch1AllowScroll(true, lo, hi, allow);
    EXPECT_FALSE(allow);
}

// After "Show all" and "Show middle" the keyboard on the screen shows the keys of the new range
// at once, and a press on a key drawn there plays that key.
TEST_F(Keyboard, AfterShowAllAndShowMiddleTheDrawnKeysAreTheKeysAPressPlays) {
    form->Show();
    while (PumpWindowMessages() > 0) {
    }
    struct View {
        TSpeedButton* button;
        int lowest, highest;
    } views[] = {{form->sbShowAllOct, 0, 119}, {form->sbMainOcts, 24, 83}, {form->sbShowAllOct, 0, 119}};
    for (const View& view : views) {
        view.button->OnClick(view.button);
        form->EditorIdle();
        for (int i = 0; i < 5 && PumpWindowMessages() > 0; ++i) {
        }
        WindowPixels p{};
        ASSERT_TRUE(GetWindowSurfacePixels(form->Handle(), &p));
        const TPoint origin = chart()->ClientToScreen(TPoint{0, 0}), formOrigin = form->ClientToScreen(TPoint{0, 0});
        for (int note = view.lowest; note <= view.highest; ++note) {
            int l, w, t, h;
            keyb->KeyRect(note, l, w, t, h);
            const int x = l + w / 2, y = t + h / 2;
            const int sx = x + origin.X - formOrigin.X, sy = y + origin.Y - formOrigin.Y;
            ASSERT_TRUE(sx >= 0 && sy >= 0 && sx < p.width && sy < p.height) << note;
            const uint32_t shown = p.data[sy * p.strideBytes / 4 + sx] & 0xFFFFFF;
            const bool black = note % 12 == 1 || note % 12 == 3 || note % 12 == 6 || note % 12 == 8 || note % 12 == 10;
            EXPECT_EQ(shown, black ? 0x202020u : 0xF4F4F4u) << "key " << note << " of " << view.lowest << "-" << view.highest;
            events.clear();
            Down(x, y);
            Up(x, y);
            ASSERT_FALSE(events.empty()) << note;
            EXPECT_EQ(events[0].note, note) << "a press on the drawn key";
        }
    }
}

TEST_F(Keyboard, ThePointersMarkTheKeyUnderTheMouseWithAStripAndTheSoundingKeysWhole) {
    chart()->Draw();
    keyb->NoteOn(61, 100, true);
    Move(sx(64) + 3, upperY(), 0);
    keyb->IdleUpdate();
    const auto& pointers = *chart()->Redrawer;
    const TRect strip = pointers[TChartExt::kBuiltInPointers]->Current();
    int l, w, t, h;
    keyb->KeyRect(64, l, w, t, h);
    EXPECT_EQ(strip.Left, l + 2);
    EXPECT_EQ(strip.Right, l + w - 2);
    EXPECT_EQ(strip.Top, t + h - 4);
    EXPECT_EQ(strip.Bottom, t + h);
    keyb->KeyRect(61, l, w, t, h);
    const TRect sounding = pointers[TChartExt::kBuiltInPointers + 1]->Current();
    EXPECT_EQ(sounding.Left, l);
    EXPECT_EQ(sounding.Bottom, t + h);
    // A red frame is drawn on the buffer.
    EXPECT_EQ(chart()->GetInternalCanvas()->Pixel(l, t + h / 2), clRed);
    keyb->NoteOff(61, 100);
    keyb->IdleUpdate();
    EXPECT_FALSE(pointers[TChartExt::kBuiltInPointers + 1]->Visible);
}

// At the editor's own size the base note's "B" shows whole: the pixels the marker changes keep
// clear of the keyboard's top edge, and stay in the upper third of the keys, where a press on
// the marker's key drags the marker and plays nothing.
TEST_F(FormTest, TheBaseNoteMarkerShowsItsWholeLabelInTheEditorsKeyboard) {
    vInstr* instr = Place(0, 0, "marked", 1);
    instr->GetSample(0)->header.baseValue = 96 - 60;
    Open();
    form->EditorIdle();
    form->CurWave = 0;
    form->RebuildZoneRects();
    form->ActivePat = form->Pats[0];
    form->SelectPat(form->Pats[0]);
    TfrmKeyb* keyb = form->Keyb;
    ASSERT_EQ(keyb->serNoteMarker->Count(), 1);
    TChartExt* chart = keyb->ch1;
    ASSERT_LT(chart->Height(), 131) << "the editor's keyboard is lower than the keyboard form";
    const int w = chart->Width(), h = chart->Height();
    const auto draw = [&] {
        chart->Draw();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(static_cast<uint32_t>(chart->GetInternalCanvas()->Pixel(x, y)));
        return pixels;
    };
    const std::vector<uint32_t> marked = draw();
    keyb->HideMarker();
    const std::vector<uint32_t> plain = draw();
    int top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (marked[static_cast<size_t>(y * w + x)] != plain[static_cast<size_t>(y * w + x)]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "the marker drew nothing";
    EXPECT_GT(top, chart->ChartRect().Top) << "the label runs over the keyboard's top edge";
    EXPECT_LT(bottom, chart->ChartRect().Top + (chart->ChartRect().Bottom - chart->ChartRect().Top) / 3);
    // Drawn for a look (TColor is 0x00BBGGRR); the picture stays in the build folder.
    std::vector<uint32_t> rgb;
    for (uint32_t c : marked) rgb.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    EXPECT_TRUE(WritePngFile(std::string(BROVANTA_BUILD_DIR) + "/editor-keyboard-marker.png", w, h, rgb.data()));
}

}  // namespace
