#pragma once
// Flat stretches (plateaus) of a curve, found by sliding a window over its points.
#include "graph_array.h"

// Appends the flat areas of curve to areas (kept as it was before the call, except that
// the last area stored may be replaced), four values per area: x and y of its first
// point, x and y of its last point. xFrom and xTo both 0 take every point; otherwise they
// bound the points examined. window and step are point counts of at least 1; smaller
// ones, or ones that are not numbers, detect nothing. Values of y are taken to lie
// within +-131070.
void DetectHorzAreasByMethod1(GraphArray<double, double>& curve, double window, double tolerance, double step,
                              vArray<double>& areas, double xFrom, double xTo);
