/*
 * Writes the list file and the saved editor state that names it, then builds a main form in this
 * process to measure where the browser's parts lie. The points are relative to that form's client
 * origin, so they hold wherever the window stands on the screen.
 */
#include "list_browser_scene.h"

#include <cstring>
#include <vector>

#include "editor/main_form/main_form.h"
#include "editor/object_library/list_texts.h"
#include "editor/object_library/object_library_form.h"
#include "engine/host_interface/registry_settings.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/win/windows/windows_model.h"

namespace {

// Swaps the red and blue bytes and keeps green: 0x112233 gives 0x330000, 0x2200 and 0x11, together
// 0x332211.
unsigned long Rgb(TColor bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

}  // namespace

ListBrowserScene PrepareListBrowserScene(const std::string& listFile) {
    browser_testing::WriteText(listFile, browser_testing::ListText({"One"}, 1) + browser_testing::ListText({"Five"}, 5));
    FormCfgRecord record;
    std::strncpy(record.listPath, listFile.c_str(), FormCfgRecord::kPathBytes - 1);
    record.groupRow = 0;
    record.objectRow = 1;
    uint8_t bytes[FormCfgRecord::kSize];
    FormCfgToBytes(record, bytes);
    sampler_testing::WriteSetting(kFormCfgValueName, 3, std::vector<uint8_t>(bytes, bytes + sizeof bytes));

    ListBrowserScene scene{};
    {
        // Declared before the form that points at it, so it is destroyed after the form.
        vSampler sampler;
        TfrmMain form(nullptr);
        form.Sampler = &sampler;
        TfrmObjLib* browser = form.ObjLib;
        browser->SetVisible(true);
        browser->OpenList(AnsiString(listFile), true);
        // The second group has five entries, so the third entry row measured below exists.
        browser->sgGList->SetRow(1);
        const TPoint origin = form.ClientToScreen({0, 0});
        auto at = [&](TControl* control, int x, int y) {
            const TPoint p = control->ClientToScreen({x, y});
            return ListBrowserScene::Point{p.X - origin.X, p.Y - origin.Y};
        };
        auto middle = [&](TVStringGrid* grid, int col, int row) {
            const TRect r = grid->CellRect(col, row);
            return at(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        };
        scene.loader = at(form.sbShowLoader, 13, 13);
        scene.sidePanel = at(browser->pnlB, 14, 8);
        scene.group1 = middle(browser->sgGList, 0, 1);
        scene.entry1 = middle(browser->sgOList, 1, 1);
        const TRect name1 = browser->sgOList->CellRect(1, 1);
        scene.entry1Min = at(browser->sgOList, name1.Left, name1.Top);
        // Right and bottom lie just outside the cell, so one less is its last pixel.
        scene.entry1Max = at(browser->sgOList, name1.Right - 1, name1.Bottom - 1);
        const TRect info3 = browser->sgOList->CellRect(3, 3);
        scene.row3 = at(browser->sgOList, info3.Right - 4, (info3.Top + info3.Bottom) / 2);
        scene.sideColor = Rgb(browser->pnlB->BkColor());
        scene.outsideColor = Rgb(browser->sgOList->OutCellColor);
    }
    PumpWindowMessages();
    return scene;
}
