#pragma once
// Fast pointers: small pictures over an extended chart that move without the chart being
// repainted. A pointer is drawn into the chart's buffer after the pixels under it were saved;
// moving or hiding it puts them back; only the old and new rectangles are then copied from
// the buffer to the window, and the window's XOR cross is redrawn inside them.
//
// Threads: the UI thread only.
#include <functional>
#include <memory>

#include "foundation/dual_list.h"
#include "platform/vcl/graphics/graphics.h"

class TChartExt;
class TComponent;

// Asked for the place (X, Y) and size (newW, newH, starting at W, H) of a pointer; false hides it.
using TFastPtrPositionEvent =
    std::function<bool(TObject* Sender, int id, int* X, int* Y, int W, int H, int* newW, int* newH)>;
// Draws a pointer in place of its picture.
using TFastPtrDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect* Rect)>;

class TOneFastPtr {
public:
    TOneFastPtr(TChartExt* chart, int id);
    TOneFastPtr(const TOneFastPtr&) = delete;
    TOneFastPtr& operator=(const TOneFastPtr&) = delete;

    // The picture's size; 3 x 3 without a picture.
    int W() const;
    int H() const;
    bool Drawn() const { return x_ != -1; }
    TRect Current() const { return {x_, y_, x_ + w_, y_ + h_}; }

    // Forgets the drawn and given-back rectangles (the buffer was redrawn).
    void Reset() { x_ = prevX_ = -1; }
    bool RestIfPossible(TCanvas& canvas);
    void RestBackground(TCanvas& canvas);
    void GetBackground(TCanvas& canvas, int x, int y);
    void DrawAgain(TCanvas& canvas);
    // x = kAskPosition: the position callback gives the place and size.
    void DrawPointer(TCanvas* canvas, int x, int y, int w, int h);
    void ShowCurrentPointer();
    void Hide();
    // Copies the pointer's rectangles from the buffer to the window.
    void UpdrawFromBackBuffer(HDC buffer, HDC window);
    // The same through a DC of the chart's window of its own.
    void UpdrawWindow();

    static constexpr int kAskPosition = 2147483647;

    bool restored = false;
    TChartExt* chart;
    int id;
    std::unique_ptr<TBitmap> background;
    TBitmap* image = nullptr;  // not owned
    bool Visible = false;
    TFastPtrPositionEvent position;
    TFastPtrDrawEvent draw;

private:
    friend class TPointerRedrawer;
    int x_ = -1, y_ = -1, w_ = 0, h_ = 0;
    int prevX_ = -1, prevY_ = -1, prevW_ = -1, prevH_ = -1;
};

class TPointerRedrawer : public vDualList<TOneFastPtr> {
public:
    explicit TPointerRedrawer(TChartExt* chart) : chart_(chart) {}
    ~TPointerRedrawer() { DeleteAll(); }
    int BuiltInCount = 0;

    // Returns the absolute index of the new pointer.
    int CreatePointer(TBitmap* image, int id, TFastPtrPositionEvent position, TFastPtrDrawEvent draw);
    // Relative indexes: pointer i + BuiltInCount.
    void HidePointer(int i);
    void ShowPointer(int i);
    void Reset();
    void DrawByCurrentCoords(TCanvas& canvas);
    bool MarkBKFromFastPtrs(const TRect& rect, TOneFastPtr* except);
    bool RestoreBKFromFastPtrs(const TRect& rect, TOneFastPtr* except, TCanvas& canvas);
    void DrawTemporaryRestored(TCanvas& canvas);

private:
    TChartExt* chart_;
};

// The black-and-white switch on every chart tool the chart lists.
void CreateBWColors(TChartExt* chart, bool bw);
