/*
 * Checks how an image control picks its pixels and its button states. Most tests draw onto a 40 x
 * 40 bitmap filled with a marker colour and read single pixels back, so places left alone show as
 * clearly as painted ones. Render draws directly, while PaintOn goes through the back buffer and
 * its redraw flag when these are in use. The button fixture adds two more controls and feeds them
 * mouse messages through Perform; the drop test does the same with file drops and then sends one
 * through the form's window.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/images/imager.h"
#include "platform/vcl/graphics/image.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/drop_files.h"
#include "platform/win/input/input_delivery.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"
#include "controls/pure_colors.h"

namespace {

// Four distinct colours of a 2 x 2 picture: A B on top, C D below.
constexpr TColor A = 0x102030, B = 0x405060, C = 0x708090, D = 0xA0B0C0;
// kFill differs from the other colours here, so a pixel that still reads kFill was not painted.
constexpr TColor kGreen = 0x00FF00, kKey = 0x00FFFF, kFill = 0x123456;

// Exposes the paint of the control onto a given DC.
class PaintableImager : public TImager {
public:
    using TImager::TImager;
    void PaintOn(HDC dc) { PaintWindow(dc); }
};

// Takes one colour per pixel, row by row, without looking for the end of the list: the caller must
// pass at least w * h colours.
void Fill(TBitmap& bitmap, int w, int h, std::initializer_list<TColor> rowMajor) {
    bitmap.SetSize(w, h);
    auto c = rowMajor.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.Canvas()->SetPixel(x, y, *c++);
}

class ImagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 100, 100);
        imager = Make(&form, 0, 0, 10, 6);
        target.SetSize(40, 40);
        Clear();
    }
    // Runs before the fixture's members are destroyed, so the form and the controls it owns are
    // freed after the backend has been reset.
    void TearDown() override { HeadlessBackend::Instance().Reset(); }

    // The owner is the form whatever the parent is, so the form frees the control even when it
    // sits in another imager.
    PaintableImager* Make(TWinControl* parent, int x, int y, int w, int h) {
        auto* made = new PaintableImager(&form);
        made->SetParent(parent);
        made->SetBounds(x, y, w, h);
        return made;
    }
    // Also leaves the target's brush at kFill, so a test that depends on the brush colour must set
    // it after this call.
    void Clear() {
        target.Canvas()->Brush.Color = kFill;
        target.Canvas()->FillRect(TRect{0, 0, 40, 40});
    }
    void Picture2x2(TImager& control) { Fill(*control.Picture()->Bitmap(), 2, 2, {A, B, C, D}); }
    TColor At(int x, int y) { return target.Canvas()->Pixel(x, y); }
    void Render() { imager->DrawImage(target.Canvas()); }

    TWinControl form{nullptr};
    PaintableImager* imager = nullptr;
    TBitmap target;
};

TEST_F(ImagerTest, TileAndWallpaperRepeatThePictureUnscaled) {
    // Neither side of the control needs to fit the tile: 10 columns hold three tiles of 3 and one
    // column more, so x 9 shows column 0 of the picture again (9 % 3 = 0).
    Fill(*imager->Picture()->Bitmap(), 3, 2, {A, B, C, D, kGreen, kBlue});
    const TColor tile[2][3] = {{A, B, C}, {D, kGreen, kBlue}};
    imager->SetImagerShowMode(tismTile);
    Render();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(At(x, y), tile[y % 2][x % 3]) << x << "," << y;

    Clear();
    // With tismNone the tiling can come from the wallpaper mode alone. (9, 5) is the last pixel of
    // the 10 x 6 control and falls on tile row 5 % 2 = 1, column 9 % 3 = 0.
    imager->SetImagerShowMode(tismNone);
    imager->SetWallPaperMode(true);
    imager->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(At(9, 5), tile[1][0]);

    // Without a picture: BkColor, or white.
    imager->SetPicture(nullptr);
    imager->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(At(4, 3), clWhite);
    imager->SetBkColor(kGreen);
    imager->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(At(4, 3), kGreen);
}

TEST_F(ImagerTest, ManualPlaceTruncatesTowardZero) {
    imager->SetImagerShowMode(tismManualPos);
    // The control's half width keeps its fraction until the final cut. For width 5 and picture
    // width 8, 2.5 - 4 = -1.5 is cut to -1; rounding down, or halving 5 to 2 beforehand, would
    // give -2 and put picture column 2 instead of 1 at x 0.
    struct Case {
        int w, pw;
        int left;  // the picture's left edge
    } cases[] = {
        {10, 4, 3},   // 5 - 2: centred
        {5, 4, 0},    // 2.5 - 2 = 0.5 -> 0
        {5, 8, -1},   // 2.5 - 4 = -1.5 -> -1, not -2
        {10, 14, -2}, // larger than the control: cut 2 columns each side
    };
    for (const Case& c : cases) {
        imager->SetBounds(0, 0, c.w, 1);
        std::vector<TColor> row(static_cast<size_t>(c.pw));
        // Each column gets its own grey, from 0x010101 up to 0x0E0E0E for 14 columns, so a shift
        // by one pixel shows; none of them equals kFill.
        for (int i = 0; i < c.pw; ++i) row[static_cast<size_t>(i)] = static_cast<TColor>(0x010101 * (i + 1));
        TBitmap& bitmap = *imager->Picture()->Bitmap();
        bitmap.SetSize(c.pw, 1);
        for (int i = 0; i < c.pw; ++i) bitmap.Canvas()->SetPixel(i, 0, row[static_cast<size_t>(i)]);
        Clear();
        Render();
        for (int x = 0; x < c.w; ++x) {
            // Maps a control column back to a picture column. With width 10 and left -2, x 0 shows
            // column 2 and x 9 shows column 11, so columns 0, 1, 12 and 13 are cut off; an index
            // outside the picture means the background.
            const int i = x - c.left;
            const TColor expected = i >= 0 && i < c.pw ? row[static_cast<size_t>(i)] : kFill;
            ASSERT_EQ(At(x, 0), expected) << "w " << c.w << " pw " << c.pw << " x " << x;
        }
    }
}

// A 2 x 2 picture at (4, 2) of a 10 x 6 control with BkColor green.
TEST_F(ImagerTest, BreakLinesColourTheAreasAroundThePicture) {
    imager->SetImagerShowMode(tismManualPos);
    imager->SetBkColor(kGreen);
    Picture2x2(*imager);
    // The lines take their colour from the picture's edge pixels at its middle, index 2 / 2 = 1.
    // Vertical type: row 1 gives C on the left and D on the right, over the full height, so the
    // corner is C too. Horizontal type: column 1 gives B above and D below, over the full width,
    // so the corner is B. What the lines do not cover gets BkColor.
    struct Case {
        TImagerBreakLineType type;
        TColor left, right, above, below;  // (0,3), (9,3), (5,0), (5,5)
        TColor corner;                      // (0,0)
    } cases[] = {
        {ibltVert, C, D, kGreen, kGreen, C},
        {ibltHorz, kGreen, kGreen, B, D, B},
        {ibltNone, kGreen, kGreen, kGreen, kGreen, kGreen},
    };
    for (const Case& c : cases) {
        imager->SetBreakLineType(c.type);
        Clear();
        Render();
        EXPECT_EQ(At(0, 3), c.left) << c.type;
        EXPECT_EQ(At(9, 3), c.right) << c.type;
        EXPECT_EQ(At(5, 0), c.above) << c.type;
        EXPECT_EQ(At(5, 5), c.below) << c.type;
        EXPECT_EQ(At(0, 0), c.corner) << c.type;
        EXPECT_EQ(At(4, 2), A) << c.type;
        EXPECT_EQ(At(5, 3), D) << c.type;
    }
}

TEST_F(ImagerTest, VertStretchMergesWithTheBrushAndActsOnlyInManualMode) {
    Picture2x2(*imager);
    imager->SetVertStretch(true);
    imager->SetBreakLineType(ibltVert);
    imager->SetBkColor(kGreen);
    imager->SetImagerShowMode(tismManualPos);
    // cmMergeCopy combines the source with the canvas brush by AND, so the caller's brush colour
    // is part of the result: A, 0x102030, becomes 0x000030 and D, 0xA0B0C0, becomes 0x0000C0.
    target.Canvas()->Brush.Color = 0x0F0FFF;
    Render();
    // The mode stays set on the caller's canvas after the draw. The test therefore puts cmSrcCopy
    // back before each later rendering, which expects unmerged colours.
    EXPECT_EQ(target.Canvas()->CopyMode, cmMergeCopy);
    EXPECT_EQ(At(4, 0), A & 0x0F0FFF);  // the full height, merged with the brush colour
    EXPECT_EQ(At(5, 5), D & 0x0F0FFF);
    EXPECT_EQ(At(0, 0), C);  // edge colours at half the picture's height
    EXPECT_EQ(At(9, 5), D);

    // HorzStretch: the full width at the picture's rows.
    imager->SetVertStretch(false);
    imager->SetHorzStretch(true);
    imager->SetBreakLineType(ibltNone);
    target.Canvas()->CopyMode = cmSrcCopy;
    Clear();
    Render();
    // The picture keeps its own two rows, 2 and 3, and spreads over the 10 columns; row 0 lies
    // outside them and shows BkColor because the break lines are off.
    EXPECT_EQ(At(0, 2), A);
    EXPECT_EQ(At(9, 3), D);
    EXPECT_EQ(At(0, 0), kGreen);
    imager->SetHorzStretch(false);
    imager->SetVertStretch(true);
    imager->SetBreakLineType(ibltVert);

    // Left in tismStretch the same settings just stretch the picture over the control.
    imager->SetImagerShowMode(tismStretch);
    target.Canvas()->CopyMode = cmSrcCopy;
    Clear();
    Render();
    // Each picture pixel now covers a quarter of the control, so the four corners read A, B, C and
    // D: no merging, no break lines, no green.
    EXPECT_EQ(At(0, 0), A);
    EXPECT_EQ(At(9, 0), B);
    EXPECT_EQ(At(0, 5), C);
    EXPECT_EQ(At(9, 5), D);
}

TEST_F(ImagerTest, TransparentButtonTakesItsBackgroundFromAnImagerParent) {
    Fill(*imager->Picture()->Bitmap(), 1, 1, {kBlue});  // the panel: stretched blue
    imager->SetBounds(0, 0, 20, 20);
    // The button's origin is (5, 5) in the panel, but DrawImage works in the button's own
    // coordinates, so its 2 x 2 picture lands at (2, 2) of the target: 6 / 2 - 1 = 2.
    PaintableImager* button = Make(imager, 5, 5, 6, 6);
    button->SetIsButton(true);
    button->SetTransparent(true);
    button->SetImagerShowMode(tismManualPos);
    Fill(*button->Picture()->Bitmap(), 2, 2, {A, B, kKey, D});  // bottom-left: the key colour
    button->DrawImage(target.Canvas());
    EXPECT_EQ(At(0, 0), kBlue);  // the panel's rendering around the picture
    EXPECT_EQ(At(2, 2), A);
    EXPECT_EQ(At(2, 3), kBlue);  // the key colour shows the panel
    EXPECT_EQ(At(3, 3), D);

    // A parent that is not an imager gives no background, so without a BkColor the button leaves
    // the target's pixels as they are, also under the key colour.
    TPanel plain(nullptr);
    plain.SetBounds(0, 0, 20, 20);
    button->SetParent(&plain);
    Clear();
    button->DrawImage(target.Canvas());
    EXPECT_EQ(At(0, 0), kFill);  // what the target held stays
    EXPECT_EQ(At(2, 3), kFill);
    EXPECT_EQ(At(2, 2), A);
    button->SetBkColor(kGreen);  // the background without an imager parent
    // The left line takes the edge pixel at half the picture's height, which is row 1, column 0:
    // the key colour itself. It is drawn there as an ordinary colour, not cut out.
    button->SetBreakLineType(ibltVert);
    Clear();
    button->DrawImage(target.Canvas());
    EXPECT_EQ(At(2, 3), kGreen);
    EXPECT_EQ(At(0, 0), kKey);  // the break lines still take the edge pixels
    // plain is a local that goes away at the end of the test, while the form still owns the
    // button; detaching and deleting it here keeps either of them from handling a freed object.
    button->SetParent(nullptr);
    delete button;
}

// A line that stops one pixel short leaves its end to the line that starts there. In a closed
// frame each corner is filled by the next line, while an open frame of two colours shows at its
// corners which line started where.
TEST_F(ImagerTest, FramesLeaveOutTheEndPointOfEachLine) {
    imager->SetBounds(0, 0, 6, 4);
    imager->SetIsButton(true);
    imager->SetBorderColor(kBlue);
    Render();
    for (auto [x, y] : {std::pair{0, 0}, {5, 0}, {5, 3}, {0, 3}, {3, 0}}) EXPECT_EQ(At(x, y), kBlue);
    EXPECT_EQ(At(1, 1), kFill);

    // clNone switches the outer frame off. The hover frame lies one pixel further in, x 1 to 4 and
    // y 1 to 2 of the 6 x 4 control, so (0, 0) stays unpainted.
    imager->SetBorderColor(clNone);
    imager->SetHoverColor(kGreen);
    imager->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    ASSERT_TRUE(imager->Hovered());
    Clear();
    Render();
    for (auto [x, y] : {std::pair{1, 1}, {4, 1}, {4, 2}, {1, 2}}) EXPECT_EQ(At(x, y), kGreen);
    EXPECT_EQ(At(0, 0), kFill);

    // No leave message was sent, so the control still counts as hovered; the hover colour has to
    // go for the pressed frame to be seen alone.
    imager->SetHoverColor(clNone);
    imager->SetsDown(true);
    Clear();
    Render();
    EXPECT_EQ(At(5, 0), clGray);  // where the grey starts
    EXPECT_EQ(At(0, 0), clGray);
    EXPECT_EQ(At(0, 2), clGray);
    EXPECT_EQ(At(0, 3), clWhite);  // the grey line's end point is the white one's start
    EXPECT_EQ(At(5, 3), clWhite);
    EXPECT_EQ(At(5, 1), clWhite);
    EXPECT_EQ(At(2, 2), kFill);
}

TEST_F(ImagerTest, DownShiftsThePictureUnlessAnExternalImageSwapsIt) {
    imager->SetBounds(0, 0, 8, 8);
    imager->SetIsButton(true);
    imager->SetImagerShowMode(tismManualPos);
    Fill(*imager->Picture()->Bitmap(), 1, 1, {kBlue});
    imager->SetsDown(true);
    // At rest a 1 x 1 picture in this 8 x 8 control lies at (4, 4); the down state moves it by 2
    // pixels on both axes to (6, 6). With a down image the swap alone shows the state, so that
    // image stays at (4, 4).
    Render();
    EXPECT_EQ(At(6, 6), kBlue);
    EXPECT_EQ(At(4, 4), kFill);

    TImage up(&form), down(&form);
    Fill(*up.Picture()->Bitmap(), 1, 1, {kGreen});
    Fill(*down.Picture()->Bitmap(), 1, 1, {kKey});
    imager->SetExternalImage(&up);
    imager->SetExternalDownImage(&down);
    Clear();
    Render();
    EXPECT_EQ(At(4, 4), kKey);
    EXPECT_EQ(At(6, 6), kFill);
    imager->SetsDown(false);
    Clear();
    Render();
    EXPECT_EQ(At(4, 4), kGreen);
    // up and down are locals and die before the imager, so the imager lets go of them here.
    imager->SetExternalImage(nullptr);
    imager->SetExternalDownImage(nullptr);
}

TEST_F(ImagerTest, PaintRendersAgainOnlyWithTheRedrawFlag) {
    Fill(*imager->Picture()->Bitmap(), 1, 1, {kBlue});
    imager->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(At(3, 3), kBlue);
    // Painting clears the flag, and from here on a repaint copies the back buffer until something
    // sets the flag again.
    EXPECT_FALSE(imager->NeedsRedraw());

    imager->Picture()->Bitmap()->Canvas()->SetPixel(0, 0, kGreen);  // no change notice
    imager->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(At(3, 3), kBlue);  // the back buffer again
    imager->Perform(WM_RELOADIMAGES, 0, 0);
    EXPECT_TRUE(imager->NeedsRedraw());
    imager->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(At(3, 3), kGreen);

    imager->SetBounds(0, 0, 12, 7);  // a resize renders again at the new size
    EXPECT_TRUE(imager->NeedsRedraw());
    imager->PaintOn(target.Canvas()->Handle());
    EXPECT_EQ(imager->BackBuffer()->Width(), 12);
    EXPECT_EQ(imager->BackBuffer()->Height(), 7);
    EXPECT_EQ(At(11, 6), kGreen);
}

TEST_F(ImagerTest, UpdrawSeesTheSavedRenderingOnEveryPaint) {
    Fill(*imager->Picture()->Bitmap(), 1, 1, {kBlue});
    imager->SetCreateRenderSaveImage(true);
    int calls = 0;
    // The saved bitmap keeps the plain rendering apart from the back buffer. On the second paint
    // the back buffer already holds the green overlay pixel, yet saved must still read blue at (2,
    // 2).
    imager->OnUpdraw = [&](TObject*, TBitmap* back, TBitmap* saved) {
        ++calls;
        EXPECT_EQ(saved->Canvas()->Pixel(2, 2), kBlue);
        back->Canvas()->SetPixel(2, 2, kGreen);  // an overlay over the back buffer
    };
    imager->PaintOn(target.Canvas()->Handle());
    imager->PaintOn(target.Canvas()->Handle());  // nothing rendered again, the hook still runs
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(At(2, 2), kGreen);
    EXPECT_EQ(At(3, 3), kBlue);

    // Turning the back buffer off drops both bitmaps, so the hook has nothing to be handed and is
    // skipped.
    imager->SetUseBackBuffer(false);
    EXPECT_EQ(imager->BackBuffer(), nullptr);
    EXPECT_EQ(imager->RenderSave(), nullptr);
    Clear();
    imager->PaintOn(target.Canvas()->Handle());  // straight onto the canvas, no hook
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(At(2, 2), kBlue);
}

TEST_F(ImagerTest, ForgetsAFreedExternalImage) {
    auto* external = new TImage(&form);
    Fill(*external->Picture()->Bitmap(), 1, 1, {kGreen});
    imager->SetExternalImage(external);
    Render();
    EXPECT_EQ(At(1, 1), kGreen);
    // The form owns the external image and the imager merely points to it. That pointer must be
    // null by the time delete returns, or the next Render would read a freed object; after that
    // the imager's own picture is used.
    delete external;
    EXPECT_EQ(imager->ExternalImage(), nullptr);
    Fill(*imager->Picture()->Bitmap(), 1, 1, {kBlue});
    Render();
    EXPECT_EQ(At(1, 1), kBlue);
}

// ---- button states from mouse messages ----

class ImagerButtonTest : public ImagerTest {
protected:
    void SetUp() override {
        ImagerTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // Button 0 is the base fixture's imager; the others start at x 20 and 40, clear of
            // each other. Each press event appends its button's digit to log, so \"001\" means
            // button 0 twice and then button 1.
            buttons[i] = i == 0 ? imager : Make(&form, 20 * i, 0, 10, 6);
            buttons[i]->SetIsButton(true);
            buttons[i]->OnButtonPress = [this, i](TObject*) { log += std::to_string(i); };
        }
    }
    // Perform hands the message straight to the control without a hit test, so x and y are the
    // control's own coordinates and may lie outside it.
    static void Send(TImager* b, UINT msg, WPARAM keys, int x, int y) { b->Perform(msg, keys, MAKELPARAM(x, y)); }
    void Click(int i) {
        Send(buttons[i], WM_LBUTTONDOWN, MK_LBUTTON, 2, 2);
        Send(buttons[i], WM_LBUTTONUP, 0, 2, 2);
    }
    std::string Downs() const {
        std::string s;
        for (TImager* b : buttons) s += b->GetDown() ? '1' : '0';
        return s;
    }
    TImager* buttons[3] = {};
    std::string log;
};

TEST_F(ImagerButtonTest, RightPressFiresWithoutThePressedLook) {
    imager->SetDownAcceptPress(true);
    // A right press runs the event and changes the down state like a left click, but Pressed stays
    // false throughout.
    Send(imager, WM_RBUTTONDOWN, MK_RBUTTON, 2, 2);
    EXPECT_FALSE(imager->Pressed());
    Send(imager, WM_RBUTTONUP, 0, 2, 2);
    EXPECT_EQ(log, "0");
    EXPECT_TRUE(imager->GetDown());

    Send(imager, WM_LBUTTONDOWN, MK_LBUTTON, 2, 2);
    EXPECT_TRUE(imager->Pressed());
    Send(imager, WM_MOUSEMOVE, MK_LBUTTON, 30, 2);  // out of the control
    EXPECT_FALSE(imager->Pressed());
    EXPECT_FALSE(imager->Hovered());
    // Released outside the control, the left press is dropped: no event is logged, and the down
    // state from the right press remains.
    Send(imager, WM_LBUTTONUP, 0, 30, 2);
    EXPECT_EQ(log, "0");
    EXPECT_TRUE(imager->GetDown());

    // The release has already been seen, yet a move inside with MK_LBUTTON in its keys brings the
    // pressed look back: the flag in the message is enough.
    Send(imager, WM_MOUSEMOVE, MK_LBUTTON, 2, 2);  // back in with the button held
    EXPECT_TRUE(imager->Hovered());
    EXPECT_TRUE(imager->Pressed());
    imager->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(imager->Hovered());
    EXPECT_FALSE(imager->Pressed());
}

TEST_F(ImagerButtonTest, GroupRules) {
    for (TImager* b : buttons) b->SetGroupIndex(1), b->SetDownAcceptPress(true);
    Click(0);
    EXPECT_EQ(Downs(), "100");
    Click(0);  // the down member stays down
    EXPECT_EQ(Downs(), "100");
    Click(1);
    EXPECT_EQ(Downs(), "010");
    // The second click on button 0 left the states alone but still fired its event, hence two
    // zeros.
    EXPECT_EQ(log, "001");
    buttons[2]->SetDown(true);
    EXPECT_EQ(Downs(), "001");
    buttons[2]->SetDown(false);  // refused without AllowAllUp
    EXPECT_EQ(Downs(), "001");

    // AllowAllUp releases the others when set, then the member toggles on its own.
    buttons[0]->SetAllowAllUp(true);
    EXPECT_EQ(Downs(), "000");
    // Button 0 allows all up and the other two do not. Clicking 0 turns it on, clicking 2 releases
    // it, and clicking 0 again adds it beside 2, giving 101.
    Click(0);
    Click(2);  // a member without AllowAllUp releases the others when clicked
    EXPECT_EQ(Downs(), "001");
    Click(0);
    EXPECT_EQ(Downs(), "101");
    buttons[0]->SetDown(false);
    EXPECT_EQ(Downs(), "001");
    buttons[0]->SetDown(true);
    EXPECT_EQ(Downs(), "101");

    // Another parent is another group.
    TWinControl other(nullptr);
    buttons[1]->SetParent(&other);
    Click(1);
    EXPECT_EQ(Downs(), "111");
    // other is a local, so the button returns to the form before it goes. The move applies no
    // group rule: the three buttons are still down at the end of the test.
    buttons[1]->SetParent(&form);

    // Without a windowed owner nothing is released; outside a group nothing is pushed.
    TImager loose(nullptr);
    EXPECT_FALSE(loose.CheckGroupPushing());
    loose.SetGroupIndex(1);
    EXPECT_TRUE(loose.CheckGroupPushing());
    EXPECT_EQ(Downs(), "111");
}

// ---- drops ----

TEST_F(ImagerTest, DropsReachBothEventsAndAreAlwaysFinished) {
    imager->SignalizeCanFileDragAccept(true);
    std::vector<std::string> seen;
    imager->OnNotifyAcceptFiles = [&](TImager*, POINT pt, FOBJLIST<WideString>& names) {
        seen.push_back("all " + std::to_string(names.GetCount()) + " at " + std::to_string(pt.x));
    };
    imager->OnNotifyAcceptFile = [&](TImager*, const WideString& name) { seen.push_back(name.ToAnsiString().c_str()); };
    // 2005 characters, far beyond the usual MAX_PATH of 260, so a fixed-size buffer would show as
    // a shortened name.
    const std::string longName = "/tmp/" + std::string(2000, 'n');
    // The handle count is compared with this value after each drop; a drop that was not finished
    // would leave it one higher.
    const int open = OpenDropHandleCount();
    imager->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle({"/a", longName}, {3, 4}, true)), 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "all 2 at 3");
    EXPECT_EQ(seen[1], "/a");
    EXPECT_EQ(seen[2], longName);  // never cut
    EXPECT_EQ(OpenDropHandleCount(), open);

    // The exception must reach the caller, and the drop handle has to be released on the way out.
    imager->OnNotifyAcceptFile = [](TImager*, const WideString&) { throw std::runtime_error("handler"); };
    EXPECT_THROW(imager->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle({"/b"}, {0, 0}, true)), 0),
                 std::runtime_error);
    EXPECT_EQ(OpenDropHandleCount(), open);

    // From the shell through the window.
    seen.clear();
    // With the per-file event unset, the list event alone reports the two names. The point (3, 4)
    // lies inside the 10 x 6 imager at the form's origin.
    imager->OnNotifyAcceptFile = nullptr;
    ASSERT_TRUE(DeliverFileDrop(form.Handle(), {3, 4}, {"/c", "/d"}));
    EXPECT_EQ(seen, std::vector<std::string>{"all 2 at 3"});
    EXPECT_EQ(OpenDropHandleCount(), open);

    // Other messages still reach the control.
    imager->Perform(WM_RELOADIMAGES, 0, 0);
    EXPECT_TRUE(imager->NeedsRedraw());
}

}  // namespace
