#pragma once
// The interface through which a display driver draws pictures by name: a source draws the
// picture of a name at a point of a device context, or only measures it. lastWidth and
// lastHeight hold the size of the picture the last call found, 0 × 0 when it found none.
#include "platform/vcl/core/ansi_string.h"
#include "platform/win/gdi/gdi.h"

template <class TCanvas>
class vCustomNamedImageSource {
public:
    virtual ~vCustomNamedImageSource() = default;
    virtual void Draw(TCanvas*, int, int, const AnsiString&, bool) {}
    virtual void DrawHDC(HDC, int, int, const AnsiString&, bool) {}

    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
};
