// Two sheets painted on two threads through drivers that share one painting record: the
// record's write level makes every paint cycle whole, the device context is taken and given
// back in pairs, and each window ends as a single-threaded paint leaves it.
// Run under ThreadSanitizer by tests/stress/run_tsan.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "sheet_surface.h"

namespace {

// Notes any cycle that begins while another thread's cycle is open.
class WatchedDriver : public VCLDisplayDriver {
public:
    WatchedDriver(std::atomic<int>& owner, std::atomic<int>& overlaps, int id)
        : owner_(owner), overlaps_(overlaps), id_(id) {}
    void BeginPaint(bool begin, HWND window) override {
        if (begin) {
            VCLDisplayDriver::BeginPaint(true, window);
            if (depth_++ == 0) {
                int expected = 0;
                if (!owner_.compare_exchange_strong(expected, id_)) ++overlaps_;
            }
        } else {
            if (--depth_ == 0) owner_.store(0);
            VCLDisplayDriver::BeginPaint(false, window);
        }
    }

private:
    std::atomic<int>& owner_;
    std::atomic<int>& overlaps_;
    int id_;
    int depth_ = 0;
};

std::string PixelCodes(HWND window, int width, int height) {
    HDC dc = GetDC(window);
    std::string all;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) all += std::to_string(GetPixel(dc, x, y)) + ",";
    ReleaseDC(window, dc);
    return all;
}

// One sheet on a window of the calling thread (windows belong to the thread that made them).
struct ThreadSheet {
    ThreadSheet(CANVASCOMMONSET& shared, std::atomic<int>& owner, std::atomic<int>& overlaps, int id)
        : driver(owner, overlaps, id) {
        namer.window = CreateWindowExA(0, "SheetSurfaceWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr,
                                       nullptr, nullptr, nullptr);
        driver.common = &shared;
        sheet.SetDisplayDriver(&driver);
        sheet.SetInformedObject(&namer);
        sheet.SetVisualSize(80, 40);
        sheet.SetGridSize(4, 4);
        sheet.SetFixedRows(1);
        sheet.ChangeColsWidth(18, 0, 3);
        sheet.ChangeRowsHeight(8, 0, 3);
        sheet.SetValue(2, 2, qx(std::to_string(id).c_str()));
        sheet.xPos = sheet.yPos = id;
    }
    ~ThreadSheet() {
        sheet.SetInformedObject(nullptr);
        sheet.SetDisplayDriver(nullptr);
        DestroyWindow(namer.window);
    }
    void Paint() {
        sheet.PaintCells(false, false, false);
        sheet.AfterPaintCells();
    }

    WatchedDriver driver;
    vWindowNamer namer;
    vCellEngine sheet;
};

TEST(SheetThreads, PaintCyclesOnASharedPaintingRecordNeverInterleave) {
    SheetSurface registersTheWindowClass(10, 10, "");
    CANVASCOMMONSET shared;
    std::atomic<int> owner{0}, overlaps{0}, changed{0};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i] = std::thread([&, i] {
            ThreadSheet sheet(shared, owner, overlaps, i + 1);
            sheet.Paint();
            const std::string first = PixelCodes(sheet.namer.window, 80, 40);
            for (int round = 0; round < 25; ++round) {
                sheet.Paint();
                if (PixelCodes(sheet.namer.window, 80, 40) != first) ++changed;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(changed.load(), 0);
    EXPECT_EQ(shared.dcUseCount, 0);
    EXPECT_EQ(shared.deviceContext, nullptr);
}

}  // namespace
