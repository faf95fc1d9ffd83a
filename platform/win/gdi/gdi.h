#pragma once
// The GDI subset: device contexts drawing on 32-bit pixel surfaces, with pens, brushes,
// fonts, bitmaps and regions behind handles of one table.
//
// Threads (platform/THREADS.md): GDI objects belong to the UI thread, the thread that opens,
// idles and closes the editor; window DCs are taken only on the thread that owns the window.
// The handle table is guarded so that a stray call elsewhere cannot corrupt it, but drawing
// on one DC from two threads is not supported.
//
// Every surface pixel is a native-endian uint32_t 0x00RRGGBB; COLORREF is 0x00BBGGRR. Every
// call is complete when it returns (GdiFlush has nothing to wait for).
#include "platform/win/system/win_types.h"

using COLORREF = DWORD;
using HGDIOBJ = void*;
struct HDC__;
using HDC = HDC__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HRGN__;
using HRGN = HRGN__*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct SIZE {
    LONG cx;
    LONG cy;
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // only x is used
    COLORREF lopnColor;
};

// 12 bytes, as the system's code expects: lbHatch stays 32-bit.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    DWORD lbHatch;
};

constexpr int LF_FACESIZE = 32;
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// Pen styles.
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_ENDCAP_ROUND = 0x000;
constexpr UINT PS_ENDCAP_SQUARE = 0x100;
constexpr UINT PS_ENDCAP_FLAT = 0x200;
constexpr UINT PS_ENDCAP_MASK = 0xF00;
constexpr UINT PS_STYLE_MASK = 0xF;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;

// GetCurrentObject kinds; GetObjectType answers the same numbers.
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_MEMDC = 10;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mix modes of pens (ROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// Raster operations of BitBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Regions.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
// Polygon fill modes: ALTERNATE fills where an odd number of edges lie to the left, WINDING
// where the edges' windings do not cancel.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr DWORD RDH_RECTANGLES = 1;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Font weights.
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

// Objects.
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirectA(const LOGFONTA* font);
// A 32-bit bitmap, black; the DC only says which kind is compatible (all are 32-bit here).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A 32-bit bitmap whose rows, when bits is given, are copied from it (0x00RRGGBB, top-down).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Stock objects are not deleted (FALSE). An object selected into a DC is deleted when the
// last DC lets go of it; until then it draws there but cannot be selected anew.
BOOL DeleteObject(HGDIOBJ object);
// Fills LOGPEN, LOGBRUSH, LOGFONTA or BITMAP; returns the bytes written, 0 on failure, and
// the size needed when buffer is null.
int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer);
inline int GetObject(HGDIOBJ object, int bufferSize, LPVOID buffer) { return GetObjectA(object, bufferSize, buffer); }
DWORD GetObjectType(HGDIOBJ object);

// DIB sections: BI_RGB, 16 bpp (5-5-5, blue in bits 0-4) or 32 bpp (bytes B, G, R, unused),
// bottom-up when biHeight > 0; rows padded to 4 bytes.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
// *bits receives the section's bits, which live until the bitmap is deleted.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the object selected before; for a region, the region kind of the new clip.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);

// Moves the pixels of scroll (the whole surface when null) by (dx, dy); only pixels inside
// clip (and the DC's clip) change. The area of scroll left uncovered is set into update
// and its bounds into updateRect, when given.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);

// Regions: a list of pixel rectangles.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The round rectangle of RoundRect, stored as its row spans.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// The pixels Polygon fills for the closed polygon under the fill mode. Null for fewer than 3
// points, an unknown mode, or a polygon taller or wider than a bitmap may be, or of more than
// 2^26 pixels' bounds.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// The bounding rectangle; returns the region kind.
int GetRgnBox(HRGN region, RECT* box);
// RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF (source1 without source2) leave the result in its
// canonical form: disjoint rectangles in bands from top to bottom, left to right in a band,
// and equal neighbouring bands joined. destination may be one of the sources.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
struct RGNDATAHEADER {
    DWORD dwSize;    // of the header: 32
    DWORD iType;     // RDH_RECTANGLES
    DWORD nCount;    // rectangles that follow the header
    DWORD nRgnSize;  // their bytes
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];  // nCount RECTs
};
// The region's rectangles after a header. Returns the bytes needed when data is null, the
// bytes written when count holds them, else 0.
DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data);
// Takes a copy of the region; null removes the clip.
int SelectClipRgn(HDC dc, HRGN region);

// Drawing. Right and bottom edges are excluded; LineTo leaves out the end point.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Corners are quarter ellipses of ellipseWidth x ellipseHeight.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// Filled with the brush (alternate rule), outlined with the pen, closed.
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// A stretched copy that leaves out the source pixels of colour transparent.
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT transparent);

// Text, Windows-1251 bytes, with the cell's top-left at (x, y). A font's lfEscapement turns
// the run counter-clockwise about that point (tenths of a degree); lfUnderline and
// lfStrikeOut draw bands at the font's positions.
constexpr UINT ETO_GRAYED = 1;  // no effect
constexpr UINT ETO_OPAQUE = 2;
constexpr UINT ETO_CLIPPED = 4;
// Σ advances + character extra × count; the height is ascent + descent.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths);
// The face name asked for (not its substitute), at most size - 1 bytes; returns the bytes copied.
int GetTextFaceA(HDC dc, int size, LPSTR name);
// ETO_OPAQUE fills rect with the background colour; ETO_CLIPPED keeps the text inside rect.
// dx, when given, holds the advance of each byte in place of the font's.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);

// DrawText: lines broken at CR and LF unless DT_SINGLELINE, clipped to the rectangle unless
// DT_NOCLIP; "&" underlines the next byte and "&&" draws "&" unless DT_NOPREFIX. Returns the
// height of the text (with DT_VCENTER, from the rectangle's top to the text's bottom).
constexpr UINT DT_TOP = 0;
constexpr UINT DT_LEFT = 0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;  // with DT_SINGLELINE
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;  // stops every 8 widths of "x"
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_RTLREADING = 0x20000;  // no effect on Latin and Cyrillic text
struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
int DrawTextExA(HDC dc, LPSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

// System colours and metrics, from one fixed table of the classic 3-D scheme.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
DWORD GetSysColor(int index);
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
int GetSystemMetrics(int index);

BOOL GdiFlush();
DWORD GdiSetBatchLimit(DWORD limit);
