#pragma once
// TRect and TPoint as the VCL spells them.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct TPoint {
    int X = 0;
    int Y = 0;
};
