#pragma once
// The wave editor's view as an undo record keeps it: the horizontal axis' maximum and
// minimum, the right axis' maximum and minimum, and the play cursor and the two selection
// cursors. Seven doubles, stored as the record's 56-byte context.
//
// Threads: the UI thread only.
class TChartExt;
class TColorLineTool;

struct vWaveView {
    double bottomMax = 0, bottomMin = 0;
    double rightMax = 0, rightMin = 0;
    double cursors[3] = {};
};
static_assert(sizeof(vWaveView) == 7 * sizeof(double));

// What is missing (a chart or a cursor) reads as 0 and is left alone on restore.
vWaveView ReadWaveView(TChartExt* chart, TColorLineTool* const (&cursors)[3]);
// Both axes set to their stored range, the cursors to their positions, all three shown.
void ApplyWaveView(const vWaveView& view, TChartExt* chart, TColorLineTool* const (&cursors)[3]);
