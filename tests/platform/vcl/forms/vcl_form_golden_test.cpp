// A form of panels with a popup menu open over it, as the screen would show them, against a
// stored picture. The text uses the test font, so the picture does not depend on FreeType.
// After a deliberate change of the drawing:
//   BROVANTA_UPDATE_GOLDEN=1 test_platform --gtest_filter='GoldenForm*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/vcl/controls/panel.h"
#include "support/golden_picture.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/windows/window_surface.h"

namespace {

// The form, the buffer and the stored picture all share this size, so changing it means writing
// the stored picture again.
constexpr int kFormPictureWidth = 220;
constexpr int kFormPictureHeight = 140;
// Colour channels may differ by this much (rounding of blends).
constexpr int kChannelTolerance = 2;

// Copies window's surface into picture (kFormPictureWidth x kFormPictureHeight, 0x00RRGGBB) at its screen place
// relative to origin.
void Blit(HWND window, POINT origin, std::vector<uint32_t>& picture) {
    // ASSERT_TRUE leaves only this function, so it must return void; the failure is recorded and
    // the test itself runs on.
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(window, &p));
    RECT place;
    GetWindowRect(window, &place);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // A window whose corner lies 60 right and 50 below the origin puts its first pixel at
            // index 50 * 220 + 60 = 11060.
            const int px = place.left - origin.x + x, py = place.top - origin.y + y;
            // A menu may reach past the form, and such pixels would land in another row or outside
            // the buffer.
            if (px < 0 || py < 0 || px >= kFormPictureWidth || py >= kFormPictureHeight) continue;
            // The stride is in bytes and a pixel takes four, hence the division. The mask drops
            // the top byte, which carries no colour.
            picture[static_cast<size_t>(py) * kFormPictureWidth + px] = p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF;
        }
}

// The parent is passed twice: as owner it frees the panel, and through SetParent it becomes the
// window the panel is shown in. Callers must not delete the result.
TPanel* AddPanel(TWinControl* parent, TAlign align, const char* caption) {
    auto* panel = new TPanel(parent);
    panel->SetParent(parent);
    panel->SetAlign(align);
    panel->Caption = caption;
    return panel;
}

TEST(GoldenForm, PanelsTextAndAnOpenMenuMatchTheStoredPicture) {
    // This has to stay in scope for as long as anything is drawn, or the text would come from
    // another font.
    const testing_support::TestFontScope testFont;
    std::vector<uint32_t> picture(static_cast<size_t>(kFormPictureWidth) * kFormPictureHeight, 0);
    {
        TForm form(nullptr);
        form.SetBorderStyle(bsNone);
        form.SetBounds(0, 0, kFormPictureWidth, kFormPictureHeight);
        // The title takes its 36 rows at the top, and the body, aligned to the client area, fills
        // the remaining 104.
        TPanel* title = AddPanel(&form, alTop, "Brovanta");
        title->SetHeight(36);
        title->SetBevelInner(bvLowered);
        title->SetBevelWidth(2);
        title->Font()->Size = 14;
        title->Font()->Style = TFontStyles() << fsBold;
        TPanel* body = AddPanel(&form, alClient, "Sample 01");
        body->SetBevelOuter(bvLowered);
        body->SetBorderWidth(4);
        body->Alignment = taLeftJustify;
        body->Font()->Name = "Courier New";
        body->Font()->Size = 8;
        body->Font()->Style = TFontStyles() << fsUnderline;
        form.Show();
        // The form is painted here, before the menu opens over it.
        PumpWindowMessages();

        TPopupMenu menu(&form);
        for (const char* caption : {"&Load...", "-", "Save", "Remove"}) {
            auto* item = new TMenuItem(&menu);
            item->Caption = caption;
            menu.Items()->Add(item);
        }
        // The "-" separator counts as an item, so index 2 is "Save" and index 3 is "Remove".
        menu.Items()->Items(2)->Checked = true;
        menu.Items()->Items(3)->Enabled = false;

        RECT origin;
        GetWindowRect(form.Handle(), &origin);
        const POINT at{origin.left, origin.top};
        bool captured = false;
        // Popup does not return until the menu closes, so the picture has to be taken from inside
        // its loop. Returning false ends the loop after this one pass.
        TModalLoopStep before = SetModalLoopStep([&] {
            PumpWindowMessages();
            // The form goes first and the menu windows after it, because later pixels overwrite
            // earlier ones.
            Blit(form.Handle(), at, picture);
            for (HWND level : OpenMenuWindows()) Blit(level, at, picture);
            // Without this flag, a menu that never opened would go unnoticed when the stored
            // picture is being rewritten.
            captured = !OpenMenuWindows().empty();
            return false;
        });
        menu.Popup(at.x + 60, at.y + 50);
        SetModalLoopStep(std::move(before));
        ASSERT_TRUE(captured) << "the menu was open";
    }

    const std::string golden = (std::filesystem::path(BROVANTA_PLATFORM_GOLDEN_DIR) / "form_popup.png").string();
    // An updating run is reported as skipped, since it compares nothing.
    if (std::getenv("BROVANTA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WritePngFile(golden, kFormPictureWidth, kFormPictureHeight, picture.data()));
        GTEST_SKIP() << "wrote " << golden;
    }
    int width = 0, height = 0;
    std::vector<uint32_t> stored;
    ASSERT_TRUE(ReadPngFile(golden, width, height, stored, int64_t{kFormPictureWidth} * kFormPictureHeight)) << golden;
    // The sizes are checked before the loop, which uses the same index for both pictures.
    ASSERT_EQ(width, kFormPictureWidth);
    ASSERT_EQ(height, kFormPictureHeight);
    int differing = 0;
    // Each pixel counts once, however many of its channels are off. A channel of 0x80 against 0x82
    // passes, against 0x83 it does not; the casts keep the subtraction signed.
    for (size_t i = 0; i < picture.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((picture[i] >> shift) & 0xFF) - static_cast<int>((stored[i] >> shift) & 0xFF)) >
                kChannelTolerance) {
                ++differing;
                break;
            }
    // A single differing pixel fails the test. The drawn picture goes to the temporary folder, so
    // the stored one stays untouched.
    if (differing) {
        const std::string dump = (std::filesystem::temp_directory_path() / "brovanta-form-actual.png").string();
        WritePngFile(dump, kFormPictureWidth, kFormPictureHeight, picture.data());
        ADD_FAILURE() << differing << " pixels differ; the picture drawn is in " << dump;
    }
}

}  // namespace
