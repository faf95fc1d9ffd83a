#pragma once
// TChartExtProp: the note grid drawn on an extended chart: one shape and one keys picture per
// octave, the active octave outlined in red, and the preview cells shown on the grid. It owns
// the octaves' and previews' chart objects.
//
// Threads: the UI thread only.
#include "foundation/obj_list.h"
#include "platform/chart/chart_tools.h"

// One octave of the grid: its shape and the picture of its keys, both owned.
struct OneOs {
    OneOs() = default;
    OneOs(const OneOs&) = delete;
    OneOs& operator=(const OneOs&) = delete;
    ~OneOs() {
        delete shape;
        delete keys;
    }
    TChartShape* shape = nullptr;
    TChartImageTool* keys = nullptr;
};

class TChartExtProp : public TPersistent {
public:
    // A preview cell at a grid position; owns its shape.
    struct PREVIEWSTR {
        PREVIEWSTR() = default;
        PREVIEWSTR(const PREVIEWSTR&) = delete;
        PREVIEWSTR& operator=(const PREVIEWSTR&) = delete;
        ~PREVIEWSTR() { delete shape; }
        int32_t col = 0;
        int32_t row = 0;
        TChartShape* shape = nullptr;
    };

    TChartExtProp() = default;
    // The previews first, then the octaves, each with its chart objects.
    ~TChartExtProp() override;
    AnsiString ClassName() const override { return "TChartExtProp"; }

    FOBJLIST<OneOs> octaves;
    FOBJLIST<PREVIEWSTR> previews;

    int ActiveOct() const { return activeOct_; }
    // Outlines the new active octave's shape in red and hides the others' outlines.
    void SetActiveOct(int octave);
    TChartShape* ExampleShape() const { return exampleShape_; }
    // Stores the shape that each octave copies, placed at 0, 0, 0, 0; a null shape is only
    // stored.
    void SetExampleShape(TChartShape* shape);
    TChartImageTool* KeysShape() const { return keysShape_; }
    void SetKeysShape(TChartImageTool* tool) { keysShape_ = tool; }
    bool LockCursor() const { return lockCursor_; }
    void SetLockCursor(bool lock) { lockCursor_ = lock; }

private:
    int activeOct_ = 4;
    TChartShape* exampleShape_ = nullptr;
    TChartImageTool* keysShape_ = nullptr;
    bool lockCursor_ = false;
};
