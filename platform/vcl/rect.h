#pragma once
// TRect: a rectangle by its four edges, as the VCL spells them.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};
